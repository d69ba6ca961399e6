/*
 * Checks how values in Lua globals are looked up by dotted keys and converted to C++ types. The
 * fixture runs one chunk that defines a few global tables, and the tests read them through the VM
 * or through the table of globals. Failures are expected as exceptions, whose text is compared in
 * part. The last test checks that neither successful nor failed lookups leave anything on the Lua
 * stack.
 */
#include "scripting/Lua/LuaVM.h"
#include "scripting/Lua/Table.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <functional>

namespace {

// Returns an empty string when nothing was thrown. A search for the expected text then finds
// nothing, so a missing exception fails the test as well.
template <class Run>
std::string failureOf(Run run) {
    try {
        run();
    } catch (const std::exception& e) {
        return e.what();
    }
    return std::string();
}

class TableTest : public ::testing::Test {
protected:
    void SetUp() override {
        vm.initialize("", "");
        // Being an ASSERT, a chunk that doesn't load or run ends the setup, and GoogleTest then
        // skips the test body.
        ASSERT_EQ(luaL_dostring(vm.getState(), R"(
            config = { colors = { profilesDir = "", rgbProfile = "x.icc" }, flag = false,
                       whole = 3.0, fraction = 3.7, big = 4294967297, negative = -2,
                       name = "n", number = 5, a = { [""] = { b = "empty part" } } }
            plain = { colors = "not a table" }
            names = { "Cyan", "Magenta" }
            mixed = { "Cyan", 4 }
        )"), LUA_OK);
    }

    Lua::LuaVM vm;
};

TEST_F(TableTest, HasFollowsDottedKeys) {
    const struct {
        const char* key;
        bool expected;
    } cases[] = {
        {"config.colors.profilesDir", true},
        {"config.colors.cmykProfile", false},
        {"config.flag", true},                  // false is a value
        {"plain.colors.profilesDir", false},    // a string is no table
        {"nothing.colors.profilesDir", false},
        {"config.a..b", true},                  // the empty part is a key
        {"config", true},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vm.has(c.key), c.expected) << c.key;
}

TEST_F(TableTest, GetConvertsByType) {
    Lua::Table globals = vm.globals();
    EXPECT_EQ(globals.get<int>("config.whole"), 3);
    // A fraction is not truncated to 3: a number without an exact integer form comes back as 0,
    // with no error.
    EXPECT_EQ(globals.get<int>("config.fraction"), 0);
    // 4294967297 is 2^32 + 1, so keeping only the low 32 bits leaves 1. Large values wrap
    // silently.
    EXPECT_EQ(globals.get<int>("config.big"), 1);
    EXPECT_EQ(globals.get<int>("config.negative"), -2);
    EXPECT_FLOAT_EQ(globals.get<float>("config.fraction"), 3.7f);
    EXPECT_FALSE(globals.get<bool>("config.flag"));
    EXPECT_EQ(globals.get<std::string>("config.a..b"), "empty part");
    EXPECT_EQ(vm.get("config.colors.rgbProfile"), "x.icc");
}

TEST_F(TableTest, GetRefusesValuesOfAnotherType) {
    Lua::Table globals = vm.globals();
    // Each lambda has its own type; std::function lets them share one list. The cases show that
    // Lua's usual coercions don't apply: the number 5 is no string, and -2 is no boolean.
    for (auto run : std::vector<std::function<void()>>{
             [&] { vm.get("config.number"); },
             [&] { globals.get<int>("config.name"); },
             [&] { globals.get<float>("config.flag"); },
             [&] { globals.get<bool>("config.negative"); },
             [&] { globals.get<std::string>("config.colors"); },
         })
        EXPECT_NE(failureOf(run).find("unable to make cast"), std::string::npos);
}

TEST_F(TableTest, GetNamesTheMissingPart) {
    EXPECT_NE(failureOf([&] { vm.get("config.colors.cmykProfile"); })
                  .find("Unknown key: cmykProfile in config.colors.cmykProfile"),
              std::string::npos);
    // The lookup stops at the first absent part, so x is named and y is not.
    EXPECT_NE(failureOf([&] { vm.get("config.x.y"); }).find("Unknown key: x in config.x.y"), std::string::npos);
    // Here "colors" exists but is a string, and the part after it is the one reported. The same
    // kind of path makes has() return false without throwing.
    EXPECT_NE(failureOf([&] { vm.get("plain.colors.z"); }).find("Unknown key: z in plain.colors.z"),
              std::string::npos);
}

TEST_F(TableTest, StringListKeepsTheListOrder) {
    Lua::Table globals = vm.globals();
    // The entry already present shows that getStringList appends and doesn't clear the vector
    // first.
    std::vector<std::string> list{"kept"};
    Lua::Table(globals.get<Lua::Object>("names")).getStringList(list);
    EXPECT_EQ(list, (std::vector<std::string>{"kept", "Cyan", "Magenta"}));

    std::vector<std::string> mixed;
    // The second entry is the number 4, which is refused, not turned into "4".
    EXPECT_NE(failureOf([&] { Lua::Table(globals.get<Lua::Object>("mixed")).getStringList(mixed); })
                  .find("unable to make cast"),
              std::string::npos);
}

TEST_F(TableTest, OnlyATableMakesATable) {
    Lua::Table globals = vm.globals();
    EXPECT_NE(failureOf([&] { Lua::Table(globals.get<Lua::Object>("config.name")); }).find("Not a table"),
              std::string::npos);
    EXPECT_NE(failureOf([] { Lua::Table{Lua::Object()}; }).find("Not a table"), std::string::npos);
}

TEST_F(TableTest, LookupsLeaveTheStackAsItWas) {
    lua_State* state = vm.getState();
    // Taken before the table of globals is created. That table is still alive at the final
    // comparison, so it may not occupy a stack slot either.
    int top = lua_gettop(state);
    Lua::Table globals = vm.globals();
    vm.has("config.colors.nothing");
    globals.get<int>("config.whole");
    // The throwing paths matter most here: a value pushed before the exception must still be
    // popped.
    failureOf([&] { globals.get<int>("config.name"); });
    failureOf([&] { globals.get<int>("config.none"); });
    EXPECT_EQ(lua_gettop(state), top);
}

} // namespace
