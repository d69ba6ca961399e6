#pragma once

#include "imaging/Converter/Pdf/From/CommandProcessor.h"

namespace ZRN {
namespace ConverterFromPDF {

// sh: the shading painted over the current clip path, as a shading fill. A
// shading the document does not list is converted when first painted and
// then listed, so painting it again converts nothing.
class ShadingCommandProcessor : public CommandProcessor {
public:
    using CommandProcessor::CommandProcessor;

    // The fill as the result's object. "Invalid sh command", "Invalid sh
    // dictionary" (also for a shading name the resources do not define),
    // "Can't find shading", and what the shading's conversion throws.
    CommandResult ProcessCommand(const PDF::Operation& operation) override;
};

} // namespace ConverterFromPDF
} // namespace ZRN
