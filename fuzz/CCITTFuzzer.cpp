/*
 * Spends up to four leading bytes on fax parameters and decodes the remainder with them.
 */
#include "FuzzSupport.h"

#include "pdf/Filters/CCITTFaxParameters.h"

// CCITT fax: the first bytes choose K, the flags, the width and the rows.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VytFuzz::Input input(data, size);
    auto parameters = PDF::CCITTFaxParameters::Create();
    const uint8_t flags = input.Byte();
    // The low two bits give K from -1 to 2.
    parameters->SetK(static_cast<int>(flags & 3) - 1);
    parameters->SetEndOfLine(flags & 4);
    parameters->SetEncodedByteAlign(flags & 8);
    parameters->SetEndOfBlock(flags & 16);
    parameters->SetBlackIs1(flags & 32);
    parameters->SetDamagedRowsBeforeError(flags >> 6);
    // Taking 0 to 7 off a multiple of 8 reaches every width from 1 to 2048, such as 2 * 8 - 3 =
    // 13.
    parameters->SetColumns(input.Range(1, 256) * 8 - input.Range(0, 7));
    parameters->SetRows(input.Range(0, 255));
    VytFuzz::Decode(PDF::FilterType::CCITTFaxDecode, input.Data(), input.Size(), parameters);
    return 0;
}
