#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace ZRN {

// Finds, for a code, the first of a list of code ranges that holds it. The
// ranges may overlap; the list's order decides. Built once from the list, a
// lookup is a binary search however many ranges there are, which matters for
// CMaps with thousands of ranges decoding long strings.
class CodeRangeIndex {
public:
    static constexpr size_t None = static_cast<size_t>(-1);

    // The ranges as (low, high), in the order of precedence; a range with
    // high below low holds no code.
    void Build(const std::vector<std::pair<uint32_t, uint32_t>>& ranges);
    // The position in the list given to Build of the first range holding the
    // code, or None.
    size_t Find(uint32_t code) const;

private:
    struct Segment {
        uint32_t first;
        uint32_t last;
        size_t range;
    };
    // Disjoint, sorted by first.
    std::vector<Segment> m_segments;
};

} // namespace ZRN
