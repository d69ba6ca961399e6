#pragma once

#include <functional>

namespace ZRN {

class ByteColorBlock;
class ColorSpace;

// What the two colorizers share: they take grey content only, and turn each
// grey value into one colour.

// Raises `message` with %s replaced by the space's family name unless the
// space is ICC-based with one component, the grey the thresholder leaves.
void checkGrayColorSpace(const ColorSpace& space, const char* message);

// Each source sample is one grey pixel, read through the source's first
// decode pair ([0 1] when it has none) as x in 0..1; `colorOf(x, out)` fills
// one value per component of the target's space. The values are packed at the
// target's depth, or at 8 bits when that depth cannot hold them exactly, and
// the target gets no decode values. False, leaving the target as it was, for
// depths other than 1 to 16 bits or a target without components.
bool colorizeGrayBlock(const ByteColorBlock& source, ByteColorBlock& target,
                       const std::function<void(float x, float* out)>& colorOf);

} // namespace ZRN
