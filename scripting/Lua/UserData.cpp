/*
 * Refuses, by an exception, to push objects of a class whose metatable name is still empty.
 */
#include "scripting/Lua/UserData.h"

#include "common/Exception.h"

namespace Lua {

void UserData::requireRegistered(const std::string& metatableName) {
    if (metatableName.empty())
        VYT_THROW("Script class is not registered");
}

} // namespace Lua
