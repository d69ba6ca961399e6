#pragma once

// Small helpers shared by the colour tests.

#include "common/Exception.h"
#include "TestSupport.h"

#include <cstdint>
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

// 16-bit samples as the colour tests take them: most significant byte first.
inline std::vector<uint8_t> words(const std::vector<uint16_t>& values) {
    std::vector<uint8_t> bytes;
    bytes.reserve(values.size() * 2);
    for (uint16_t value : values) {
        bytes.push_back(uint8_t(value >> 8));
        bytes.push_back(uint8_t(value));
    }
    return bytes;
}

} // namespace ColorTest
