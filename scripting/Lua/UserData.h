#pragma once

#include <lua.hpp>

#include <memory>
#include <new>
#include <string>

namespace Lua {

// Script objects of bound C++ classes: a full userdata that holds one
// std::shared_ptr<T>, with the class's metatable. The metatable's registry
// name is stored per C++ type when the class is registered.
class UserData {
public:
    template <class T>
    static std::string& MetatableName() {
        static std::string name;
        return name;
    }

    // The shared pointer held by the value at `index`, or null when that
    // value is no object of T (or T was never registered).
    template <class T>
    static std::shared_ptr<T>* Find(lua_State* state, int index) {
        const std::string& name = MetatableName<T>();
        if (name.empty())
            return nullptr;
        return static_cast<std::shared_ptr<T>*>(luaL_testudata(state, index, name.c_str()));
    }

    // Pushes a new script object holding `object`; nil for a null pointer.
    template <class T>
    static void Push(lua_State* state, std::shared_ptr<T> object) {
        if (!object) {
            lua_pushnil(state);
            return;
        }
        requireRegistered(MetatableName<T>());
        void* memory = lua_newuserdata(state, sizeof(std::shared_ptr<T>));
        new (memory) std::shared_ptr<T>(std::move(object));
        luaL_setmetatable(state, MetatableName<T>().c_str());
    }

    // The "__gc" metamethod: lets go of the C++ object. The holder stays an
    // empty pointer (which owns nothing), so a finaliser that still reaches
    // the script object finds no C++ object instead of freed memory.
    template <class T>
    static int Collect(lua_State* state) {
        auto* holder = static_cast<std::shared_ptr<T>*>(lua_touserdata(state, 1));
        if (holder)
            holder->reset();
        return 0;
    }

private:
    static void requireRegistered(const std::string& metatableName);
};

} // namespace Lua
