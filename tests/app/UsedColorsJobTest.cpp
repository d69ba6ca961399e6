// getUsedColors in whole jobs, judged by Ghostscript's separations at
// 300 dpi: an ink other than the process inks is listed exactly when its
// Ghostscript plate has a byte below 240, and the pairs are those of the
// Ghostscript plates (ink at 31 or less, grown by the 3 x 3 neighbourhood and
// then a disc of radius 7, never across the page's edge). "rgbhex" is judged
// by transicc.

#include "JobFixture.h"
#include "pdf/Parsing/ReaderTestSupport.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = boost::filesystem;
using ProgramRun::ReadFile;
using ProgramRun::RunResult;
using ProgramRun::WriteFile;

const char* const ProfileDir = "/usr/share/color/icc/ghostscript";

using JobFixture::corpus;

bool isProcessInk(const std::string& name) {
    return name == "Cyan" || name == "Magenta" || name == "Yellow" || name == "Black";
}

// A one-page PDF of 200 x 100 drawing the content, with the spot colours
// Gold (0 0.2 0.8 0), Silver (0 0 0 0.4), Process (1 0 0 0) as
// Separations, /GS a DeviceN of Gold and Silver and /GN one of Gold and None;
// /PG is the pattern space over Gold and /P an uncoloured tiling pattern of
// 10 x 10 squares 20 apart.
std::string fixture(const std::string& content) {
    ReaderTest::FileBuilder file;
    file.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    file.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    file.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R "
                   "/Resources << /ColorSpace << /Gold 5 0 R /Silver 6 0 R /Process 7 0 R /GS 8 0 R /GN 9 0 R "
                   "/PG [/Pattern 5 0 R] >> /Pattern << /P 12 0 R >> >> >>");
    file.StreamObject(4, "", content);
    file.Object(5, "[/Separation /Gold /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] "
                   "/C1 [0 0.2 0.8 0] /N 1 >>]");
    file.Object(6, "[/Separation /Silver /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] "
                   "/C1 [0 0 0 0.4] /N 1 >>]");
    file.Object(7, "[/Separation /Process /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] "
                   "/C1 [1 0 0 0] /N 1 >>]");
    file.Object(8, "[/DeviceN [/Gold /Silver] /DeviceCMYK 10 0 R]");
    file.Object(9, "[/DeviceN [/Gold /None] /DeviceCMYK 11 0 R]");
    file.StreamObject(10, "/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1 0 1]",
                      "{ 0.4 mul exch dup 0.2 mul exch 0.8 mul 3 -1 roll 0 4 1 roll }");
    file.StreamObject(11, "/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1 0 1]",
                      "{ pop dup 0.2 mul exch 0.8 mul 0 exch 0 }");
    file.StreamObject(12, "/PatternType 1 /PaintType 2 /TilingType 1 /BBox [0 0 20 20] /XStep 20 /YStep 20 "
                          "/Resources << >>",
                      "0 0 10 10 re f");
    file.StartXRef(file.Table({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, "/Size 13 /Root 1 0 R"));
    return file.Bytes();
}

// One Ghostscript plate: 0 full ink, 255 paper.
struct Plate {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> bytes;
};

// An ink map grown as the pairs are found: 0 none, 1 ink, 2 near.
using InkMap = std::vector<unsigned char>;

// Marks every pixel within the disc of squared radius r2 of an ink pixel,
// a run of ink at a time, inside the map.
void growMap(InkMap& map, int width, int height, int radius, int r2) {
    InkMap grown = map;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width;) {
            if (map[static_cast<size_t>(y) * width + x] != 1) {
                ++x;
                continue;
            }
            int end = x;
            while (end < width && map[static_cast<size_t>(y) * width + end] == 1)
                ++end;
            for (int dy = -radius; dy <= radius; ++dy) {
                const int row = y + dy;
                if (row < 0 || row >= height)
                    continue;
                const int half = static_cast<int>(std::floor(std::sqrt(static_cast<double>(r2 - dy * dy))));
                for (int nx = std::max(0, x - half); nx < std::min(width, end + half); ++nx)
                    if (grown[static_cast<size_t>(row) * width + nx] == 0)
                        grown[static_cast<size_t>(row) * width + nx] = 2;
            }
            x = end;
        }
    }
    map.swap(grown);
}

