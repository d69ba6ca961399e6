#pragma once

#include "scripting/Lua/Object.h"

struct lua_State;

namespace ZRN {
class Rect;
}

namespace Lua {

// A new script table {x, y, width, height} for a rectangle: its first corner
// as stored, and its absolute width and height.
Object createRectObject(lua_State* state, const ZRN::Rect& rect);

} // namespace Lua
