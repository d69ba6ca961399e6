/*
 * Looks settings up in the script state, testing that a key is present before fetching it, so an
 * absent key gives the fallback.
 */
#include "app/ConfigReader.h"

#include "common/Exception.h"
#include "scripting/Lua/LuaVM.h"

bool ConfigReader::Has(const std::string& key) const {
    VYT_TRY { return m_vm.has(key); }
    VYT_CATCH
}

std::string ConfigReader::GetString(const std::string& key, const std::string& fallback) const {
    VYT_TRY { return m_vm.has(key) ? m_vm.get(key) : fallback; }
    VYT_CATCH
}
