#pragma once

#include "imaging/ColorManagement/ColorBlock.h"

#include <cstdint>

namespace ZRN {

// The colour block of byte samples that raster images and colour processors use.
class ByteColorBlock : public ColorBlock<uint8_t> {
public:
    // Samples and decode array start empty.
    ByteColorBlock(std::shared_ptr<ColorSpace> colorSpace, int bitsPerComponent);
};

} // namespace ZRN
