#pragma once

#include "imaging/Converter/Pdf/From/CommandProcessor.h"

namespace ZRN {
namespace ConverterFromPDF {

// Do: the XObject the content parser put in place of the name, converted
// by kind; BI: the inline image the content parser made. The interpreter
// places the result at the current matrix.
class XOCommandProcessor : public CommandProcessor {
public:
    using CommandProcessor::CommandProcessor;

    // "Invalid XObject parameters" for other than one operand, "XObject:
    // unknown name" when the resources have no XObject of that name,
    // "Invalid inline object parameters" for a BI without its one image,
    // "Invalid XObject operation" for operators other than Do and BI.
    CommandResult ProcessCommand(const PDF::Operation& operation) override;
};

} // namespace ConverterFromPDF
} // namespace ZRN
