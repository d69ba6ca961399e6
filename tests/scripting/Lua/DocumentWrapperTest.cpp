// The script class "Document" before anything is loaded; loading and saving
// real files is tested end to end (tests/app/JobTest.cpp).

#include "scripting/Lua/ConfigurationProvider.h"
#include "scripting/Lua/LuaVM.h"

#include <gtest/gtest.h>
#include <lua.hpp>

namespace {

TEST(DocumentWrapper, ANewDocumentHoldsNothing) {
    Lua::LuaVM vm;
    vm.initialize("", "");
    // The configuration is set by a static call, not through vm, so one set elsewhere in the
    // process would still be there. Clearing it makes load() fail on the configuration.
    Lua::ConfigurationProvider::setConfiguration(nullptr);
    // Each call that must fail runs under pcall, so the chunk goes on and keeps the error text.
    // The results are globals because the C++ side reads them by name afterwards.
    ASSERT_EQ(luaL_dostring(vm.getState(), R"(
        local function failure(call)
            local ok, e = pcall(call)
            assert(not ok)
            return tostring(e)
        end
        local document = zrn.Document()
        count = document:getPagesCount()
        getPage = failure(function() document:getPage(0) end)
        save = failure(function() document:save("out.pdf") end)
        load = failure(function() document:load("in.pdf") end)
        cast = failure(function() document:load(5) end)
        countAfter = document:getPagesCount()
    )"),
              LUA_OK)
        << lua_tostring(vm.getState(), -1);
    EXPECT_EQ(vm.globals().get<int>("count"), 0);
    EXPECT_NE(vm.get("getPage").find("] Null document\n\t at Lua::DocumentWrapper::getPage()"), std::string::npos)
        << vm.get("getPage");
    EXPECT_NE(vm.get("save").find("] Null document\n\t at Lua::DocumentWrapper::save("), std::string::npos)
        << vm.get("save");
    // The error concerns the configuration, so in.pdf need not exist.
    EXPECT_NE(vm.get("load").find("] Null configuration.\n"), std::string::npos) << vm.get("load");
    EXPECT_NE(vm.get("load").find("Lua::DocumentWrapper::load("), std::string::npos) << vm.get("load");
    // The number 5 is not turned into a file name; converting the argument fails.
    EXPECT_NE(vm.get("cast").find("unable to make cast"), std::string::npos) << vm.get("cast");
    // None of the failed calls may change the page count.
    EXPECT_EQ(vm.globals().get<int>("countAfter"), 0);
}

} // namespace
