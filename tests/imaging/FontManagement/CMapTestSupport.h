#pragma once

// CMap and ToUnicode texts for tests: the build's tables folder, where the
// build links poppler-data's CMaps beside the glyph list.

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <unistd.h>

namespace VytTest {

inline std::string TablesDir() { return std::string(VYT_BINARY_DIR) + "/resources/cmap"; }

// A CMap of the tables folder by name, or empty when poppler-data is missing.
inline std::string TablesFile(const std::string& name) {
    std::string path = TablesDir() + "/" + name;
    return access(path.c_str(), R_OK) == 0 ? path : std::string();
}

// The message of what the call throws, or "no exception".
template <class Call>
std::string ThrownText(Call call) {
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no exception";
}

} // namespace VytTest

#define VYT_TABLE_OR_SKIP(variable, name)                                                          \
    const std::string variable = VytTest::TablesFile(name);                                        \
    if (variable.empty())                                                                          \
    GTEST_SKIP() << "not in the tables folder: " << (name)
