#pragma once

struct lua_State;

namespace Lua {

// A script value held from C++: anchored in the registry of its state so the
// collector keeps it. Every Object must be gone before its LuaVM closes.
class Object {
public:
    Object() = default;
    // Takes the value at `index` of the stack (the stack is left as it is).
    Object(lua_State* state, int index);
    Object(const Object& other);
    Object(Object&& other) noexcept;
    Object& operator=(Object other) noexcept;
    ~Object();

    // Pushes the value (nil for an empty Object) onto `state`, which must
    // belong to the same interpreter.
    void push(lua_State* state) const;
    // The script type (LUA_TNIL, LUA_TTABLE, ...) of the value.
    int type() const;
    // The interpreter's main thread; null for an empty Object.
    lua_State* state() const { return m_state; }

private:
    lua_State* m_state = nullptr;
    int m_ref = 0;
};

} // namespace Lua
