/*
 * Spends the first byte on SMaskInData and decodes the rest as JPX data.
 */
#include "FuzzSupport.h"

#include "pdf/Filters/JPXDecodeParameters.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VytFuzz::Input input(data, size);
    auto parameters = PDF::JPXDecodeParameters::Create();
    // Only the lowest bit counts, giving 0 or 1.
    parameters->SetSMaskInData(input.Byte() & 1);
    VytFuzz::Decode(PDF::FilterType::JPXDecode, input.Data(), input.Size(), parameters);
    return 0;
}
