#pragma once

#include "pdf/Filters/FilterParameters.h"

#include <array>
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>

namespace PDF {

// LZWDecode encoding with early change and no predictor, whatever the
// parameters say.
class LZWEncoder {
public:
    LZWEncoder();
    virtual ~LZWEncoder();

    void Encode(std::istream& input, std::ostream& output, const std::shared_ptr<FilterParameters>& parameters);

private:
    std::array<uint8_t, 4096> m_buffer;
};

} // namespace PDF
