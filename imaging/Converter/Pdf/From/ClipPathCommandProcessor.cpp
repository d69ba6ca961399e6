/*
 * Records the current path as the clip for W and W*: the path goes into the graphics state, the
 * rule and the clip flag into its path style. The rule is chosen first, so an unknown operator
 * throws before the flag or the clip path change.
 */
#include "imaging/Converter/Pdf/From/ClipPathCommandProcessor.h"

#include "common/Exception.h"
#include "imaging/Converter/Pdf/From/Context.h"
#include "imaging/Objects/Path.h"
#include "pdf/Document/Operation.h"

#include <string>

namespace ZRN {
namespace ConverterFromPDF {

CommandResult ClipPathCommandProcessor::ProcessCommand(const PDF::Operation& operation) {
    VYT_TRY {
        std::shared_ptr<Path> path = m_context->GetCurrentPath();
        if (!path)
            return CommandResult();
        const std::string name = operation.GetName();
        GraphicsState& state = m_context->GetGraphicsState();
        if (name == "W")
            state.GetPathStyle().clipRule = 0;
        else if (name == "W*")
            state.GetPathStyle().clipRule = 1;
        else
            VYT_THROW("Invalid clip path command");
        state.GetPathStyle().clip = true;
        state.SetClipPath(path);
        return CommandResult();
    }
    VYT_CATCH
}

} // namespace ConverterFromPDF
} // namespace ZRN
