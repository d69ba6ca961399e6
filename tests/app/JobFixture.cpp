/*
 * Sets up a working folder for whole-job tests and runs the built program and outside tools in it.
 * SetUp creates the folder, the resources link and the configuration, and has to come first
 * because the other members read and write there. runJob turns a script and its parameters into
 * files and starts the program on them; later steps pick up the results by name through path, log
 * and readPnm. The free functions make small PDF fixtures and find sample files.
 */
#include "JobFixture.h"

#include "pdf/Parsing/ReaderTestSupport.h"

#include <boost/filesystem.hpp>

#include <sstream>

namespace fs = boost::filesystem;

namespace JobFixture {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string corpus(const std::string& name) {
    // canonical resolves the ".." and throws for a missing file, so an absent sample shows up here
    // and not as a failed job.
    return fs::canonical(fs::path(VYT_SOURCE_DIR) / ".." / "shared" / "corpus" / name).string();
}

std::string onePage(const std::string& content, const std::string& extra, const std::string& mediaBox) {
    ReaderTest::FileBuilder file;
    file.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    file.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    // `extra` goes into the page dictionary as it is, so it has to be whole key and value pairs,
    // such as a /Resources entry.
    file.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [" + mediaBox + "] " + extra + " /Contents 4 0 R >>");
    file.StreamObject(4, "", content);
    file.StartXRef(file.Table({0, 1, 2, 3, 4}, "/Size 5 /Root 1 0 R"));
    return file.Bytes();
}

void addGoldAndSilver(ReaderTest::FileBuilder& file) {
    // With /N 1 the tint scales C1 linearly: half of Gold is 0 0.1 0.4 0.
    file.Object(5, "[/Separation /Gold /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] "
                   "/C1 [0 0.2 0.8 0] /N 1 >>]");
    file.Object(6, "[/Separation /Silver /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] "
                   "/C1 [0 0 0 0.4] /N 1 >>]");
    file.Object(7, "[/DeviceN [/Gold /Silver] /DeviceCMYK 8 0 R]");
    // The stack starts as gold, silver and ends as 0, 0.2 gold, 0.8 gold, 0.4 silver. Gold 1 with
    // silver 0.5 gives 0 0.2 0.8 0.2, the sum of the two single inks.
    file.StreamObject(8, "/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1 0 1]",
                      "{ 0.4 mul exch dup 0.2 mul exch 0.8 mul 3 -1 roll 0 4 1 roll }");
}

Image readPnm(const std::string& path) {
    Image image;
    const std::string bytes = ProgramRun::ReadFile(path);
    if (bytes.size() < 2 || bytes[0] != 'P' || (bytes[1] != '5' && bytes[1] != '6'))
        return image;
    image.channels = bytes[1] == '6' ? 3 : 1;
    // The extraction does not skip comment lines: one in the header stops it, leaves the maximum
    // at 0 and so gives an empty image.
    std::istringstream header(bytes.substr(2, 64));
    int maximum = 0;
    header >> image.width >> image.height >> maximum;
    const size_t size = size_t(image.width) * size_t(image.height) * size_t(image.channels);
    if (maximum != 255 || bytes.size() < size)
        return Image();
    // Counting from the end avoids finding where the header stops: a 2 x 2 RGB image is the last
    // 12 bytes. Nothing may follow the pixels in the file.
    image.pixels.assign(bytes.end() - long(size), bytes.end());
    return image;
}

// fails searches for plain text, so brackets and dots in a message are no Lua pattern, and returns
// the message. check raises at level 2 to blame the calling line. The prelude shifts the line
// numbers of the script behind it.
const char* const JobPrelude = R"(
    function fails(call, text)
        local ok, e = pcall(call)
        assert(not ok, "no error where " .. text .. " was expected")
        e = tostring(e)
        assert(e:find(text, 1, true), "expected " .. text .. ", got " .. e)
        return e
    end
    function check(value, expected, what)
        if value ~= expected then
            error((what or "value") .. ": " .. tostring(value) .. " where " .. tostring(expected) .. " was expected", 2)
        end
    end
    function box(b)
        return string.format("%g %g %g %g", b.x, b.y, b.width, b.height)
    end
)";

void Test::SetUp() {
    fs::create_directories(work);
    fs::create_symlink(fs::path(VYT_SOURCE_DIR) / "resources", fs::path(work) / "resources");
    writeConfig();
}

// The configuration is Lua, so the probe for the profiles happens when the program reads it.
// `extra` needs no comma in front.
void Test::writeConfig(const std::string& extra) {
    ProgramRun::WriteFile(path("config.lua"), R"(
        local dir = "/usr/share/color/icc/ghostscript"
        local probe = io.open(dir .. "/default_cmyk.icc", "rb")
        if probe then probe:close() else dir = "" end
        config = { colors = { profilesDir = dir, cmykProfile = "default_cmyk.icc",
                              rgbProfile = "default_rgb.icc", greyProfile = "default_gray.icc" })" +
                                              (extra.empty() ? std::string() : ", " + extra) + R"( }
    )");
}

std::string Test::path(const std::string& name) const { return work + "/" + name; }

bool Test::exists(const std::string& name) const { return fs::exists(path(name)); }

std::string Test::log() const { return ProgramRun::ReadFile(path("VytUtils.log")); }

ProgramRun::RunResult Test::runJob(const std::string& script, const std::string& params,
                                   const std::vector<std::string>& prefix) {
    ProgramRun::WriteFile(path("job.lua"), script);
    ProgramRun::WriteFile(path("params.json"),
                          "{\"lua_file\": \"job.lua\"" + (params.empty() ? "" : ", " + params) + "}");
    // The old log goes first, so that log() afterwards tells of this run alone.
    fs::remove(path("VytUtils.log"));
    std::vector<std::string> args = prefix;
    args.insert(args.end(), {VYT_BINARY_DIR "/app/VytUtils", "--input", "params.json"});
    return ProgramRun::Run(args, work, root);
}

ProgramRun::RunResult Test::tool(const std::vector<std::string>& args) const {
    return ProgramRun::Run(args, work, root);
}

void Test::separate(const std::string& pdf, const std::string& prefix, const std::string& resolution) const {
    ProgramRun::RunResult result = tool({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=tiffsep",
                                         "-r" + resolution, "-sOutputFile=" + prefix + "%d.tif", pdf});
    // A failed ASSERT leaves this function only; the calling test goes on.
    ASSERT_EQ(result.exitCode, 0) << result.err;
}

bool Test::blankPlate(const std::string& name) const {
    if (!fs::exists(path(name)))
        return true;
    // The minimum is on a scale of 0 to 1, so "1" means that every pixel is paper. A failing
    // convert counts as not blank.
    ProgramRun::RunResult minimum = tool({"convert", name, "-format", "%[fx:minima]", "info:"});
    return minimum.exitCode == 0 && minimum.out == "1";
}

std::string Test::differingPixels(const std::string& a, const std::string& b, const std::string& fuzz) const {
    std::vector<std::string> args = {"compare", "-metric", "AE"};
    if (!fuzz.empty())
        args.insert(args.end(), {"-fuzz", fuzz});
    args.insert(args.end(), {a, b, "null:"});
    ProgramRun::RunResult compared = tool(args);
    // compare exits with 0 for equal and 1 for differing images, and only above that for an error.
    // It prints the count on standard error.
    return compared.exitCode <= 1 ? compared.err : "compare failed: " + compared.err;
}

} // namespace JobFixture
