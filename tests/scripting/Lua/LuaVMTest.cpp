/*
 * Checks how the Lua machine starts up and runs files, using small scripts and JSON texts written
 * to a temporary folder. A test writes its files first, passes the parameter path and then the
 * configuration path to initialize(), and reads the resulting globals back by name or through the
 * Lua stack. Empty or missing paths are skipped, while files that exist but cannot be used must
 * throw. The failing startups share one parameterized test driven by a table of cases.
 */
#include "scripting/Lua/LuaVM.h"

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <fstream>
#include <set>

namespace {

// Binary mode keeps "\n" as a single byte on every platform. The temporary stream closes at the
// end of the statement, so the content is on disk before the machine opens the file.
void writeFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// The message of the exception that `run` throws ("" when it throws none).
template <class Run>
std::string failureOf(Run run) {
    // Exceptions not derived from std::exception pass through and fail the test.
    try {
        run();
    } catch (const std::exception& e) {
        return e.what();
    }
    return std::string();
}

class LuaVMTest : public ::testing::Test {
protected:
    std::string dir = VytTest::TempDir();
    std::string file(const std::string& name) const { return dir + "/" + name; }
};

TEST_F(LuaVMTest, WithoutFilesOnlyTheHelperAndTheModuleExist) {
    Lua::LuaVM vm;
    vm.initialize("", "");
    EXPECT_FALSE(vm.has("config"));
    EXPECT_FALSE(vm.has("params"));
    EXPECT_TRUE(vm.has("loadFileToString"));
    lua_State* state = vm.getState();
    // Asserted, not just expected, because the lua_next() loop below needs a table on the stack.
    ASSERT_EQ(lua_getglobal(state, "zrn"), LUA_TTABLE);
    std::set<std::string> classes;
    // A nil key starts the traversal.
    lua_pushnil(state);
    while (lua_next(state, -2) != 0) {
        classes.insert(lua_tostring(state, -2));
        // Drops the value and leaves the key, which the next lua_next() call needs to find its
        // successor.
        lua_pop(state, 1);
    }
    // lua_next() pushes nothing at the end, so only the module table is left to remove.
    lua_pop(state, 1);
    // Comparing whole sets makes an added class fail the test just as a missing one does.
    EXPECT_EQ(classes, (std::set<std::string>{"Document", "DocumentPage", "DocumentReport", "RasterImage",
                                             "SplitColorResult"}))
        << "the module holds the script classes";
}

TEST_F(LuaVMTest, ConfigurationAndParametersAreLoaded) {
    writeFile(file("config.lua"), "config = { temp = '/tmp/x', log = { file = 'job.log' } }\n");
    writeFile(file("params.json"), R"({"lua_file": "job.lua", "count": 3, "names": ["Cyan", "Magenta"],
                                     "text": "\u00fcber"})");
    Lua::LuaVM vm;
    vm.initialize(file("params.json"), file("config.lua"));
    EXPECT_EQ(vm.get("config.temp"), "/tmp/x");
    EXPECT_EQ(vm.get("config.log.file"), "job.log");
    EXPECT_EQ(vm.get("params.lua_file"), "job.lua");
    // U+00FC is C3 BC in UTF-8. The literal is split because "b" and "e" are hex digits and would
    // be read as part of \xBC.
    EXPECT_EQ(vm.get("params.text"), "\xC3\xBC" "ber");
    EXPECT_EQ(vm.globals().get<int>("params.count"), 3);
    std::vector<std::string> names;
    Lua::Table(vm.globals().get<Lua::Object>("params.names")).getStringList(names);
    EXPECT_EQ(names, (std::vector<std::string>{"Cyan", "Magenta"}));
}

TEST_F(LuaVMTest, MissingFilesAreSkipped) {
    Lua::LuaVM vm;
    vm.initialize(file("none.json"), file("none.lua"));
    EXPECT_FALSE(vm.has("config"));
    EXPECT_FALSE(vm.has("params"));
    // Without a parameter file no JSON global appears either.
    EXPECT_FALSE(vm.has("JSON"));
}

TEST_F(LuaVMTest, LoadFileToStringReadsWholeFilesAndReportsMissingOnes) {
    writeFile(file("text.txt"), "line 1\nline 2\n");
    Lua::LuaVM vm;
    vm.initialize("", "");
    lua_State* state = vm.getState();
    lua_getglobal(state, "loadFileToString");
    lua_pushstring(state, file("text.txt").c_str());
    // Two results are requested: the text and nil on success, nil and a message on failure. The
    // first lies at -2, the second at -1.
    ASSERT_EQ(lua_pcall(state, 1, 2, 0), LUA_OK);
    EXPECT_STREQ(lua_tostring(state, -2), "line 1\nline 2\n");
    EXPECT_TRUE(lua_isnil(state, -1));
    lua_pop(state, 2);

    lua_getglobal(state, "loadFileToString");
    lua_pushstring(state, file("none.txt").c_str());
    ASSERT_EQ(lua_pcall(state, 1, 2, 0), LUA_OK);
    EXPECT_TRUE(lua_isnil(state, -2));
    EXPECT_NE(std::string(lua_tostring(state, -1)).find("No such file"), std::string::npos);
    lua_pop(state, 2);
}

