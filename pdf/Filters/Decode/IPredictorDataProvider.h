#pragma once

#include <cstdint>
#include <vector>

namespace PDF {

// A decoder that hands its output to a predictor one block at a time.
class IPredictorDataProvider {
public:
    virtual ~IPredictorDataProvider() = default;
    // Replaces the block's content with the next decoded bytes; false when
    // there are none left.
    virtual bool ReadData(std::vector<uint8_t>& block) = 0;
};

} // namespace PDF
