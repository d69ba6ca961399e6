#pragma once

#include <cstring>
#include <vector>

namespace ZRN {

// Numbers the same down to their bits: unlike ==, 0 and -0 differ (they are
// written differently) and a NaN matches the same NaN.
inline bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

inline bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

} // namespace ZRN
