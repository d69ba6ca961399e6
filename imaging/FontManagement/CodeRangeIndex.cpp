/*
 * Settles the precedence of overlapping code ranges once, in Build, by cutting them into disjoint
 * segments that remember their range's position in the list. Find then needs only one binary
 * search and one comparison. A new Build replaces the old segments, and without one Find gives
 * None.
 */
#include "imaging/FontManagement/CodeRangeIndex.h"

#include "common/Exception.h"

#include <algorithm>
#include <map>

namespace ZRN {

void CodeRangeIndex::Build(const std::vector<std::pair<uint32_t, uint32_t>>& ranges) {
    VYT_TRY {
        // Each range in turn claims the codes of its span that no range
        // before it claimed. Claimed spans: first -> (last, range).
        std::map<uint32_t, std::pair<uint32_t, size_t>> claimed;
        for (size_t i = 0; i < ranges.size(); ++i) {
            // 64-bit values let next step past 0xFFFFFFFF, which ends the loop for a range that
            // reaches the last code.
            uint64_t low = ranges[i].first, high = ranges[i].second;
            uint64_t next = low;
            auto it = claimed.upper_bound(static_cast<uint32_t>(low));
            // Only the span starting at or before low can already cover it, so the search for free
            // codes begins after that span's end.
            if (it != claimed.begin()) {
                auto before = std::prev(it);
                if (before->second.first >= low)
                    next = static_cast<uint64_t>(before->second.first) + 1;
            }
            while (next <= high) {
                it = claimed.lower_bound(static_cast<uint32_t>(next));
                if (it != claimed.end() && it->first == next) {
                    next = static_cast<uint64_t>(it->second.first) + 1;
                    continue;
                }
                // The free gap ends before the next claimed span or at high. With 10-20 claimed,
                // the range 5-30 adds 5-9, jumps to 21 and adds 21-30.
                uint64_t gapEnd = (it == claimed.end() || it->first > high) ? high : it->first - 1;
                claimed.emplace_hint(it, static_cast<uint32_t>(next),
                                     std::make_pair(static_cast<uint32_t>(gapEnd), i));
                next = gapEnd + 1;
            }
        }
        m_segments.clear();
        m_segments.reserve(claimed.size());
        for (const auto& entry : claimed)
            m_segments.push_back(Segment{entry.first, entry.second.first, entry.second.second});
    }
    VYT_CATCH
}

size_t CodeRangeIndex::Find(uint32_t code) const {
    // The segments are disjoint, so only the last one starting at or before the code can hold it.
    auto it = std::upper_bound(m_segments.begin(), m_segments.end(), code,
                               [](uint32_t value, const Segment& segment) { return value < segment.first; });
    if (it == m_segments.begin())
        return None;
    --it;
    return code <= it->last ? it->range : None;
}

} // namespace ZRN
