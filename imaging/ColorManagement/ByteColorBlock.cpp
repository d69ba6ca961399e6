/*
 * Hands the colour space and bit depth to the byte block base.
 */
#include "imaging/ColorManagement/ByteColorBlock.h"

namespace ZRN {

ByteColorBlock::ByteColorBlock(std::shared_ptr<ColorSpace> colorSpace, int bitsPerComponent)
    : ColorBlock<uint8_t>(std::move(colorSpace), bitsPerComponent) {}

} // namespace ZRN
