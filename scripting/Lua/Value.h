#pragma once

#include "scripting/Lua/Object.h"
#include "scripting/Lua/UserData.h"

#include <lua.hpp>

#include <memory>
#include <string>
#include <type_traits>

namespace Lua {

// Raises the binding's cast error, "unable to make cast": a script value of
// the wrong type where a C++ value is wanted.
[[noreturn]] void ThrowCastError();

// Conversions between script values and C++ values. `get` reads the value at
// a stack index and raises the cast error when it has the wrong type; `push`
// pushes a C++ value. The primary template serves the classes bound through
// Lua::Class: `get` gives the C++ object held by the script object, `push`
// makes a new script object holding a copy.
template <class T>
struct Value {
    static_assert(std::is_class<T>::value, "no script conversion for this type");

    static T& get(lua_State* state, int index) {
        std::shared_ptr<T>* holder = UserData::Find<T>(state, index);
        if (!holder || !*holder)
            ThrowCastError();
        return **holder;
    }
    static void push(lua_State* state, T value) {
        UserData::Push(state, std::make_shared<T>(std::move(value)));
    }
};

template <class T>
struct Value<std::shared_ptr<T>> {
    static std::shared_ptr<T> get(lua_State* state, int index) {
        std::shared_ptr<T>* holder = UserData::Find<T>(state, index);
        if (!holder || !*holder)
            ThrowCastError();
        return *holder;
    }
    // A null pointer becomes nil.
    static void push(lua_State* state, std::shared_ptr<T> value) { UserData::Push(state, std::move(value)); }
};

template <>
struct Value<bool> {
    static bool get(lua_State* state, int index);
    static void push(lua_State* state, bool value);
};

// A number with an exact integer value converts to that value, any other
// number to 0; the result is cut to 32 bits.
template <>
struct Value<int> {
    static int get(lua_State* state, int index);
    static void push(lua_State* state, int value);
};

template <>
struct Value<float> {
    static float get(lua_State* state, int index);
    static void push(lua_State* state, float value);
};

template <>
struct Value<double> {
    static double get(lua_State* state, int index);
    static void push(lua_State* state, double value);
};

// Only a script string converts: a number is no string here.
template <>
struct Value<std::string> {
    static std::string get(lua_State* state, int index);
    static void push(lua_State* state, const std::string& value);
};

// Any script value, nil included.
template <>
struct Value<Object> {
    static Object get(lua_State* state, int index);
    static void push(lua_State* state, const Object& value);
};

} // namespace Lua
