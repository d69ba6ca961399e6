#pragma once

#include "pdf/Filters/Encoder.h"

#include <cstdint>
#include <memory>
#include <ostream>

namespace PDF {

// LZWDecode encoding with early change and no predictor, whatever the
// parameters say.
class LZWEncoder : public Encoder {
public:
    ~LZWEncoder() override;

    void Encode(const uint8_t* data, size_t size, std::ostream& output,
                const std::shared_ptr<FilterParameters>& parameters) override;
};

} // namespace PDF
