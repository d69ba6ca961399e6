#include "imaging/Converter/Pdf/From/CommandProcessors.h"

#include "imaging/Converter/Pdf/From/GSCommandProcessor.h"
#include "imaging/Converter/Pdf/From/MarkedContentCommandProcessor.h"
#include "imaging/Converter/Pdf/From/ShadingCommandProcessor.h"

namespace ZRN {
namespace ConverterFromPDF {

CommandProcessors CommandProcessors::CreateAll(Context* context) {
    CommandProcessors processors;
    processors.Set(CommandCategory::GraphicsState, std::make_unique<GSCommandProcessor>(context));
    processors.Set(CommandCategory::MarkedContent, std::make_unique<MarkedContentCommandProcessor>(context));
    processors.Set(CommandCategory::Shading, std::make_unique<ShadingCommandProcessor>(context));
    return processors;
}

int CommandProcessors::slotOf(CommandCategory category) {
    return static_cast<int>(category == CommandCategory::TextState ? CommandCategory::Text : category);
}

void CommandProcessors::Set(CommandCategory category, std::unique_ptr<CommandProcessor> processor) {
    if (category != CommandCategory::None)
        m_processors[static_cast<size_t>(slotOf(category))] = std::move(processor);
}

CommandProcessor* CommandProcessors::Get(CommandCategory category) const {
    return m_processors[static_cast<size_t>(slotOf(category))].get();
}

} // namespace ConverterFromPDF
} // namespace ZRN
