/*
 * Encodes the whole input in one pass through a writer local to the call, so nothing carries over
 * from one Encode to the next.
 */
#include "pdf/Filters/Encode/LZWEncoder.h"

#include "common/Exception.h"
#include "pdf/Filters/Encode/LZWCodeWriter.h"

namespace PDF {

LZWEncoder::~LZWEncoder() = default;

void LZWEncoder::Encode(const uint8_t* data, size_t size, std::ostream& output,
                        const std::shared_ptr<FilterParameters>&) {
    VYT_TRY {
        LZWCodeWriter writer(output);
        writer.Add(data, size);
        writer.Finish();
    }
    VYT_CATCH
}

} // namespace PDF
