#include "scripting/Lua/Call.h"

#include <cxxabi.h>
#include <typeinfo>

namespace Lua {

bool Call::isScriptUnwinding() {
    // The type is only declared: Lua keeps its definition to itself. Its
    // pointer type can still be named and compared.
    const std::type_info* type = abi::__cxa_current_exception_type();
    return type && *type == typeid(lua_longjmp*);
}

int Call::raiseError(lua_State* state, const std::string& message) {
    // Where the script called the method ("job.lua:12: "), as Lua's own
    // errors say it; empty when a C function such as pcall called it.
    luaL_where(state, 1);
    lua_pushlstring(state, message.data(), message.size());
    lua_concat(state, 2);
    return lua_error(state);
}

} // namespace Lua
