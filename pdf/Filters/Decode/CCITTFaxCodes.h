#pragma once

#include <cstdint>
#include <vector>

namespace PDF {

// The published code tables of ITU-T T.4 and T.6: white and black run lengths
// (terminating codes 0-63, make-up codes 64-1728, the shared extended make-up
// codes 1792-2560) and the two-dimensional mode codes, with lookup tables
// indexed by the next 12 (white), 13 (black) or 7 (mode) bits.
class CCITTFaxCodes {
public:
    enum Mode : int16_t {
        Pass,
        Horizontal,
        Vertical0,
        VerticalRight1,
        VerticalRight2,
        VerticalRight3,
        VerticalLeft1,
        VerticalLeft2,
        VerticalLeft3,
    };

    struct Code {
        uint16_t bits;  // the code, right-aligned
        uint8_t length; // in bits
        int16_t value;  // run length or mode
    };

    // length 0: the bits start no code.
    struct Entry {
        uint8_t length;
        int16_t value;
    };

    static constexpr int WhiteLookBits = 12;
    static constexpr int BlackLookBits = 13;
    static constexpr int ModeLookBits = 7;

    static const std::vector<Code>& WhiteCodes();
    static const std::vector<Code>& BlackCodes();
    static const std::vector<Code>& ModeCodes();

    static const std::vector<Entry>& WhiteLookup();
    static const std::vector<Entry>& BlackLookup();
    static const std::vector<Entry>& ModeLookup();
};

} // namespace PDF