bool meet(const InkMap& a, const InkMap& b, bool inkOnly) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (inkOnly ? (a[i] == 1 && b[i] == 1) : (a[i] && b[i]))
            return true;
    return false;
}

// What Ghostscript's plates say: used inks (byte order) and the pairs.
struct Judgement {
    std::set<std::string> inks;
    bool processInk = false;
    std::set<std::string> processInks;
    std::string overprint;
    std::string trapping;
    std::string registration;
};

// One getUsedColors per case, each on a fixture of its own, judged by
// Ghostscript's plates of the fixture in the region; then the mode, the
// listed names (the process entry as "*Process") and the pair keys.
struct Case {
    const char* label;
    std::string content;
    const char* region; // Lua table
    double x, y, w, h;
    const char* mode;
    const char* spots;
    const char* keys;
};

class UsedColorsJobTest : public JobFixture::Test {
protected:
    RunResult runJob(const std::string& script) { return JobFixture::Test::runJob(prelude + script); }

    // Ghostscript's plates of the first page at 300 dpi, by ink name, read
    // by one ImageMagick run.
    std::map<std::string, Plate> separate(const std::string& pdf, const std::string& prefix) const {
        std::map<std::string, Plate> plates;
        RunResult result = tool({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=tiffsep", "-r300",
                                 "-dFirstPage=1", "-dLastPage=1", "-sOutputFile=" + prefix + "%d.tif", pdf});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        const std::string start = prefix + "1(";
        std::vector<std::string> inks;
        std::vector<std::string> convert = {"convert"};
        for (fs::directory_iterator it(work), end; it != end; ++it) {
            const std::string name = it->path().filename().string();
            if (name.compare(0, start.size(), start) != 0 || name.size() < start.size() + 5)
                continue;
            inks.push_back(name.substr(start.size(), name.size() - start.size() - 5));
            convert.push_back(name);
        }
        if (inks.empty())
            return plates;
        // The composite has the page's size in pixels.
        RunResult size = tool({"identify", "-format", "%w %h", prefix + "1.tif"});
        convert.insert(convert.end(), {"-depth", "8", "+adjoin", "gray:" + prefix + "-plate%d.gray"});
        EXPECT_EQ(tool(convert).exitCode, 0);
        for (size_t i = 0; i < inks.size(); ++i) {
            Plate plate;
            std::istringstream(size.out) >> plate.width >> plate.height;
            const std::string raw = path(prefix + "-plate" + std::to_string(i) + ".gray");
            const std::string bytes = ReadFile(raw);
            plate.bytes.assign(bytes.begin(), bytes.end());
            EXPECT_EQ(plate.bytes.size(), static_cast<size_t>(plate.width) * plate.height) << inks[i];
            plates[inks[i]] = plate;
            fs::remove(raw);
            fs::remove(path(start + inks[i] + ").tif"));
        }
        fs::remove(path(prefix + "1.tif"));
        return plates;
    }

