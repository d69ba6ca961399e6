#pragma once

#include "imaging/Converter/Pdf/From/CommandProcessor.h"

namespace ZRN {
namespace ConverterFromPDF {

// The path painting operators S s f F f* B B* b b* n: the current path takes
// the graphics state's path style, the operator decides which of fill and
// stroke it keeps and its fill rule, and the path ends.
class PathPaintCommandProcessor : public CommandProcessor {
public:
    using CommandProcessor::CommandProcessor;

    // Without a current path nothing happens. The clip mark reaches only
    // the path painted next; blend mode, intent and soft mask stay in force
    // until Q or another gs or ri. An operator of another category throws
    // "Invalid path paint command".
    CommandResult ProcessCommand(const PDF::Operation& operation) override;
};

} // namespace ConverterFromPDF
} // namespace ZRN
