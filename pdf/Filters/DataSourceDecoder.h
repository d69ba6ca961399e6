#pragma once

#include "pdf/Filters/FilterType.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace PDF {

class DataSource;

// Turns the stored bytes of a data source into plain bytes written to another
// source, undoing the applied filters of its list in list order. Every codec's
// output is capped (GetDecodedSizeLimit): going past the cap fails as a
// decoding failure with "Decoded data exceeds limit".
class DataSourceDecoder {
public:
    static constexpr uint64_t DefaultDecodedSizeLimit = uint64_t(2) << 30;
    static void SetDecodedSizeLimit(uint64_t bytes);
    static uint64_t GetDecodedSizeLimit();

    // Appends the decoded bytes to the destination's output. Kinds in `kept`
    // stay encoded (the caller adds matching entries to the destination);
    // the destination's filter list is not changed. A kind without a decoder
    // fails with "Unknown filter '%s' type %i" before anything is written.
    void Decode(const std::shared_ptr<DataSource>& source, const std::shared_ptr<DataSource>& destination,
                const std::vector<FilterType>& kept = {});
};

} // namespace PDF
