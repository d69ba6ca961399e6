#pragma once

#include <lua.hpp>

namespace Lua {

// Puts the script stack back to the height it had when the guard was made,
// also when an exception leaves the scope.
class StackGuard {
public:
    explicit StackGuard(lua_State* state) : m_state(state), m_top(lua_gettop(state)) {}
    ~StackGuard() { lua_settop(m_state, m_top); }
    StackGuard(const StackGuard&) = delete;
    StackGuard& operator=(const StackGuard&) = delete;

private:
    lua_State* m_state;
    int m_top;
};

} // namespace Lua
