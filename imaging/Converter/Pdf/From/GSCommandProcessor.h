#pragma once

#include "imaging/Converter/Pdf/From/CommandProcessor.h"

namespace ZRN {
namespace ConverterFromPDF {

// The general graphics-state operators: q opens a nested group, Q closes
// it, cm changes the current transformation.
class GSCommandProcessor : public CommandProcessor {
public:
    using CommandProcessor::CommandProcessor;

    // Operand counts are checked exactly ("Bad cm operands"); q and Q take
    // none and ignore any. An operator of another category throws "Invalid
    // graphics state operation".
    CommandResult ProcessCommand(const PDF::Operation& operation) override;

private:
    void concatMatrix(const PDF::Operation& operation);
};

} // namespace ConverterFromPDF
} // namespace ZRN
