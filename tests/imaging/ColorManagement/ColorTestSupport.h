#pragma once

// Small helpers shared by the colour tests.

#include "common/Exception.h"
#include "TestSupport.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace ColorTest {

inline std::string messageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const CommonUtils::Exception& e) {
        return e.getMessageUtf8();
    }
    return "no exception";
}

// 16-bit samples as the colour tests take them: words in machine order.
inline std::vector<uint8_t> words(const std::vector<uint16_t>& values) {
    std::vector<uint8_t> bytes(values.size() * 2);
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

} // namespace ColorTest
