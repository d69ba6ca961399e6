/*
 * Spends the first byte on the color transform and decodes the rest as DCT data.
 */
#include "FuzzSupport.h"

#include "pdf/Filters/DCTDecodeParameters.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VytFuzz::Input input(data, size);
    auto parameters = PDF::DCTDecodeParameters::Create();
    // A byte of 5 gives -1 + 5 % 3 = 1.
    parameters->SetColorTransform(input.Range(-1, 1));
    VytFuzz::Decode(PDF::FilterType::DCTDecode, input.Data(), input.Size(), parameters);
    return 0;
}
