// End-to-end runs of the built program, each in a fresh working folder that
// holds the JSON decoder (as ./resources) and the files of the case.

#include "ProgramRun.h"
#include "TestSupport.h"
#include "app/ColorProfileSettings.h"
#include "app/ConfigReader.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "scripting/Lua/LuaVM.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = boost::filesystem;

using ProgramRun::RunResult;

std::string readFile(const std::string& path) { return ProgramRun::ReadFile(path); }

void writeFile(const std::string& path, const std::string& content) { ProgramRun::WriteFile(path, content); }

// An empty part is found in every text, so an expected string in the tables below has to be
// non-empty to test anything.
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// GoogleTest builds a new fixture for each test, so tests do not see each other's files. The rows
// of a table inside one test do share the folder, and their loops overwrite or remove what an
// earlier row left.
class DriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(work);
        // A link makes ./resources resolve from the working folder without a copy of the tree. One
        // of the early failure cases also passes this link as an input "file" that is really a
        // folder.
        fs::create_symlink(fs::path(VYT_SOURCE_DIR) / "resources", fs::path(work) / "resources");
        // Every job prints what it sees; most cases only change the files.
        writeFile(path("job.lua"), R"(
            print("config", config and config.name or "none")
            print("tmp", os.getenv("TMP"))
        )");
        // The script is named relative to the working folder, as params.json is in runJob(), so
        // both are found only when the program runs with `work` as its current folder.
        writeFile(path("params.json"), R"({"lua_file": "job.lua"})");
    }

    std::string path(const std::string& name) const { return work + "/" + name; }

    RunResult run(const std::vector<std::string>& args) const {
        // The first element is the program itself; the arguments of the case follow it.
        // VYT_BINARY_DIR has to be a string literal for the two to join at compile time.
        std::vector<std::string> argv = {VYT_BINARY_DIR "/app/VytUtils"};
        argv.insert(argv.end(), args.begin(), args.end());
        return ProgramRun::Run(argv, work, root);
    }

    RunResult runJob() const { return run({"--input", "params.json"}); }

    // Per-run folders ("qvtd" + process id) left in a folder.
    std::vector<std::string> leftFolders(const std::string& folder) const {
        std::vector<std::string> left;
        // With an error code in place of exceptions, a folder that cannot be opened ends the loop
        // at once and gives an empty list, the same result as a folder with nothing left in it.
        boost::system::error_code error;
        // rfind() with start 0 can match only at the beginning of the name: "qvtd123" gives 0 and
        // is listed, "my-qvtd" gives npos. Files with such a name are listed as well as folders.
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            if (it->path().filename().string().rfind("qvtd", 0) == 0)
                left.push_back(it->path().string());
        return left;
    }

    // `root` has to stay declared before `work`: members are initialised in order of declaration,
    // and `work` is built from it.
    std::string root = VytTest::TempDir();
    std::string work = root + "/work";
};

TEST_F(DriverTest, InputErrorsEndWithExitCodeZero) {
    // The last row shows that --help does not cut the run short: with --input beside it, the input
    // file is still looked for.
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{}, "No input file parameter.\n"},
        {{"--help"}, "No input file parameter.\n"},
        {{"--config", "config.lua"}, "No input file parameter.\n"},
        {{"--input", "missing.json"}, "Can't open input file: missing.json\n"},
        {{"--help", "--input", "missing.json"}, "Can't open input file: missing.json\n"},
    };
    for (const auto& c : cases) {
        RunResult result = run(c.args);
        EXPECT_EQ(result.exitCode, 0) << c.err;
        // An exact comparison, so any further line on standard error fails the case.
        EXPECT_EQ(result.err, c.err);
        EXPECT_FALSE(fs::exists(path("VytUtils.log"))) << "no log before the configuration is read";
    }
}

