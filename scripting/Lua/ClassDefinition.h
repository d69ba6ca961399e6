#pragma once

#include <lua.hpp>

#include <cstddef>
#include <string>

namespace Lua {

// The untyped half of a script class: its class table in the script module
// "zrn" (holding the methods, callable when the class has a constructor) and
// the metatable of its objects (registry name "zrn.<class>").
class ClassDefinition {
public:
    static const char* const ModuleName;

    // Pushes the module table, making the global "zrn" when it is missing.
    static void PushModule(lua_State* state);

protected:
    ClassDefinition(lua_State* state, const std::string& className, lua_CFunction collect);

    const std::string& metatableName() const { return m_metatableName; }
    // Adds a method whose C function gets `size` bytes from `data` as its
    // first upvalue.
    void addMethod(const char* name, lua_CFunction function, const void* data, size_t size);
    void setConstructor(lua_CFunction function);

private:
    // Pushes the class table.
    void pushClassTable();

    lua_State* m_state;
    std::string m_metatableName;
};

} // namespace Lua
