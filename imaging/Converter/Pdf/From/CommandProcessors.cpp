/*
 * Builds the table that leads from an operator's category to the processor that interprets it.
 * Storing and look-up both go through the same slot mapping, which lets the two text categories
 * share one processor. The table owns its processors, and they all work on the one context passed
 * in, which must outlive them.
 */
#include "imaging/Converter/Pdf/From/CommandProcessors.h"

#include "imaging/Converter/Pdf/From/ClipPathCommandProcessor.h"
#include "imaging/Converter/Pdf/From/ColorCommandProcessor.h"
#include "imaging/Converter/Pdf/From/GSCommandProcessor.h"
#include "imaging/Converter/Pdf/From/MarkedContentCommandProcessor.h"
#include "imaging/Converter/Pdf/From/PathCommandProcessor.h"
#include "imaging/Converter/Pdf/From/PathPaintCommandProcessor.h"
#include "imaging/Converter/Pdf/From/ShadingCommandProcessor.h"
#include "imaging/Converter/Pdf/From/TextCommandProcessor.h"
#include "imaging/Converter/Pdf/From/XOCommandProcessor.h"

namespace ZRN {
namespace ConverterFromPDF {

CommandProcessors CommandProcessors::CreateAll(Context* context) {
    CommandProcessors processors;
    processors.Set(CommandCategory::GraphicsState, std::make_unique<GSCommandProcessor>(context));
    processors.Set(CommandCategory::Path, std::make_unique<PathCommandProcessor>(context));
    processors.Set(CommandCategory::PathPaint, std::make_unique<PathPaintCommandProcessor>(context));
    processors.Set(CommandCategory::ClipPath, std::make_unique<ClipPathCommandProcessor>(context));
    processors.Set(CommandCategory::Color, std::make_unique<ColorCommandProcessor>(context));
    processors.Set(CommandCategory::MarkedContent, std::make_unique<MarkedContentCommandProcessor>(context));
    processors.Set(CommandCategory::Shading, std::make_unique<ShadingCommandProcessor>(context));
    processors.Set(CommandCategory::Text, std::make_unique<TextCommandProcessor>(context));
    processors.Set(CommandCategory::XObject, std::make_unique<XOCommandProcessor>(context));
    return processors;
}

// TextState has no slot of its own in use: Td (TextState) and Tj (Text) both land in slot 3, so
// one processor sees a text object's operators in sequence.
int CommandProcessors::slotOf(CommandCategory category) {
    return static_cast<int>(category == CommandCategory::TextState ? CommandCategory::Text : category);
}

// Takes ownership and replaces what the slot held; setting TextState therefore replaces the Text
// processor. For None the processor is destroyed on return, and that slot stays unfilled.
void CommandProcessors::Set(CommandCategory category, std::unique_ptr<CommandProcessor> processor) {
    if (category != CommandCategory::None)
        m_processors[static_cast<size_t>(slotOf(category))] = std::move(processor);
}

// The table keeps ownership, so the pointer is good only until the slot is set again or the table
// is destroyed.
CommandProcessor* CommandProcessors::Get(CommandCategory category) const {
    return m_processors[static_cast<size_t>(slotOf(category))].get();
}

} // namespace ConverterFromPDF
} // namespace ZRN
