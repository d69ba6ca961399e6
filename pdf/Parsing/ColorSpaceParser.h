#pragma once

#include "pdf/Parsing/Parser.h"

#include <cstdint>

namespace PDF {

class Array;

// Types one colour-space array already read by the family its first name
// gives: CalGray, CalRGB, Lab, ICCBased, Indexed, Separation, DeviceN or
// Pattern. The rest of the array is not examined.
class ColorSpaceParser : public Parser {
public:
    ColorSpaceParser(const std::shared_ptr<Array>& array, int32_t number, int32_t generation);
    ~ColorSpaceParser() override;

    // A new PDF::ColorSpace over a reference to the array; empty for any
    // other first name (not logged) and on failure.
    std::shared_ptr<Object> ParseObject(ParsingContext& context) override;

private:
    std::shared_ptr<Array> m_array;
    int32_t m_number;
    int32_t m_generation;
};

} // namespace PDF
