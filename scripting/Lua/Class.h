#pragma once

#include "scripting/Lua/Call.h"
#include "scripting/Lua/ClassDefinition.h"
#include "scripting/Lua/LuaVM.h"
#include "scripting/Lua/UserData.h"

#include <string>

namespace Lua {

// Binds the C++ class T as the script class zrn.<name>:
//
//     Lua::Class<DocumentWrapper>(vm, "Document")
//         .constructor<>()
//         .method("load", &DocumentWrapper::load)
//         .method("getPage", &DocumentWrapper::getPage);
//
// Script objects hold a std::shared_ptr<T>, released by the collector.
// Arguments and results are bool, int, float, double, std::string,
// Lua::Object, Lua::Table, bound classes (by value, reference or
// shared pointer) and lua_State* (the calling state, taking no argument).
template <class T>
class Class : public ClassDefinition {
public:
    Class(LuaVM& vm, const std::string& name)
        : ClassDefinition(vm.getState(), name, &UserData::Collect<T>) {
        UserData::MetatableName<T>() = metatableName();
    }

    // zrn.<name>(...) makes a new object with T's constructor of these arguments.
    template <class... A>
    Class& constructor() {
        setConstructor(&Call::Constructor<T, A...>);
        return *this;
    }

    template <class R, class... A>
    Class& method(const char* name, R (T::*function)(A...)) {
        using F = R (T::*)(A...);
        addMethod(name, &Call::Method<T, F, R, A...>, &function, sizeof(F));
        return *this;
    }

    template <class R, class... A>
    Class& method(const char* name, R (T::*function)(A...) const) {
        using F = R (T::*)(A...) const;
        addMethod(name, &Call::Method<T, F, R, A...>, &function, sizeof(F));
        return *this;
    }
};

} // namespace Lua
