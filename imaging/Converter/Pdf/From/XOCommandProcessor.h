#pragma once

#include "imaging/Converter/Pdf/From/CommandProcessor.h"

namespace ZRN {
namespace ConverterFromPDF {

// Do: the XObject the content parser put in place of the name, converted
// by kind; the interpreter places it at the current matrix. Images, drawn
// by Do or inline (BI), are not imported yet and are skipped.
class XOCommandProcessor : public CommandProcessor {
public:
    using CommandProcessor::CommandProcessor;

    // "Invalid XObject parameters" for other than one operand, "XObject:
    // unknown name" when the resources have no XObject of that name,
    // "Invalid XObject operation" for operators other than Do and BI.
    CommandResult ProcessCommand(const PDF::Operation& operation) override;
};

} // namespace ConverterFromPDF
} // namespace ZRN
