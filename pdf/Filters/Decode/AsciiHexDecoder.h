#pragma once

#include "pdf/Filters/Decoder.h"

namespace PDF {

// ASCIIHexDecode: pairs of hexadecimal digits, white space skipped, ending at
// ">" (or the end of the data); an odd last digit counts as followed by 0.
// Any other character fails as "Decode exception".
class AsciiHexDecoder : public Decoder {
public:
    void Decode(const uint8_t* data, size_t size, std::ostream& output,
                const std::shared_ptr<FilterParameters>& parameters) override;
};

} // namespace PDF
