/*
 * Finishes the context's current path. The operator's row in a table decides whether the path is
 * closed first, which fill rule it gets and which colours survive. These changes go into a copy of
 * the graphics state's path style, so the colours and rule set by the content still hold for the
 * next path. Clearing the current path makes the next m or re begin a new one.
 */
#include "imaging/Converter/Pdf/From/PathPaintCommandProcessor.h"

#include "common/Exception.h"
#include "imaging/Converter/Pdf/From/Context.h"
#include "imaging/Objects/Path.h"
#include "imaging/Objects/PathSegment.h"
#include "imaging/Objects/PathStyle.h"
#include "pdf/Document/Operation.h"

#include <string>

namespace ZRN {
namespace ConverterFromPDF {

namespace {

struct PaintRule {
    const char* name;
    bool close;
    // -1 keeps the rule the style has.
    int fillRule;
    bool fill;
    bool stroke;
};

// For example, b* closes the path, sets rule 1 and keeps both colours, while S keeps the rule and
// drops the fill colour. With n both colours go, yet the path still receives the style, and with
// it a clip mark.
const PaintRule paintRules[] = {
    {"S", false, -1, false, true}, {"s", true, -1, false, true},  {"f", false, 0, true, false},
    {"F", false, 0, true, false},  {"f*", false, 1, true, false}, {"B", false, 0, true, true},
    {"B*", false, 1, true, true},  {"b", true, 0, true, true},    {"b*", true, 1, true, true},
    {"n", false, -1, false, false},
};

} // namespace

// The style is copied before the clip mark is cleared in the state; the other way round the marked
// path would lose its clip. The operator is checked only when there is a path to paint.
CommandResult PathPaintCommandProcessor::ProcessCommand(const PDF::Operation& operation) {
    VYT_TRY {
        std::shared_ptr<Path> path = m_context->GetCurrentPath();
        if (!path)
            return CommandResult();
        const std::string name = operation.GetName();
        const PaintRule* rule = nullptr;
        for (const PaintRule& candidate : paintRules)
            if (name == candidate.name)
                rule = &candidate;
        if (!rule)
            VYT_THROW("Invalid path paint command");

        PathStyle& state = m_context->GetGraphicsState().GetPathStyle();
        PathStyle style = state;
        // A clip mark belongs to the one path that W marked; the rest of the
        // extended state lasts as long as the graphics state does.
        state.clip = false;
        if (rule->close)
            path->AddSegment(PathSegment(PathSegmentClosePath));
        if (rule->fillRule >= 0)
            style.fillRule = rule->fillRule;
        if (!rule->fill)
            style.fillColor = ColorInstance();
        if (!rule->stroke)
            style.strokeColor = ColorInstance();
        path->SetSharedPathStyle(m_context->GetSharedStyles().Share(style));
        // The path is complete.
        path->TrimSegments();
        m_context->SetCurrentPath(nullptr);
        return CommandResult();
    }
    VYT_CATCH
}

} // namespace ConverterFromPDF
} // namespace ZRN
