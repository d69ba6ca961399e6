#pragma once

#include "imaging/Converter/Pdf/From/CommandProcessor.h"

namespace ZRN {
namespace ConverterFromPDF {

// The clipping operators W and W*: the current path becomes the graphics
// state's clip path and the next painting operator (normally n) marks it as
// a clipping path with the rule given here.
class ClipPathCommandProcessor : public CommandProcessor {
public:
    using CommandProcessor::CommandProcessor;

    // Without a current path nothing happens. The path stays current. An
    // operator of another category throws "Invalid clip path command".
    CommandResult ProcessCommand(const PDF::Operation& operation) override;
};

} // namespace ConverterFromPDF
} // namespace ZRN