    // The judgement over the plates' pixels in the region {x, y, w, h} in
    // points from the lower-left corner (all of the page when w is 0).
    static Judgement judge(const std::map<std::string, Plate>& plates, bool pairs, double rx = 0, double ry = 0,
                           double rw = 0, double rh = 0) {
        Judgement judgement;
        std::map<std::string, InkMap> maps;
        int width = 0;
        int height = 0;
        for (const auto& entry : plates) {
            const Plate& plate = entry.second;
            int x0 = 0, y0 = 0, x1 = plate.width, y1 = plate.height;
            if (rw > 0) {
                const double scale = 300.0 / 72.0;
                x0 = std::max(0, static_cast<int>(std::lround(rx * scale)));
                x1 = std::min(plate.width, static_cast<int>(std::lround((rx + rw) * scale)));
                y0 = std::max(0, plate.height - static_cast<int>(std::lround((ry + rh) * scale)));
                y1 = std::min(plate.height, plate.height - static_cast<int>(std::lround(ry * scale)));
            }
            width = std::max(0, x1 - x0);
            height = std::max(0, y1 - y0);
            bool inked = false;
            InkMap map(static_cast<size_t>(width) * height, 0);
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const unsigned char byte = plate.bytes[static_cast<size_t>(y) * plate.width + x];
                    inked = inked || byte < 240;
                    map[static_cast<size_t>(y - y0) * width + (x - x0)] = byte <= 31;
                }
            if (!inked)
                continue;
            if (isProcessInk(entry.first)) {
                judgement.processInk = true;
                judgement.processInks.insert(entry.first);
                continue;
            }
            judgement.inks.insert(entry.first);
            maps[entry.first] = std::move(map);
        }
        if (!pairs || maps.size() < 2)
            return judgement;
        std::vector<std::string> names;
        for (const auto& entry : maps)
            names.push_back(entry.first);
        std::set<std::pair<std::string, std::string>> over, trap;
        auto each = [&](const std::function<void(const std::string&, const std::string&)>& visit) {
            for (size_t a = 0; a < names.size(); ++a)
                for (size_t b = a + 1; b < names.size(); ++b)
                    visit(names[a], names[b]);
        };
        each([&](const std::string& a, const std::string& b) {
            if (meet(maps[a], maps[b], true)) {
                over.insert({a, b});
                judgement.overprint += a + "+" + b + ";";
            }
        });
        for (auto& entry : maps)
            growMap(entry.second, width, height, 1, 2);
        each([&](const std::string& a, const std::string& b) {
            if (over.count({a, b}) || meet(maps[a], maps[b], false)) {
                trap.insert({a, b});
                judgement.trapping += a + "+" + b + ";";
            }
        });
        for (auto& entry : maps)
            growMap(entry.second, width, height, 7, 49);
        each([&](const std::string& a, const std::string& b) {
            if (trap.count({a, b}) || meet(maps[a], maps[b], false))
                judgement.registration += a + "+" + b + ";";
        });
        return judgement;
    }

    // Our answer, as the job printed it for one label: "mode", "spots" (byte
    // order, the process entry as "*Process"), "overprint", "trapping",
    // "registration" (pairs in byte order, ";"-ended), "colors" (rgbhex and
    // c m y k per spot).
    std::map<std::string, std::string> answer(const std::string& out, const std::string& label) const {
        std::map<std::string, std::string> fields;
        std::istringstream lines(out);
        std::string line;
        const std::string start = label + "\t";
        while (std::getline(lines, line)) {
            if (line.compare(0, start.size(), start) != 0)
                continue;
            const std::string rest = line.substr(start.size());
            const size_t tab = rest.find('\t');
            fields[rest.substr(0, tab)] = tab == std::string::npos ? "" : rest.substr(tab + 1);
        }
        return fields;
    }

    // Sorts "A+B;" entries so that both sides list pairs the same way.
    static std::string sortedPairs(const std::string& pairs) {
        std::vector<std::string> parts;
        std::istringstream in(pairs);
        std::string part;
        while (std::getline(in, part, ';'))
            if (!part.empty())
                parts.push_back(part + ";");
        std::sort(parts.begin(), parts.end());
        std::string joined;
        for (const std::string& p : parts)
            joined += p;
        return joined;
    }

    // Our spots without process names and without the process entry.
    static std::set<std::string> spotSet(const std::string& spots, bool& process, std::set<std::string>& processNames) {
        std::set<std::string> names;
        std::istringstream in(spots);
        std::string name;
        process = false;
        while (std::getline(in, name, ';')) {
            if (name == "*Process")
                process = true;
            else if (isProcessInk(name))
                processNames.insert(name);
            else if (!name.empty())
                names.insert(name);
        }
        return names;
    }

    // Our answer against Ghostscript's plates.
    void expectAgreement(const std::map<std::string, std::string>& ours, const Judgement& theirs, bool pairs) {
        bool process = false;
        std::set<std::string> processNames;
        EXPECT_EQ(spotSet(ours.at("spots"), process, processNames), theirs.inks) << ours.at("spots");
        if (process)
            EXPECT_TRUE(theirs.processInk) << "Process listed, Ghostscript's process plates are blank";
        for (const std::string& name : processNames)
            EXPECT_TRUE(theirs.processInks.count(name)) << name << " listed, its Ghostscript plate is blank";
        if (!pairs)
            return;
        auto spotPairs = [](const std::string& list) {
            std::string kept;
            std::istringstream in(list);
            std::string pair;
            while (std::getline(in, pair, ';')) {
                const size_t plus = pair.find('+');
                if (plus != std::string::npos && !isProcessInk(pair.substr(0, plus)) &&
                    !isProcessInk(pair.substr(plus + 1)))
                    kept += pair + ";";
            }
            return sortedPairs(kept);
        };
        EXPECT_EQ(spotPairs(ours.at("overprint")), sortedPairs(theirs.overprint));
        EXPECT_EQ(spotPairs(ours.at("trapping")), sortedPairs(theirs.trapping));
        EXPECT_EQ(spotPairs(ours.at("registration")), sortedPairs(theirs.registration));
    }

    // "rgbhex" of each spot with c, m, y, k against transicc's default CMYK
    // to default RGB, relative colorimetric, within 2/255 per channel.
    void expectColoursAsTransicc(const std::string& colors) {
        if (!fs::exists(std::string(ProfileDir) + "/default_cmyk.icc"))
            return;
        std::istringstream in(colors);
        std::string entry;
        while (std::getline(in, entry, ';')) {
            std::istringstream fields(entry);
            std::string hex;
            double c = -1, m = -1, y = -1, k = -1;
            fields >> hex >> c >> m >> y >> k;
            if (hex.empty() || k < 0)
                continue;
            SCOPED_TRACE(entry);
            std::ostringstream values;
            values << c * 100 << " " << m * 100 << " " << y * 100 << " " << k * 100 << "\n";
            WriteFile(path("cmyk.txt"), values.str());
            RunResult converted =
                tool({"sh", "-c",
                      std::string("transicc -t1 -n -i") + ProfileDir + "/default_cmyk.icc -o" + ProfileDir +
                          "/default_rgb.icc < cmyk.txt"});
            ASSERT_EQ(converted.exitCode, 0) << converted.err;
            std::istringstream numbers(converted.out.substr(converted.out.rfind("\n", converted.out.size() - 2) + 1));
            ASSERT_EQ(hex.size(), 6u);
            for (int channel = 0; channel < 3; ++channel) {
                double theirs = -1;
                numbers >> theirs;
                const long ours = std::strtol(hex.substr(2 * channel, 2).c_str(), nullptr, 16);
                EXPECT_NEAR(static_cast<double>(ours), theirs, 2.0) << "channel " << channel;
            }
        }
    }

    void checkCases(const std::vector<Case>& cases) {
        std::string script;
        for (size_t i = 0; i < cases.size(); ++i) {
            const std::string file = "fixture" + std::to_string(i) + ".pdf";
            WriteFile(path(file), fixture(cases[i].content + "\n"));
            script += "do local d = zrn.Document() d:load('" + file + "') report('" + cases[i].label +
                      "', d:getPage(0):getUsedColors(" + cases[i].region + ")) end\n";
        }
        RunResult result = runJob(script);
        ASSERT_EQ(result.exitCode, 0) << result.err << log();
        for (size_t i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(c.label);
            const std::map<std::string, std::string> ours = answer(result.out, c.label);
            ASSERT_EQ(ours.count("spots"), 1u) << result.out;
            EXPECT_EQ(ours.at("mode"), c.mode);
            EXPECT_EQ(ours.at("spots"), c.spots);
            EXPECT_EQ(ours.at("keys"), c.keys);
            const std::map<std::string, Plate> plates = separate("fixture" + std::to_string(i) + ".pdf", "gs");
            expectAgreement(ours, judge(plates, true, c.x, c.y, c.w, c.h), true);
            expectColoursAsTransicc(ours.at("colors"));
        }
    }

    const std::string prelude = R"(
        function fails(call, text)
            local ok, e = pcall(call)
            assert(not ok, "no error where " .. text .. " was expected")
            e = tostring(e)
            assert(e:find(text, 1, true), "expected " .. text .. ", got " .. e)
        end
        function pairs_of(list)
            local text = ""
            for _, p in ipairs(list or {}) do text = text .. p.color1 .. "+" .. p.color2 .. ";" end
            return text
        end
        function report(label, used)
            print(label .. "\tmode\t" .. used.color_mode)
            local spots, colors = "", ""
            for _, e in ipairs(used.spot_colors) do
                if e.rgbhex == nil then spots = spots .. "*" .. e.name .. ";"
                else
                    spots = spots .. e.name .. ";"
                    colors = colors .. e.rgbhex
                    if e.k ~= nil then colors = colors .. string.format(" %.4f %.4f %.4f %.4f", e.c, e.m, e.y, e.k) end
                    colors = colors .. ";"
                end
            end
            print(label .. "\tspots\t" .. spots)
            print(label .. "\tcolors\t" .. colors)
            print(label .. "\toverprint\t" .. pairs_of(used.overprint_pairs))
            print(label .. "\ttrapping\t" .. pairs_of(used.trapping_pairs))
            print(label .. "\tregistration\t" .. pairs_of(used.registration_pairs))
            local keys = ""
            for _, key in ipairs({"overprint_pairs", "registration_pairs", "trapping_pairs"}) do
                if used[key] ~= nil then keys = keys .. key .. ";" end
            end
            print(label .. "\tkeys\t" .. keys)
        end
    )";
};

