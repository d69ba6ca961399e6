#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ZRN {

// The four encodings every encoding table starts from, as (Unicode, code)
// pairs in ascending Unicode order; pairs of one Unicode value keep their
// listed order. Constant for the life of the process.
class BuiltInEncoding {
public:
    using Entries = std::vector<std::pair<char16_t, uint8_t>>;

    // "StandardEncoding", "WinAnsiEncoding", "MacRomanEncoding" or
    // "MacExpertEncoding", compared exactly; null for any other name.
    static const Entries* Find(const std::string& name);
};

} // namespace ZRN
