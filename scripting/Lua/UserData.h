#pragma once

#include <lua.hpp>

#include <climits>
#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <type_traits>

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
    // A class whose objects hold much memory outside the script's heap (a
    // rendered page) says how much through `externalBytes()`: the collector
    // takes a step as if the script had allocated it, so that objects a
    // loop let go of are collected before more pile up. The collector sees
    // only the small holder otherwise.
    template <class T>
    static void Push(lua_State* state, std::shared_ptr<T> object) {
        if (!object) {
            lua_pushnil(state);
            return;
        }
        requireRegistered(MetatableName<T>());
        if constexpr (HasExternalBytes<T>::value) {
            const std::size_t kilobytes = object->externalBytes() / 1024;
            if (kilobytes > 0)
                lua_gc(state, LUA_GCSTEP, kilobytes > INT_MAX ? INT_MAX : static_cast<int>(kilobytes));
        }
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
    template <class T, class = void>
    struct HasExternalBytes : std::false_type {};
    template <class T>
    struct HasExternalBytes<T, std::void_t<decltype(std::declval<const T&>().externalBytes())>> : std::true_type {};

    static void requireRegistered(const std::string& metatableName);
};

} // namespace Lua
