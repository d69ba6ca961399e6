/*
 * Sums the height from glyph extents; lineSpaces[0] is skipped because it lies above the first
 * baseline.
 */
#include "imaging/Objects/Text/JustificationContext.h"

namespace ZRN {

float JustificationContext::NaturalHeight() const {
    if (ascents.empty() || depths.empty())
        return 0;
    float height = ascents.front() + depths.back();
    for (size_t i = 1; i < lineSpaces.size(); ++i)
        height += lineSpaces[i];
    return height;
}

} // namespace ZRN