TEST_F(DriverTest, ASuccessfulJobEndsWithExitCodeZero) {
    RunResult result = runJob();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // Lua's print() puts a tab between its arguments. No config.lua exists here, so `config` is
    // nil in the job and it prints "none".
    EXPECT_TRUE(contains(result.out, "config\tnone\n")) << result.out;
    // Defaults: the per-run folder in ".", the log in "./VytUtils.log".
    EXPECT_TRUE(contains(result.out, "tmp\t./qvtd")) << result.out;
    EXPECT_TRUE(fs::exists(path("VytUtils.log")));
    // The job saw the per-run folder's path in TMP, so the folder belonged to this run and has to
    // be gone once the program has ended.
    EXPECT_TRUE(leftFolders(work).empty());
}

// Failures before the log exists are told on standard error.
TEST_F(DriverTest, EarlyFailuresEndWithExitCodeOneOnStandardError) {
    // Each string in `err` is searched for on its own, so what stands between two of them is left
    // open: in the first row, the text between "[VytUtils" and the closing bracket.
    const struct {
        const char* name;
        std::string config;  // "" for none
        std::string params;
        std::vector<std::string> args;
        std::vector<std::string> err;
    } cases[] = {
        {"bad JSON", "", "{\"lua_file\": ", {"--input", "params.json"},
         {"unterminated object at line 1, column 1\nException: [VytUtils",
          "] Parameters loading failed: unterminated object at line 1, column 1\n\t at "}},
        {"input is a folder", "", "", {"--input", "resources"}, {"Parameters loading failed: JSON text expected"}},
        {"config does not compile", "config = {", "{}", {"--input", "params.json"},
         {"config.lua:1: unexpected symbol near <eof>", "Configuration loading failed: ./config.lua:1:"}},
        {"unknown option", "", "{}", {"--input", "params.json", "--verbose"}, {"Exception: ", "--verbose"}},
        {"number as temp", "config = { temp = 5 }", "{}", {"--input", "params.json"}, {"unable to make cast"}},
        {"number as bin", "config = { bin = 5 }", "{}", {"--input", "params.json"}, {"unable to make cast"}},
        {"number as log file", "config = { log = { file = 5 } }", "{}", {"--input", "params.json"},
         {"unable to make cast"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a row with no configuration would run with the file of the row before:
        // "unknown option" would inherit the config.lua that does not compile. Removing a file
        // that does not exist is no error.
        fs::remove(path("config.lua"));
        if (!c.config.empty())
            writeFile(path("config.lua"), c.config);
        writeFile(path("params.json"), c.params);
        RunResult result = run(c.args);
        EXPECT_EQ(result.exitCode, 1);
        for (const std::string& part : c.err)
            EXPECT_TRUE(contains(result.err, part)) << result.err;
        // Lua's print() writes to standard output, so a job script that got as far as printing
        // would show up here.
        EXPECT_EQ(result.out, "");
        EXPECT_TRUE(leftFolders(work).empty());
    }
}

// Failures once the log exists are logged as "Exception: %s".
TEST_F(DriverTest, LaterFailuresAreLoggedAndEndWithExitCodeOne) {
    // The first two rows make the same run and check the message on both sides of its variable
    // part. The rows with a wrong type in the configuration use "{}" and so name no job script
    // either, yet they expect the cast error and not "File '' execution failed": the settings must
    // be read before the script is started. In the last row `false` counts as a value that is set,
    // unlike nil.
    const struct {
        const char* name;
        std::string config;
        std::string params;
        std::string logged;
    } cases[] = {
        {"failing job script", "", R"({"lua_file": "broken.lua"})",
         "Exception: [VytUtils"},
        {"failing job script text", "", R"({"lua_file": "broken.lua"})",
         "] File 'broken.lua' execution failed: broken.lua:1: broken job"},
        {"no job script", "", "{}", "File '' execution failed: cannot open "},
        {"job script missing", "", R"({"lua_file": "none.lua"})", "File 'none.lua' execution failed: cannot open none.lua"},
        {"number as job script", "", R"({"lua_file": 3})", "unable to make cast"},
        {"number as profile folder", "config = { colors = { profilesDir = 7 } }", "{}", "unable to make cast"},
        {"number as profile", "config = { colors = { profilesDir = '', rgbProfile = 1 } }", "{}",
         "unable to make cast"},
        {"number as blending space", "config = { colors = { profilesDir = 'icc', blendingColorSpace = 1 } }",
         "{}", "unable to make cast"},
        {"number as font folder", "config = { fonts = { fontsDir = 1 } }", "{}", "unable to make cast"},
        {"number as CMap folder", "config = { fonts = { cmapDir = false } }", "{}", "unable to make cast"},
    };
    writeFile(path("broken.lua"), "error('broken job')");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(path("config.lua"));
        // The log is searched below, so it must hold only what this row's run wrote; a message of
        // an earlier row could otherwise satisfy the check.
        fs::remove(path("VytUtils.log"));
        if (!c.config.empty())
            writeFile(path("config.lua"), c.config);
        writeFile(path("params.json"), c.params);
        RunResult result = runJob();
        EXPECT_EQ(result.exitCode, 1);
        // The terminal gets the first line of what the log holds.
        EXPECT_EQ(result.err.rfind("Exception: [VytUtils", 0), 0u) << result.err;
        // Exactly one line break: the rest of a longer message must stay out of the terminal.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        std::string log = readFile(path("VytUtils.log"));
        // The final line break is cut off before the search, because the log may continue
        // differently after the message: "Exception: x\n" has 13 characters and 12 are looked for.
        // For empty output size() - 1 wraps to a huge count, which substr() clips, so the test
        // fails at the checks above without an exception.
        EXPECT_TRUE(contains(log, result.err.substr(0, result.err.size() - 1))) << result.err << log;
        EXPECT_TRUE(contains(log, " - ERROR: mainproc(): Exception: ")) << log;
        EXPECT_TRUE(contains(log, c.logged)) << log;
        EXPECT_TRUE(leftFolders(work).empty());
    }
}

// The same wrong type for blendingColorSpace fails a run in the table above, where profilesDir is
// set. Here no folder is given, so neither number is read and the run succeeds.
TEST_F(DriverTest, ColourKeysAreReadOnlyWithAProfileFolder) {
    writeFile(path("config.lua"), "config = { colors = { blendingColorSpace = 1, rgbProfile = 2 } }");
    RunResult result = runJob();
    EXPECT_EQ(result.exitCode, 0) << result.err << readFile(path("VytUtils.log"));
}

TEST_F(DriverTest, TheConfigurationFileIsChosenInOrder) {
    writeFile(path("given.lua"), "config = { name = 'given' }");
    writeFile(path("config.lua"), "config = { name = 'default' }");
    // Both files exist during these rows, and the name that the job prints tells which one was
    // loaded. A --config file that is missing is no error: the second row falls back to
    // config.lua.
    const struct {
        std::vector<std::string> args;
        const char* seen;
    } cases[] = {
        {{"--input", "params.json", "--config", "given.lua"}, "config\tgiven\n"},
        {{"--input", "params.json", "--config", "missing.lua"}, "config\tdefault\n"},
        {{"--input", "params.json"}, "config\tdefault\n"},
    };
    for (const auto& c : cases) {
        RunResult result = run(c.args);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_TRUE(contains(result.out, c.seen)) << result.out;
    }
    // With the fallback gone too, the run still succeeds, without any configuration.
    fs::remove(path("config.lua"));
    RunResult result = run({"--input", "params.json", "--config", "missing.lua"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(contains(result.out, "config\tnone\n")) << result.out;
}

TEST_F(DriverTest, TheLogFileComesFromTheConfiguration) {
    // The test makes this folder itself, so the cases do not show whether the program would create
    // it.
    fs::create_directories(path("logs"));
    const struct {
        const char* file;
        const char* expected;
    } cases[] = {
        {"job.log", "job.log"},  // a bare name lands in "."
        {"logs/run.log", "logs/run.log"},
        {"./logs/ spaced.log ", "logs/spaced.log"},  // the file name is trimmed
    };
    // A failing job is used because its error text is sure to be logged, which gives each case
    // something known to look for in the expected file.
    writeFile(path("broken.lua"), "error('broken job')");
    writeFile(path("params.json"), R"({"lua_file": "broken.lua"})");
    for (const auto& c : cases) {
        writeFile(path("config.lua"), std::string("config = { log = { file = '") + c.file + "' } }");
        RunResult result = runJob();
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(contains(readFile(path(c.expected)), "broken job")) << c.file;
    }
    // Checked once after all the rows: none of the three runs may have written to the default log
    // file as well.
    EXPECT_FALSE(fs::exists(path("VytUtils.log")));
}

TEST_F(DriverTest, ThePerRunFolderLivesInTheTempDirectoryUntilTheEnd) {
    fs::create_directories(path("scratch"));
    // The folder is given without a trailing separator, while the job is expected to see
    // "scratch/qvtd", so the program has to add it.
    writeFile(path("config.lua"), "config = { temp = 'scratch', bin = '/usr/bin' }");
    // The job leaves a file in the folder, then ends well or badly.
    writeFile(path("writer.lua"), R"(
        local tmp = os.getenv("TMP")
        assert(tmp == os.getenv("TEMP") and tmp == os.getenv("MAGICK_TMPDIR"))
        local file = assert(io.open(tmp .. "left.txt", "w"))
        file:write("x")
        file:close()
        print("tmp", tmp)
        if params.fail then error("failing after writing") end
    )");
    for (const char* fail : {"false", "true"}) {
        SCOPED_TRACE(fail);
        // `fail` is spliced in without quotes to become a JSON boolean. As the string "false" it
        // would be true in Lua, and the first run would fail as well.
        writeFile(path("params.json"), std::string(R"({"lua_file": "writer.lua", "fail": )") + fail + "}");
        RunResult result = runJob();
        EXPECT_EQ(result.exitCode, std::string(fail) == "true" ? 1 : 0) << result.err;
        EXPECT_TRUE(contains(result.out, "tmp\tscratch/qvtd")) << result.out;
        // The folder is not empty when the job ends, so its contents have to be removed with it.
        // This also guards the separator at the end of TMP: without it the job would write
        // "scratch/qvtd...left.txt" beside the folder, and leftFolders(), which goes by the start
        // of the name, would report that file.
        EXPECT_TRUE(leftFolders(path("scratch")).empty());
    }
}

TEST_F(DriverTest, TheSampleConfigurationRuns) {
    boost::system::error_code error;
    // The sample configuration names these profiles, so on a machine without them the test is
    // skipped and not failed.
    if (!fs::exists("/usr/share/color/icc/ghostscript/default_cmyk.icc", error))
        GTEST_SKIP() << "Ghostscript's profiles are not installed";
    fs::copy_file(fs::path(VYT_SOURCE_DIR) / "examples" / "config.lua", path("config.lua"));
    // The sample names the folders of the program's resources, which it
    // finds in the build tree.
    RunResult result = runJob();
    EXPECT_EQ(result.exitCode, 0) << result.err << readFile(path("VytUtils.log"));
    EXPECT_EQ(result.err, "");
    // An exit code of 0 does not rule out errors that were logged and survived, so the log is
    // searched too.
    EXPECT_FALSE(contains(readFile(path("VytUtils.log")), "ERROR")) << readFile(path("VytUtils.log"));
}

TEST_F(DriverTest, TheFontManagerLoadsTheFontFolderAndTheTables) {
    const std::string dejavu = "/usr/share/fonts/truetype/dejavu/";
    boost::system::error_code error;
    if (!fs::exists(dejavu + "DejaVuSans.ttf", error))
        GTEST_SKIP() << "DejaVu fonts are not installed";
    fs::create_directories(path("fonts"));
    // This folder stays empty on purpose: the glyph list cannot be opened, which is logged, and
    // the run must still succeed.
    fs::create_directories(path("tables"));
    // Only these two fonts are linked in, which keeps the folder small and its contents known.
    for (const char* name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"})
        fs::create_symlink(dejavu + name, path("fonts") + "/" + name);
    writeFile(path("config.lua"), "config = { fonts = { fontsDir = 'fonts', cmapDir = 'tables' } }");
    // The folder's fonts are opened when the job first looks a font up: it
    // loads a template whose text asks for DejaVuSans-Bold by name.
    writeFile(path("text.tsvg"),
              "<?xml version=\"1.0\"?><svg xmlns:tsvg=\"t\" width=\"200\" height=\"100\">"
              "<g tsvg:page=\"1\" width=\"200\" height=\"100\"><div x=\"10\" y=\"10\"><p>"
              "<span tsvg:font-family=\"DejaVuSans-Bold\" font-size=\"10\">Text<tsvg:fill_color tsvg:col_kind=\"1\" "
              "tsvg:col_k=\"1\"/></span></p></div></g></svg>");
    // Replaces the fixture's job, so its "config" and "tmp" lines are gone and the output can be
    // compared as a whole.
    writeFile(path("job.lua"), "local d = zrn.Document() d:load('text.tsvg') print('pages', d:getPagesCount())");
    RunResult result = runJob();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "pages\t1\n") << result.err;
    std::string log = readFile(path("VytUtils.log"));
    EXPECT_TRUE(contains(log, "Add Font [DejaVuSans] [DejaVu Sans] type 2 can be embedded 1")) << log;
    EXPECT_TRUE(contains(log, "Add Font [DejaVuSans-Bold] [DejaVu Sans] type 2 can be embedded 1")) << log;
    EXPECT_TRUE(contains(log, "Can't open glyph list [tables/AdobeGlyphList.txt]")) << log;

    // The job and the template stay as they were. Unlike the missing glyph list, a font folder
    // that does not exist ends the run.
    writeFile(path("config.lua"), "config = { fonts = { fontsDir = 'missing' } }");
    result = runJob();
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(contains(readFile(path("VytUtils.log")), "FontManager: Invalid font directory name"));
}

// A default profile that cannot be used ends the run before the job script.
TEST_F(DriverTest, ABadDefaultProfileEndsTheRun) {
    fs::create_directories(path("icc"));
    // The file exists and can be read, and at 200 bytes it is longer than the 128-byte ICC header,
    // so it is refused for its contents and not for being absent or too short for a header.
    writeFile(path("icc/bad.icc"), std::string(200, 'x'));
    // Each row sets the other two names to '' so that only the profile under test is loaded. A
    // name left out would get its default file name, which does not exist in this folder either,
    // and the failure could then come from the wrong profile.
    const struct {
        const char* name;
        std::string config;
        std::string logged;
    } cases[] = {
        {"corrupt", "config = { colors = { profilesDir = 'icc', cmykProfile = 'bad.icc', rgbProfile = '', "
                    "greyProfile = '' } }",
         "Can't open ICC profile"},
        {"missing", "config = { colors = { profilesDir = 'icc', cmykProfile = '', rgbProfile = 'none.icc', "
                    "greyProfile = '' } }",
         "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(path("VytUtils.log"));
        writeFile(path("config.lua"), c.config);
        RunResult result = runJob();
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "") << "the job script does not run";
        const std::string log = readFile(path("VytUtils.log"));
        EXPECT_TRUE(contains(log, " - ERROR: mainproc(): Exception: ")) << log;
        EXPECT_TRUE(contains(log, c.logged)) << log;
        EXPECT_TRUE(leftFolders(work).empty());
    }
    // With an empty folder the names are not used.
    writeFile(path("config.lua"), "config = { colors = { profilesDir = '', cmykProfile = 'bad.icc' } }");
    // The name is still that of the corrupt file, so success shows that the empty folder alone
    // keeps it from being opened. `config` exists this time but has no `name`, which is why the
    // job prints "none" again.
    RunResult result = runJob();
    EXPECT_EQ(result.exitCode, 0) << readFile(path("VytUtils.log"));
    EXPECT_TRUE(contains(result.out, "config\tnone\n")) << result.out;
}

// Steps of the driver's start-up run in-process: the colour manager that the
// settings of a configuration make. The sample configuration names
// Ghostscript's profiles as Debian installs them.
TEST(DriverColorStartup, TheSampleConfigurationStartsTheDefaultSpaces) {
    const std::string folder = "/usr/share/color/icc/ghostscript";
    boost::system::error_code error;
    if (!boost::filesystem::exists(folder + "/default_cmyk.icc", error))
        GTEST_SKIP() << "Ghostscript's profiles are not installed";
    // The colour manager runs inside the test process here, so the log has to be set up before it
    // is used; in the tests above the program does this for itself.
    VytTest::EnsureLog();
    Lua::LuaVM vm;
    vm.initialize("", VYT_SOURCE_DIR "/examples/config.lua");
    std::shared_ptr<ZRN::ColorManager> manager = ColorProfileSettings::Read(ConfigReader(vm)).CreateColorManager();

    // A second manager, started without any profile, supplies the expected values: it loads each
    // file directly and gives the resource id to compare with.
    std::shared_ptr<ZRN::ColorManager> reference = ZRN::ColorManager::Create();
    reference->Initialize("", "", "");
    const struct {
        const char* name;
        const char* file;
    } defaults[] = {
        {"DefaultCMYK", "default_cmyk.icc"},
        {"DefaultRGB", "default_rgb.icc"},
        {"DefaultGray", "default_gray.icc"},
    };
    for (const auto& d : defaults) {
        std::string id;
        reference->LoadICCBasedColorSpace(folder + "/" + d.file, id);
        // Finding a space under the default name is not enough: its id has to equal that of the
        // named file, so two swapped profiles would be noticed.
        std::shared_ptr<ZRN::ColorSpace> space = manager->GetColorSpace(d.name, false);
        ASSERT_TRUE(space) << d.name;
        EXPECT_EQ(id, space->GetGlobalResourceID()) << d.name;
    }
    // ASSERT leaves the test on a null pointer, before the next line would dereference it.
    ASSERT_TRUE(manager->GetBlendingColorSpace());
    EXPECT_EQ("DeviceRGB", manager->GetBlendingColorSpace()->GetGlobalResourceID());
}

TEST(DriverColorStartup, WithoutAProfileFolderNoDefaultSpace) {
    VytTest::EnsureLog();
    Lua::LuaVM vm;
    vm.initialize("", "");
    // The table is set by running Lua after start-up, so no file is needed. The profile name leads
    // nowhere, but without profilesDir it is never used.
    ASSERT_EQ(luaL_dostring(vm.getState(), "config = { colors = { cmykProfile = 'missing.icc' } }"), LUA_OK);
    std::shared_ptr<ZRN::ColorManager> manager = ColorProfileSettings::Read(ConfigReader(vm)).CreateColorManager();
    EXPECT_FALSE(manager->GetColorSpace("DefaultCMYK", false));
    // DeviceCMYK is found while DefaultCMYK is not, which shows that the manager works and that
    // only the default space is absent.
    ASSERT_TRUE(manager->GetColorSpace("DeviceCMYK", true));
    EXPECT_EQ("DeviceCMYK", manager->GetColorSpace("DeviceCMYK", true)->GetGlobalResourceID());
}

} // namespace
