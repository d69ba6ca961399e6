#pragma once

#include <string>

namespace Lua {
class LuaVM;
}

// Reads the run's settings from the script state by dotted key.
class ConfigReader {
public:
    explicit ConfigReader(const Lua::LuaVM& vm) : m_vm(vm) {}

    bool Has(const std::string& key) const;
    // The string at the key, or `fallback` when the key is absent. A value
    // that is no string fails with "unable to make cast".
    std::string GetString(const std::string& key, const std::string& fallback) const;

private:
    const Lua::LuaVM& m_vm;
};