TEST_F(UsedColorsJobTest, PairsOfFixturesAgreeWithGhostscriptsPlates) {
    checkCases({
        {"overlapping", "/GS cs 1 1 scn 20 20 60 60 re f", "{}", 0, 0, 0, 0, "5", "Gold;Silver;",
         "overprint_pairs;registration_pairs;trapping_pairs;"},
        {"touching", "/Gold cs 1 scn 20 20 40 60 re f /Silver cs 1 scn 60 20 40 60 re f", "{}", 0, 0, 0, 0, "5",
         "Gold;Silver;", "registration_pairs;trapping_pairs;"},
        // 6 pixels of paper between them at 300 dpi.
        {"apart", "/Gold cs 1 scn 20 20 40 60 re f /Silver cs 1 scn 61.44 20 40 60 re f", "{}", 0, 0, 0, 0, "5",
         "Gold;Silver;", "registration_pairs;"},
        {"distant", "/Gold cs 1 scn 20 20 20 60 re f /Silver cs 1 scn 150 20 30 60 re f", "{}", 0, 0, 0, 0, "5",
         "Gold;Silver;", ""},
        {"edges", "/Gold cs 1 scn 0 0 10 100 re f /Silver cs 1 scn 190 0 10 100 re f", "{}", 0, 0, 0, 0, "5",
         "Gold;Silver;", ""},
    });
}

