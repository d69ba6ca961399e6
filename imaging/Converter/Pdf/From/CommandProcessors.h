#pragma once

#include "imaging/Converter/Pdf/From/CommandCategory.h"
#include "imaging/Converter/Pdf/From/CommandProcessor.h"

#include <array>
#include <memory>

namespace ZRN {
namespace ConverterFromPDF {

class Context;

// The processors one content stream is interpreted with, one per operator
// category. A category without a processor is skipped by the interpreter.
// Text-state operators go to the text processor.
class CommandProcessors {
public:
    CommandProcessors() = default;
    CommandProcessors(CommandProcessors&&) = default;
    CommandProcessors& operator=(CommandProcessors&&) = default;

    // Every processor import has, each holding the context.
    static CommandProcessors CreateAll(Context* context);

    void Set(CommandCategory category, std::unique_ptr<CommandProcessor> processor);
    // Empty for None and for categories without a processor.
    CommandProcessor* Get(CommandCategory category) const;

private:
    static int slotOf(CommandCategory category);

    std::array<std::unique_ptr<CommandProcessor>, CommandCategoryCount> m_processors;
};

} // namespace ConverterFromPDF
} // namespace ZRN
