/*
 * Keeps a script value alive by a reference in the registry, which all threads of an interpreter
 * share. Each non-empty Object owns one reference and releases it once.
 */
#include "scripting/Lua/Object.h"

#include <lua.hpp>

#include <utility>

namespace Lua {

namespace {

// Coroutines come and go; the main thread lives as long as the interpreter.
lua_State* mainThread(lua_State* state) {
    // The pop matters to the constructor: a relative index such as -1 must still mean the caller's
    // value afterwards.
    lua_rawgeti(state, LUA_REGISTRYINDEX, LUA_RIDX_MAINTHREAD);
    lua_State* main = lua_tothread(state, -1);
    lua_pop(state, 1);
    return main;
}

} // namespace

Object::Object(lua_State* state, int index) : m_state(mainThread(state)) {
    lua_pushvalue(state, index);
    // luaL_ref pops the pushed copy, so the stack ends at its old height.
    m_ref = luaL_ref(state, LUA_REGISTRYINDEX);
}

Object::Object(const Object& other) : m_state(other.m_state) {
    if (!m_state)
        return;
    other.push(m_state);
    m_ref = luaL_ref(m_state, LUA_REGISTRYINDEX);
}

// The source is left without a state, so its destructor releases nothing.
Object::Object(Object&& other) noexcept
    : m_state(std::exchange(other.m_state, nullptr)), m_ref(std::exchange(other.m_ref, 0)) {}

// The parameter is already a copy or a moved value; after the swap it releases the old reference
// when it dies.
Object& Object::operator=(Object other) noexcept {
    std::swap(m_state, other.m_state);
    std::swap(m_ref, other.m_ref);
    return *this;
}

Object::~Object() {
    if (m_state)
        luaL_unref(m_state, LUA_REGISTRYINDEX, m_ref);
}

void Object::push(lua_State* state) const {
    if (m_state)
        lua_rawgeti(state, LUA_REGISTRYINDEX, m_ref);
    else
        lua_pushnil(state);
}

int Object::type() const {
    if (!m_state)
        return LUA_TNIL;
    push(m_state);
    int result = lua_type(m_state, -1);
    lua_pop(m_state, 1);
    return result;
}

} // namespace Lua
