#pragma once

#include "scripting/Lua/Object.h"
#include "scripting/Lua/StackGuard.h"
#include "scripting/Lua/Value.h"

#include <string>
#include <vector>

namespace Lua {

// Typed access to a script table by dotted key ("config.colors.rgbProfile").
// Lookups are raw: no metamethod runs, so no script error can arise here.
class Table {
public:
    // Fails with "Not a table" unless the object is a table.
    explicit Table(const Object& object);

    // True when every part of the key leads to a non-nil value.
    bool has(const std::string& key) const;

    // The value at the key as a T (int, float, std::string or bool).
    // A missing part fails with "Unknown key: %s in %s", a value of another
    // type with "unable to make cast". Exceptions pass unchanged.
    template <class T>
    T get(const std::string& key) const {
        lua_State* state = m_object.state();
        StackGuard guard(state);
        pushValue(key);
        return Value<T>::get(state, -1);
    }

    // Appends every value of the table, in the order of the script engine's
    // traversal; keys are ignored. A value that is no string fails with the
    // cast error.
    void getStringList(std::vector<std::string>& list) const;

    const Object& object() const { return m_object; }

private:
    // Pushes the value at the key; raises "Unknown key" when a part is missing.
    void pushValue(const std::string& key) const;

    Object m_object;
};

template <>
struct Value<Table> {
    static Table get(lua_State* state, int index) { return Table(Object(state, index)); }
    static void push(lua_State* state, const Table& value) { value.object().push(state); }
};

} // namespace Lua