TEST_F(UsedColorsJobTest, InksOfFixturesAgreeWithGhostscriptsPlates) {
    checkCases({
        // A 5 % tint leaves every plate byte at 240 or more.
        {"faint", "/Gold cs 0.05 scn 20 20 40 60 re f /Silver cs 1 scn 100 20 40 60 re f", "{}", 0, 0, 0, 0, "4",
         "Silver;", ""},
        {"process spot", "/Process cs 1 scn 20 20 40 60 re f 0 1 1 0 k 100 20 40 60 re f", "{}", 0, 0, 0, 0, "1",
         "Process;*Process;", ""},
        {"none", "/GN cs 1 1 scn 20 20 40 60 re f", "{}", 0, 0, 0, 0, "5", "Gold;", ""},
        {"cmyk only", "0 1 1 0 k 20 20 40 60 re f", "{}", 0, 0, 0, 0, "1", "*Process;", ""},
        // The pattern paints in the Gold its components give.
        {"uncoloured pattern", "/PG cs 1 /P scn 20 20 60 60 re f", "{}", 0, 0, 0, 0, "5", "Gold;", ""},
    });
}

TEST_F(UsedColorsJobTest, RegionsOfFixturesAgreeWithGhostscriptsPlates) {
    checkCases({
        {"region round one ink",
         "/Gold cs 1 scn 20 20 40 60 re f /Silver cs 1 scn 60 20 40 60 re f 0 1 1 0 k 150 20 20 20 re f",
         "{x = 10, y = 10, width = 45, height = 80}", 10, 10, 45, 80, "4", "Gold;", ""},
        {"region outside", "/Gold cs 1 scn 20 20 40 60 re f 0 1 1 0 k 150 20 20 20 re f",
         "{x = 300, y = 0, width = 50, height = 50}", 300, 0, 50, 50, "4", "", ""},
    });
}

