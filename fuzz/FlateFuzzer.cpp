#include "FuzzSupport.h"

#include "pdf/Filters/FlateParameters.h"

// Flate with every predictor: the first four bytes choose the predictor,
// colours, bits per component and columns.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VytFuzz::Input input(data, size);
    static const int predictors[] = {1, 2, 10, 11, 12, 13, 14, 15};
    static const int bits[] = {1, 2, 4, 8, 16};
    auto parameters = PDF::FlateParameters::Create();
    parameters->SetPredictor(predictors[input.Byte() % 8]);
    parameters->SetColors(input.Range(1, 8));
    parameters->SetBitsPerComponent(bits[input.Byte() % 5]);
    parameters->SetColumns(input.Range(1, 256));
    VytFuzz::Decode(PDF::FilterType::FlateDecode, input.Data(), input.Size(), parameters);
    return 0;
}
