/*
 * Adds one segment to the context's current path for each construction operator, with the operands
 * converted to floats. The path stays in the context between calls, so successive operators extend
 * the same object until a painting operator takes it and clears the slot. Operands are converted
 * before the operator is looked at, so one that is not a number fails even for h.
 */
#include "imaging/Converter/Pdf/From/PathCommandProcessor.h"

#include "common/Exception.h"
#include "imaging/Converter/Pdf/From/Context.h"
#include "imaging/Converter/Pdf/From/Utils.h"
#include "imaging/Objects/Path.h"
#include "imaging/Objects/PathSegment.h"
#include "pdf/Document/Operation.h"

#include <string>
#include <vector>

namespace ZRN {
namespace ConverterFromPDF {

CommandResult PathCommandProcessor::ProcessCommand(const PDF::Operation& operation) {
    VYT_TRY {
        std::vector<float>& values = m_values;
        Utils::ConvertToFloatArray(operation.GetOperands(), values);
        const std::string name = operation.GetName();
        std::shared_ptr<Path> path = m_context->GetCurrentPath();
        CommandResult result;
        int type = PathSegmentNone;
        if (name == "m" || name == "re") {
            // With a path already open, m and re only append to it, so one path can hold several
            // subpaths.
            type = name == "m" ? PathSegmentMoveTo : PathSegmentRect;
            if (!path) {
                path = Path::Create();
                // The shapes of one content tend to repeat: room for as many
                // segments as the last path had spares the list regrowing
                // and its trim once painted.
                if (m_lastPath) {
                    // A last path of 12 segments reserves room for 12; an empty one or one above
                    // the limit reserves nothing, and the list grows as needed.
                    const size_t last = static_cast<const Path&>(*m_lastPath).GetSegments().size();
                    if (last > 0 && last <= MaxReservedSegments)
                        path->GetSegments().reserve(last);
                }
                // Remembered while still empty: its length is read only when the next path begins.
                m_lastPath = path;
                m_context->SetCurrentPath(path);
                result.begun = true;
            }
        } else if (name == "h") {
            if (path)
                path->AddSegment(PathSegment(PathSegmentClosePath));
            // Leaves before the shared append below, which would add a second segment.
            return result;
        } else if (name == "l" || name == "c" || name == "v" || name == "y") {
            if (!path)
                VYT_THROW("Null current path [%s]", name.c_str());
            type = name == "l"   ? PathSegmentLineTo
                   : name == "c" ? PathSegmentCurveTo
                   : name == "v" ? PathSegmentLCurveTo
                                 : PathSegmentRCurveTo;
        } else {
            VYT_THROW("Invalid path command");
        }
        path->AddSegment(PathSegment(type, values));
        return result;
    }
    VYT_CATCH
}

} // namespace ConverterFromPDF
} // namespace ZRN