struct LoadFailure {
    // Also becomes the suffix of the test name, so it must be unique and hold only letters, digits
    // or underscores.
    const char* name;
    const char* config;  // null: no configuration file
    const char* params;  // null: the input is a folder
    // Tells which of the two loading steps failed; errorText is the cause, expected both in the
    // exception and on standard error.
    const char* message;
    const char* errorText;
};

// Test names show the case name, not the bytes.
void PrintTo(const LoadFailure& c, std::ostream* out) { *out << c.name; }


class LuaVMLoadFailure : public LuaVMTest, public ::testing::WithParamInterface<LoadFailure> {};

TEST_P(LuaVMLoadFailure, ReportsTheScriptErrorOnStandardErrorAndThrows) {
    const LoadFailure& c = GetParam();
    std::string config;
    if (c.config) {
        config = file("config.lua");
        writeFile(config, c.config);
    }
    // The folder exists, so it is not skipped like a missing file but fails when read as JSON.
    std::string input = dir;
    if (c.params) {
        input = file("params.json");
        writeFile(input, c.params);
    }
    Lua::LuaVM vm;
    ::testing::internal::CaptureStderr();
    // failureOf() catches the exception, so the capture is still ended on the next line.
    std::string message = failureOf([&] { vm.initialize(input, config); });
    std::string stderrText = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    EXPECT_NE(message.find(c.errorText), std::string::npos) << message;
    EXPECT_NE(stderrText.find(c.errorText), std::string::npos) << stderrText;
}

// The configuration cases pair a broken script with valid parameters "{}", so only one step can
// fail. For BadJson the reported column 1 is where the unclosed object opens, not where the text
// ends.
INSTANTIATE_TEST_SUITE_P(
    Cases, LuaVMLoadFailure,
    ::testing::Values(
        LoadFailure{"ConfigDoesNotCompile", "config = {", "{}", "Configuration loading failed: ",
                    "config.lua:1: unexpected symbol near <eof>"},
        LoadFailure{"ConfigRaises", "error('no config today')", "{}", "Configuration loading failed: ",
                    "no config today"},
        LoadFailure{"BadJson", nullptr, "{\"lua_file\": \"job.lua\"", "Parameters loading failed: ",
                    "unterminated object at line 1, column 1"},
        LoadFailure{"NotJson", nullptr, "lua_file = 'job.lua'", "Parameters loading failed: ",
                    "no valid JSON value at line 1, column 1"},
        LoadFailure{"InputIsAFolder", nullptr, nullptr, "Parameters loading failed: ", "JSON text expected"}),
    [](const ::testing::TestParamInfo<LoadFailure>& info) { return std::string(info.param.name); });

TEST_F(LuaVMTest, FileNamesReachTheScriptsAsValues) {
    // Names that would break out of a string literal if spliced into script text.
    std::string config = file("c\"]]'); os.exit(7) --.lua");
    // If either name ran as script text, os.exit(7) would end the whole test process.
    std::string input = file("p\"]]'); os.exit(7) --.json");
    writeFile(config, "config = { name = 'quoted' }");
    writeFile(input, "{\"lua_file\": \"job.lua\"}");
    Lua::LuaVM vm;
    vm.initialize(input, config);
    EXPECT_EQ(vm.get("config.name"), "quoted");
    EXPECT_EQ(vm.get("params.lua_file"), "job.lua");
}

TEST_F(LuaVMTest, ExecFileRunsAScriptAndReportsItsFailure) {
    writeFile(file("good.lua"), "done = 'yes'");
    writeFile(file("bad.lua"), "error('job failed')");
    Lua::LuaVM vm;
    vm.initialize("", "");
    vm.execFile(file("good.lua"));
    EXPECT_EQ(vm.get("done"), "yes");

    std::string message = failureOf([&] { vm.execFile(file("bad.lua")); });
    EXPECT_NE(message.find("File '" + file("bad.lua") + "' execution failed: " + file("bad.lua") + ":1: job failed"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("Lua::LuaVM::execFile"), std::string::npos) << message;

    // An empty name is an error here, whereas initialize() skips empty paths.
    message = failureOf([&] { vm.execFile(""); });
    EXPECT_NE(message.find("File '' execution failed: cannot open"), std::string::npos) << message;
}

} // namespace
