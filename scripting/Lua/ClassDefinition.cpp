/*
 * Builds the Lua side of a bound class: a class table in the global module table, and a metatable
 * for its objects whose "__index" is that class table. The constructor must run first, since
 * addMethod and setConstructor find the class table through the metatable's registered name.
 * Methods added later also reach objects that already exist.
 */
#include "scripting/Lua/ClassDefinition.h"

#include "common/Exception.h"
#include "scripting/Lua/StackGuard.h"

#include <cstring>

namespace Lua {

const char* const ClassDefinition::ModuleName = "zrn";

// Leaves exactly one value on the stack, the module table. A global of that name that is not a
// table is replaced.
void ClassDefinition::PushModule(lua_State* state) {
    if (lua_getglobal(state, ModuleName) == LUA_TTABLE)
        return;
    lua_pop(state, 1);
    lua_newtable(state);
    lua_pushvalue(state, -1);
    lua_setglobal(state, ModuleName);
}

ClassDefinition::ClassDefinition(lua_State* state, const std::string& className, lua_CFunction collect)
    : m_state(state), m_metatableName(std::string(ModuleName) + "." + className) {
    VYT_TRY {
        StackGuard guard(m_state);
        PushModule(m_state);
        lua_newtable(m_state);
        // A second registration in the same state starts the class afresh.
        luaL_newmetatable(m_state, m_metatableName.c_str());
        lua_pushcfunction(m_state, collect);
        lua_setfield(m_state, -2, "__gc");
        lua_pushvalue(m_state, -2);
        lua_setfield(m_state, -2, "__index");
        lua_pop(m_state, 1);
        lua_setfield(m_state, -2, className.c_str());
    }
    VYT_CATCH
}

// Goes through the registry, so a script that reassigns the class's entry in the module does not
// divert later registrations.
void ClassDefinition::pushClassTable() {
    luaL_getmetatable(m_state, m_metatableName.c_str());
    lua_getfield(m_state, -1, "__index");
    lua_remove(m_state, -2);
}

// Copies the bytes into a userdata upvalue, so the caller's data may be a local variable.
void ClassDefinition::addMethod(const char* name, lua_CFunction function, const void* data, size_t size) {
    VYT_TRY {
        StackGuard guard(m_state);
        pushClassTable();
        std::memcpy(lua_newuserdata(m_state, size), data, size);
        lua_pushcclosure(m_state, function, 1);
        lua_setfield(m_state, -2, name);
    }
    VYT_CATCH
}

// A second call replaces the metatable, so the last constructor set is the one in force.
void ClassDefinition::setConstructor(lua_CFunction function) {
    VYT_TRY {
        StackGuard guard(m_state);
        pushClassTable();
        lua_newtable(m_state);
        lua_pushcfunction(m_state, function);
        lua_setfield(m_state, -2, "__call");
        lua_setmetatable(m_state, -2);
    }
    VYT_CATCH
}

} // namespace Lua
