/*
 * Spends three leading bytes on LZW parameters and decodes the rest with them.
 */
#include "FuzzSupport.h"

#include "pdf/Filters/LZWParameters.h"

// LZW with EarlyChange and a predictor chosen by the first bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VytFuzz::Input input(data, size);
    static const int predictors[] = {1, 2, 10, 12, 15};
    auto parameters = PDF::LZWParameters::Create();
    const uint8_t choice = input.Byte();
    parameters->SetEarlyChange(choice & 1);
    // Bit 0 already set EarlyChange, so the upper seven bits pick the predictor: 7 gives index 3,
    // predictor 12.
    parameters->SetPredictor(predictors[(choice >> 1) % 5]);
    parameters->SetColors(input.Range(1, 4));
    parameters->SetColumns(input.Range(1, 64));
    VytFuzz::Decode(PDF::FilterType::LZWDecode, input.Data(), input.Size(), parameters);
    return 0;
}
