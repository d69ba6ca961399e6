/*
 * Builds a script table from a rectangle: corners (10, 20) and (110, 70) give x 10, y 20, width
 * 100, height 50.
 */
#include "scripting/Lua/RectObject.h"

#include "imaging/Objects/Geom/Rect.h"
#include "scripting/Lua/StackGuard.h"

#include <lua.hpp>

namespace Lua {

Object createRectObject(lua_State* state, const ZRN::Rect& rect) {
    StackGuard guard(state);
    lua_checkstack(state, 3);
    lua_createtable(state, 0, 4);
    const struct {
        const char* key;
        float value;
    } fields[] = {{"x", rect.x0}, {"y", rect.y0}, {"width", rect.Width()}, {"height", rect.Height()}};
    for (const auto& field : fields) {
        lua_pushnumber(state, field.value);
        lua_setfield(state, -2, field.key);
    }
    // The Object takes its registry reference before the guard drops the table from the stack.
    return Object(state, -1);
}

} // namespace Lua
