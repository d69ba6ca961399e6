/*
 * Finds or adds the one stored holder for a path style. A hash of a few fields narrows the search,
 * and a full comparison decides.
 */
#include "imaging/Converter/Tsvg/From/SharedPathStyles.h"

#include "common/Exception.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace ZRN {
namespace ConverterFromTSVG {

namespace {

void mix(size_t& hash, uint32_t value) {
    hash = (hash ^ value) * 0x100000001b3ull;
}

void mix(size_t& hash, float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    mix(hash, bits);
}

void mix(size_t& hash, const std::vector<float>& values) {
    // The length goes in first, so lists of different lengths start from different hash states.
    mix(hash, static_cast<uint32_t>(values.size()));
    for (float value : values)
        mix(hash, value);
}

// Fields that Identical compares bit for bit: identical styles hash alike.
size_t hashOf(const PathStyle& style) {
    size_t hash = 0xcbf29ce484222325ull;
    mix(hash, style.fillColor.GetValue().components);
    mix(hash, style.strokeColor.GetValue().components);
    mix(hash, style.lineWidth);
    // Shifts bind tighter than "|": fill rule 1, clip rule 0 and clip set give 1 | 0 | 4 = 5.
    mix(hash, static_cast<uint32_t>(style.fillRule | style.clipRule << 1 | style.clip << 2));
    return hash;
}

} // namespace

// The reference stays valid as the map grows, since a rehash does not move its elements; it ends
// with this object. Styles that differ only in an unhashed field, such as the miter limit, fall
// under one hash and are separated by the loop.
const CopyOnChange<PathStyle>& SharedPathStyles::Share(const PathStyle& style) {
    VYT_TRY {
        const size_t hash = hashOf(style);
        auto range = m_styles.equal_range(hash);
        for (auto entry = range.first; entry != range.second; ++entry)
            if (entry->second.Get().Identical(style))
                return entry->second;
        return m_styles.emplace(hash, CopyOnChange<PathStyle>(style))->second;
    }
    VYT_CATCH
}

} // namespace ConverterFromTSVG
} // namespace ZRN