// The spot files of the corpus, page 1: the inks Ghostscript separates with
// ink are the ones listed, and the pairs are Ghostscript's (not on the
// tritone file, whose inks overprint: its plates do not knock out). One
// file always, all of them with VYT_SLOW_TESTS set (each letter page is
// rendered once per ink at 300 dpi on both sides).
TEST_F(UsedColorsJobTest, SpotFilesAgreeWithGhostscriptsPlates) {
    struct File {
        const char* file;
        bool pairs;
        // Whether Ghostscript separates the file's inks as such.
        bool inks = true;
    };
    std::vector<File> cases = {{"spot/gs__duotone.pdf", true}};
    const std::vector<File> more = {
        {"spot/gs__named_colors.pdf", true},
        {"spot/gs__ghostscriptR_stack_RGBclr_CS6.pdf", true},
        {"spot/gs__spots2.pdf", true},
        {"spot/gs__tritone.pdf", false},
        {"spot/pdfium__bug_452455.pdf", true},
        {"spot/verapdf__veraPDF_test_suite_6-2-4-4-t01-pass-a.pdf", true},
        {"spot/verapdf__veraPDF_test_suite_6-2-4-4-t01-pass-b.pdf", true},
        {"spot/verapdf__veraPDF_test_suite_6-2-4-4-t01-pass-c.pdf", true},
        // Its DeviceN names inks that its Colorants dictionary lacks:
        // Ghostscript paints them through the alternate, on process plates.
        {"spot/verapdf__veraPDF_test_suite_6-2-4-4-t02-fail-a.pdf", false, false},
        {"spot/verapdf__veraPDF_test_suite_6-2-4-4-t02-pass-a.pdf", true},
        {"spot/verapdf__veraPDF_test_suite_6-2-4-4-t03-pass-a.pdf", true},
    };
    if (std::getenv("VYT_SLOW_TESTS"))
        cases.insert(cases.end(), more.begin(), more.end());
    std::string script;
    for (const auto& c : cases)
        script += std::string("do local d = zrn.Document() if pcall(d.load, d, '") + corpus(c.file) +
                  "') then report('" + c.file + "', d:getPage(0):getUsedColors({})) end end\n";
    RunResult result = runJob(script);
    ASSERT_EQ(result.exitCode, 0) << result.err << log();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::map<std::string, std::string> ours = answer(result.out, c.file);
        // A file that does not load has nothing to list.
        if (!ours.count("spots"))
            continue;
        if (c.inks)
            expectAgreement(ours, judge(separate(corpus(c.file), "gs"), c.pairs), c.pairs);
        expectColoursAsTransicc(ours.at("colors"));
    }
}

TEST_F(UsedColorsJobTest, BadRegionsAndPagesFailTheJob) {
    WriteFile(path("gold.pdf"), fixture("/Gold cs 1 scn 20 20 40 60 re f\n"));
    const struct {
        const char* call;
        const char* message;
    } cases[] = {
        {"page:getUsedColors({x = 10})", "Unknown key: y in y"},
        {"page:getUsedColors('0 0 10 10')", "Not a table"},
        {"d:getPage(7):getUsedColors({})", "Null page"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        RunResult result = runJob(std::string("local d = zrn.Document() d:load('gold.pdf') local page = d:getPage(0) ") +
                                  c.call + "\nprint('not reached')\n");
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out.find("not reached"), std::string::npos);
        EXPECT_NE(log().find(c.message), std::string::npos) << log();
    }
}

} // namespace
