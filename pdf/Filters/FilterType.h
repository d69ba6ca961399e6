#pragma once

namespace PDF {

// Filter kinds as the system numbers them. 1 to 10 are the standard PDF
// filters; Base64 is the system's own.
enum class FilterType : int {
    Unknown = 0,
    ASCIIHexDecode = 1,
    ASCII85Decode = 2,
    LZWDecode = 3,
    FlateDecode = 4,
    RunLengthDecode = 5,
    CCITTFaxDecode = 6,
    JBIG2Decode = 7,
    DCTDecode = 8,
    JPXDecode = 9,
    Crypt = 10,
    Base64 = 11,
};

} // namespace PDF
