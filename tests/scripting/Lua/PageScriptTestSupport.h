#pragma once

// What the page class tests drive scripts with: a Lua machine, page objects
// published to it as globals, chunks run and the errors of calls that must
// fail. The test's SetUp initialises the machine.

#include "scripting/Lua/DocumentPageWrapper.h"
#include "scripting/Lua/LuaVM.h"
#include "scripting/Lua/Value.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

namespace LuaTest {

inline bool mentions(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class PageScriptTest : public ::testing::Test {
protected:
    void publish(const char* name, const Lua::DocumentPageWrapper& wrapper) {
        Lua::Value<Lua::DocumentPageWrapper>::push(vm.getState(), wrapper);
        lua_setglobal(vm.getState(), name);
    }

    // The page object held by a global of the script.
    Lua::DocumentPageWrapper global(const char* name) {
        lua_State* state = vm.getState();
        lua_getglobal(state, name);
        Lua::DocumentPageWrapper wrapper = Lua::Value<Lua::DocumentPageWrapper>::get(state, -1);
        lua_pop(state, 1);
        return wrapper;
    }

    // Runs a chunk; returns "" or its error text.
    std::string run(const std::string& chunk) {
        lua_State* state = vm.getState();
        if (luaL_dostring(state, chunk.c_str()) == LUA_OK)
            return std::string();
        std::string text = lua_tostring(state, -1);
        lua_pop(state, 1);
        return text;
    }

    // The error text of a call that must fail.
    std::string failure(const std::string& call) {
        std::string chunk = "local ok, e = pcall(function() " + call + " end) assert(not ok) err = tostring(e)";
        std::string error = run(chunk);
        return error.empty() ? vm.get("err") : "chunk failed: " + error;
    }

    Lua::LuaVM vm;
};

} // namespace LuaTest
