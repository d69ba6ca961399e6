/*
 * Converts the basic script types to and from C++. Each checked `get` tests the exact script type
 * through requireType() before it calls the Lua conversion, so Lua's own coercions between numbers
 * and strings never come into play, and a mismatch leaves through ThrowCastError(). The Object
 * pair hands values on without a type check.
 */
#include "scripting/Lua/Value.h"

#include "common/Exception.h"

#include <cstdint>

namespace Lua {

void ThrowCastError() {
    VYT_THROW("unable to make cast");
}

namespace {

// An index past the top of the stack has type LUA_TNONE, which equals no type asked for here, so a
// missing argument fails too.
void requireType(lua_State* state, int index, int type) {
    if (lua_type(state, index) != type)
        ThrowCastError();
}

} // namespace

bool Value<bool>::get(lua_State* state, int index) {
    requireType(state, index, LUA_TBOOLEAN);
    return lua_toboolean(state, index) != 0;
}

void Value<bool>::push(lua_State* state, bool value) { lua_pushboolean(state, value ? 1 : 0); }

int Value<int>::get(lua_State* state, int index) {
    requireType(state, index, LUA_TNUMBER);
    int isInteger = 0;
    lua_Integer value = lua_tointegerx(state, index, &isInteger);
    if (!isInteger)
        return 0;
    // The step through uint32_t keeps the low 32 bits: 4294967301 (2^32 + 5) gives 5.
    return static_cast<int>(static_cast<uint32_t>(value));
}

void Value<int>::push(lua_State* state, int value) { lua_pushinteger(state, value); }

float Value<float>::get(lua_State* state, int index) {
    requireType(state, index, LUA_TNUMBER);
    return static_cast<float>(lua_tonumber(state, index));
}

void Value<float>::push(lua_State* state, float value) { lua_pushnumber(state, value); }

double Value<double>::get(lua_State* state, int index) {
    requireType(state, index, LUA_TNUMBER);
    return static_cast<double>(lua_tonumber(state, index));
}

void Value<double>::push(lua_State* state, double value) { lua_pushnumber(state, value); }

std::string Value<std::string>::get(lua_State* state, int index) {
    requireType(state, index, LUA_TSTRING);
    size_t length = 0;
    const char* text = lua_tolstring(state, index, &length);
    // The explicit length keeps zero bytes inside the string.
    return std::string(text, length);
}

void Value<std::string>::push(lua_State* state, const std::string& value) {
    lua_pushlstring(state, value.data(), value.size());
}

Object Value<Object>::get(lua_State* state, int index) { return Object(state, index); }

void Value<Object>::push(lua_State* state, const Object& value) { value.push(state); }

} // namespace Lua
