#pragma once

#include "pdf/Filters/FilterType.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>

namespace PDF {

class FilterParameters;

// Applies one filter to the whole plain data in memory, writing the encoded
// bytes to the output.
class Encoder {
public:
    virtual ~Encoder();
    virtual void Encode(const uint8_t* data, size_t size, std::ostream& output,
                        const std::shared_ptr<FilterParameters>& parameters) = 0;
};

// A new encoder for the kind; empty for a kind without one.
std::shared_ptr<Encoder> CreateEncoder(FilterType type);

} // namespace PDF
