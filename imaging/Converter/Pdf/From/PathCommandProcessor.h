#pragma once

#include "imaging/Converter/Pdf/From/CommandProcessor.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace ZRN {

class Path;

namespace ConverterFromPDF {

// The path construction operators m l c v y h re: segments appended to the
// context's current path.
class PathCommandProcessor : public CommandProcessor {
public:
    using CommandProcessor::CommandProcessor;

    // Every operand must be a number. m and re start a new current path when
    // there is none (the result's begun flag); l c v y need one ("Null
    // current path [l]", ...); h without one does nothing. Wrong counts fail
    // in the segment ("Invalid parameters for LineTo", ...); the path keeps
    // what was appended before.
    CommandResult ProcessCommand(const PDF::Operation& operation) override;

private:
    // The operands as numbers, kept between operations: a page draws
    // millions of segments, each would allocate its own list.
    std::vector<float> m_values;
    // The path begun last, whose length the next one reserves (up to this
    // many segments).
    static constexpr size_t MaxReservedSegments = 4096;
    std::shared_ptr<Path> m_lastPath;
};

} // namespace ConverterFromPDF
} // namespace ZRN
