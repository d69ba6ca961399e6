#pragma once

#include "scripting/Lua/Table.h"
#include "scripting/Lua/Value.h"

#include <lua.hpp>

#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

// What the C++ build of Lua throws to unwind to its protected call.
struct lua_longjmp;

namespace Lua {

// The C functions through which scripts call bound C++ code. Each one turns
// every C++ exception into a script error carrying the script's file and
// line of the call and the exception's text; Lua's own unwinding passes
// through untouched.
class Call {
public:
    // Runs `body` (which returns the number of results it pushed) and turns
    // an exception into a script error.
    template <class Body>
    static int Protected(lua_State* state, Body&& body) {
        std::string message;
        try {
            return body();
        } catch (const std::exception& e) {
            message = e.what();
        } catch (...) {
            if (isScriptUnwinding())
                throw;
            message = "Unknown exception";
        }
        return raiseError(state, message);
    }

    // Method of class C: argument 1 is the object, the upvalue holds the
    // member-function pointer.
    template <class C, class F, class R, class... A>
    static int Method(lua_State* state) {
        return Protected(state, [state]() {
            F function;
            std::memcpy(&function, lua_touserdata(state, lua_upvalueindex(1)), sizeof(F));
            C& self = Value<C>::get(state, 1);
            int index = 2;
            std::tuple<decltype(Arg<A>::get(state, index))...> args{Arg<A>::get(state, index)...};
            return invoke<R>(state, [&](auto&&... a) -> R { return (self.*function)(std::forward<decltype(a)>(a)...); },
                             args);
        });
    }

    // Constructor of class C, reached through "__call" on the class table:
    // argument 1 is that table.
    template <class C, class... A>
    static int Constructor(lua_State* state) {
        return Protected(state, [state]() {
            int index = 2;
            std::tuple<decltype(Arg<A>::get(state, index))...> args{Arg<A>::get(state, index)...};
            std::shared_ptr<C> object = std::apply(
                [](auto&&... a) { return std::make_shared<C>(std::forward<decltype(a)>(a)...); }, args);
            Value<std::shared_ptr<C>>::push(state, std::move(object));
            return 1;
        });
    }

private:
    // One argument of a bound function. Each takes the next stack slot,
    // except lua_State*, which is the calling state and takes none.
    template <class A>
    struct Arg {
        static decltype(auto) get(lua_State* state, int& index) {
            return Value<std::remove_cv_t<std::remove_reference_t<A>>>::get(state, index++);
        }
    };

    template <class R, class Invoke, class Tuple>
    static int invoke(lua_State* state, Invoke&& function, Tuple& args) {
        if constexpr (std::is_void<R>::value) {
            std::apply(function, args);
            return 0;
        } else {
            Value<std::remove_cv_t<std::remove_reference_t<R>>>::push(state, std::apply(function, args));
            return 1;
        }
    }

    // True inside a handler when the exception is Lua's own unwinding (a
    // script error raised by a nested call), which must go on to Lua.
    static bool isScriptUnwinding();
    static int raiseError(lua_State* state, const std::string& message);
};

template <>
struct Call::Arg<lua_State*> {
    static lua_State* get(lua_State* state, int&) { return state; }
};

} // namespace Lua
