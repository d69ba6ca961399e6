/*
 * Passes the whole input to the ASCIIHexDecode decoder, with no parameters.
 */
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VytFuzz::Decode(PDF::FilterType::ASCIIHexDecode, data, size, nullptr);
    return 0;
}
