#pragma once

#include "pdf/Filters/FilterType.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>

namespace PDF {

class FilterParameters;

// Undoes one filter. The input is the whole encoded data in memory; the
// output is written in the order it is produced, so that what was decoded
// before a failure stays written.
class Decoder {
public:
    virtual ~Decoder();
    virtual void Decode(const uint8_t* data, size_t size, std::ostream& output,
                        const std::shared_ptr<FilterParameters>& parameters) = 0;
};

// A new decoder for the kind; empty for a kind without one.
std::shared_ptr<Decoder> CreateDecoder(FilterType type);

} // namespace PDF
