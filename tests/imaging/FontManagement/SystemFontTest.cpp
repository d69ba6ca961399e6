/*
 * Checks what a system font reports about itself against outside references: fontconfig's
 * fc-query, the tables as fontTools lists them, and fixed numbers. A test finds an installed font,
 * opens it through Open, and usually sets a size before asking for metrics or outlines, since
 * opening reads the facts while the FreeType face comes later, with SetSize or LoadFace. Tests
 * whose font or tool is absent skip rather than fail. The refusal tests share the process log and
 * compare the text of the thrown exceptions.
 */
#include "FontTestSupport.h"

#include "common/Exception.h"
#include "imaging/Objects/Text/IPathAccumulator.h"

#include <gtest/gtest.h>

#include <limits>

#include <cstdio>
#include <fstream>
#include <map>
#include <regex>

using namespace ZRN;
using VytTest::TestSystemFont;

namespace {

const char* const kDejaVuSans = "truetype/dejavu/DejaVuSans.ttf";
const char* const kNimbusSansOtf = "opentype/urw-base35/NimbusSans-Regular.otf";
const char* const kNimbusSansT1 = "type1/urw-base35/NimbusSans-Regular.t1";

// The flag, not an empty string, decides whether a metrics name is passed on. With withMetrics set
// and metrics left empty the list has two entries, the second an empty name, which
// TypeOneWithoutMetricsStillLoads depends on; without the flag the list holds the font alone.
std::shared_ptr<TestSystemFont> Open(const std::string& path, const std::string& metrics = "", bool withMetrics = false) {
    std::vector<std::string> files{path};
    if (withMetrics)
        files.push_back(metrics);
    return TestSystemFont::Open(files);
}

// Cuts exactly three characters, so the path has to end in an extension like ".t1":
// "NimbusSans-Regular.t1" becomes "NimbusSans-Regular.afm".
std::string Afm(const std::string& t1) {
    return t1.substr(0, t1.size() - 3) + ".afm";
}

// The first values of the named fields as `ttx` lists the font's tables.
std::map<std::string, float> TtxValues(const std::string& path, const std::string& tables) {
    std::string xml = VytTest::CommandOutput("/usr/bin/python3 -m fontTools.ttx -q " + tables + " -o - '" + path + "'");
    std::map<std::string, float> values;
    // Matches self-closing elements whose sole attribute is a plain decimal value. Hexadecimal
    // values and elements with several attributes, such as the glyph widths in hmtx, fall through
    // and need their own search.
    std::regex field("<(\\w+) value=\"(-?[0-9.]+)\"/>");
    // emplace leaves a name that is already present alone, so a field that occurs in two of the
    // dumped tables keeps its value from the table listed first.
    for (std::sregex_iterator it(xml.begin(), xml.end(), field), end; it != end; ++it)
        values.emplace((*it)[1].str(), std::stof((*it)[2].str()));
    return values;
}

// Keeps the order of the path calls apart from their coordinates. Coordinates go into one flat
// list in x, y pairs, control points included, so an even index is an x and the next one its y;
// Begin and Close leave no coordinates behind.
struct Recorder : IPathAccumulator {
    void Begin() override { calls.push_back("Begin"); }
    void MoveTo(float x, float y) override { add("MoveTo", {x, y}); }
    void LineTo(float x, float y) override { add("LineTo", {x, y}); }
    void QuadraticTo(float cx, float cy, float x, float y) override { add("QuadraticTo", {cx, cy, x, y}); }
    void CubicTo(float a, float b, float c, float d, float x, float y) override { add("CubicTo", {a, b, c, d, x, y}); }
    void Close() override { calls.push_back("Close"); }
    void add(const char* call, std::vector<float> values) {
        calls.push_back(call);
        points.insert(points.end(), values.begin(), values.end());
    }
    size_t Count(const std::string& call) const { return std::count(calls.begin(), calls.end(), call); }
    std::vector<std::string> calls;
    std::vector<float> points;
};

} // namespace

// Takes fontconfig as the reference for name, family, kind and style, so the expectations are
// computed from its answer for each installed font instead of being written down here.
TEST(SystemFont, FactsAgreeWithFontconfig) {
    if (VytTest::CommandOutput("command -v fc-query").empty())
        GTEST_SKIP() << "fc-query (fontconfig) is not installed";
    const char* const fonts[] = {
        "truetype/dejavu/DejaVuSans.ttf",          "truetype/dejavu/DejaVuSans-Bold.ttf",
        "truetype/dejavu/DejaVuSans-Oblique.ttf",  "truetype/dejavu/DejaVuSans-BoldOblique.ttf",
        "truetype/dejavu/DejaVuSans-ExtraLight.ttf", "truetype/liberation2/LiberationSans-Regular.ttf",
        "truetype/liberation2/LiberationSans-BoldItalic.ttf", "opentype/urw-base35/NimbusSans-Regular.otf",
        "opentype/urw-base35/NimbusSans-BoldItalic.otf", "opentype/urw-base35/NimbusMonoPS-Regular.otf",
        "opentype/urw-base35/URWGothic-DemiOblique.otf", "type1/urw-base35/NimbusSans-Regular.t1",
        "type1/urw-base35/NimbusSans-Italic.t1"};
    // Counts the fonts that were really compared. One missing package just shortens the run, but
    // with none present the test must report a skip, or it would pass without having checked
    // anything.
    int tested = 0;
    for (const char* relative : fonts) {
        std::string path = VytTest::InstalledFont(relative);
        if (path.empty())
            continue;
        ++tested;
        // name|family|format|style|weight|slant
        std::string line = VytTest::CommandOutput(
            "fc-query -f '%{postscriptname}|%{family[0]}|%{fontformat}|%{style[0]}|%{weight}|%{slant}' '" + path + "'");
        std::vector<std::string> fields;
        std::stringstream split(line);
        // getline yields no field after a final separator, so an empty slant would leave five
        // fields. The assertion below stops the test then, before fields[5] is read.
        for (std::string field; std::getline(split, field, '|');)
            fields.push_back(field);
        ASSERT_EQ(fields.size(), 6u) << line;

        auto font = Open(path);
        SCOPED_TRACE(relative);
        EXPECT_EQ(font->GetName(), fields[0]);
        EXPECT_EQ(font->GetFamilyName(), fields[1]);
        // Fontconfig's format word gives both the type number and the subtype name. CFF and Type 1
        // share the subtype "Type1" and differ in the number alone, 3 against 1, so both have to
        // be checked.
        const std::map<std::string, std::pair<int32_t, std::string>> kinds = {
            {"TrueType", {2, "TrueType"}}, {"CFF", {3, "Type1"}}, {"Type 1", {1, "Type1"}}};
        ASSERT_TRUE(kinds.count(fields[2])) << fields[2];
        EXPECT_EQ(font->GetType(), kinds.at(fields[2]).first);
        EXPECT_EQ(font->GetSubtypeName(), kinds.at(fields[2]).second);
        EXPECT_FALSE(font->IsComposite());
        EXPECT_TRUE(font->HasGlyphNames());

        // Style words decide; without one, the weight and slant do.
        std::string style = fields[3];
        std::transform(style.begin(), style.end(), style.begin(), ::tolower);
        // The word "bold" settles it. Otherwise a weight of 200 or more counts as bold unless the
        // style says "regular": "Black" at 210 is bold, "Regular" at 210 is not.
        bool bold = style.find("bold") != std::string::npos ||
                    (style.find("regular") == std::string::npos && std::stoi(fields[4]) >= 200);
        // Either word is enough, and so is a slant above 0; unlike the weight rule, "regular" does
        // not veto the number.
        bool italic = style.find("italic") != std::string::npos || style.find("oblique") != std::string::npos ||
                      std::stoi(fields[5]) > 0;
        EXPECT_EQ(font->IsBold(), bold) << fields[3];
        EXPECT_EQ(font->IsItalic(), italic) << fields[3];
    }
    if (tested == 0)
        GTEST_SKIP() << "none of the Debian font packages is installed";
}

// The copy differs from the font in FactsAgreeWithFontconfig by its lost glyph names, and that
// turns a simple TrueType font into a composite one. It is composite without being CID-keyed, so
// the two questions must not be treated as one.
TEST(SystemFont, TrueTypeWithoutGlyphNamesIsComposite) {
    VYT_FONT_OR_SKIP(dejaVu, kDejaVuSans);
    std::string copy = VytTest::FontWithoutGlyphNames(dejaVu);
    if (copy.empty())
        GTEST_SKIP() << "fontTools (python3-fonttools) is needed to make the fixture";
    auto font = Open(copy);
    EXPECT_EQ(font->GetName(), "DejaVuSans");
    EXPECT_EQ(font->GetType(), FontTypeCIDTrueType);
    EXPECT_EQ(font->GetSubtypeName(), "CIDTrueType");
    EXPECT_FALSE(font->IsCIDKeyed());
    EXPECT_FALSE(font->HasGlyphNames());
    EXPECT_TRUE(font->IsComposite());
}

TEST(SystemFont, MetricsAtTenPointsFollowTheFontTables) {
    if (!VytTest::HaveFontTools())
        GTEST_SKIP() << "fontTools (python3-fonttools) is needed to read the reference tables";
    VYT_FONT_OR_SKIP(dejaVu, kDejaVuSans);
    VYT_FONT_OR_SKIP(nimbus, kNimbusSansOtf);
    const float s = 10;
    // Rounding of the face's scaled values (26.6 pixels) is within 1/64 point.
    const float near = 0.02f;

    {
        SCOPED_TRACE("DejaVu Sans, 2048 units: height rule");
        auto t = TtxValues(dejaVu, "-t head -t hhea -t post");
        // Indexing the map gives 0 for a field that was not found. The check of u right below
        // therefore also protects the divisions by it.
        float u = t["unitsPerEm"], a = t["ascent"], d = t["descent"], gap = t["lineGap"];
        ASSERT_EQ(u, 2048.0f);
        auto font = Open(dejaVu);
        font->SetSize(s);
        // The descent is negative, so subtracting it adds. With a = 1900, d = -500 and gap = 100,
        // h is 2500; at 10 points the ascent is (2500 - 500) * 10 / 2048 = 9.77, which shows that
        // the table's gap is counted into the ascent.
        float h = a - d + gap;
        EXPECT_NEAR(font->GetAscent(), (h + d) * s / u, 1e-4);
        EXPECT_NEAR(font->GetDescent(), d * s / u, 1e-4);
        EXPECT_NEAR(font->GetLineHeight(), h * s / u, 1e-4);
        // The font's line gap is what the ascent and descent take beyond one em, not the table's
        // lineGap; that one comes back as the external leading on the next line.
        EXPECT_NEAR(font->GetLineGap(), (a - d - u) * s / u, 1e-4);
        EXPECT_NEAR(font->GetExternalLeading(), gap * s / u, 1e-4);
        EXPECT_EQ(font->GetItalicAngle(), 0.0f);
        // FreeType gives the middle of the underline, not its top.
        float thickness = t["underlineThickness"];
        EXPECT_NEAR(font->GetUnderlinePosition(), (t["underlinePosition"] - thickness / 2) * s / u, near);
        EXPECT_NEAR(font->GetUnderlineThickness(), thickness * s / u, near);
        // The box is in thousandths of an em whatever size is set: an xMax of 2048 units would
        // come out as 1000, not as 10 points.
        Rect box = font->GetFontBBox();
        EXPECT_NEAR(box.x0, t["xMin"] * 1000 / u, 1e-3);
        EXPECT_NEAR(box.y0, t["yMin"] * 1000 / u, 1e-3);
        EXPECT_NEAR(box.x1, t["xMax"] * 1000 / u, 1e-3);
        EXPECT_NEAR(box.y1, t["yMax"] * 1000 / u, 1e-3);

        // Widths sit in an attribute of their own, which TtxValues does not match, so the line for
        // the glyph named A is picked out of the dump and its width read from there.
        auto widths = VytTest::CommandOutput("/usr/bin/python3 -m fontTools.ttx -q -t hmtx -o - '" + dejaVu +
                                             "' | grep 'name=\"A\"'");
        std::smatch width;
        ASSERT_TRUE(std::regex_search(widths, width, std::regex("width=\"([0-9]+)\""))) << widths;
        EXPECT_NEAR(font->GetCharWidth(u'A'), std::stof(width[1].str()) * s / u, 1e-4);
    }
    {
        SCOPED_TRACE("Nimbus Sans OpenType, 1000 units: bounding-box rule");
        // Here the height comes from the font's bounding box and not from hhea. With yMax = 900
        // and yMin = -300 the results at 10 points would be ascent 9, descent -3, line height 12
        // and a line gap of 12 - 10 = 2, with no external leading.
        auto t = TtxValues(nimbus, "-t head -t hhea");
        ASSERT_EQ(t["unitsPerEm"], 1000.0f);
        auto font = Open(nimbus);
        font->SetSize(s);
        EXPECT_NEAR(font->GetAscent(), t["yMax"] * s / 1000, 1e-4);
        EXPECT_NEAR(font->GetDescent(), t["yMin"] * s / 1000, 1e-4);
        EXPECT_NEAR(font->GetLineHeight(), (t["yMax"] - t["yMin"]) * s / 1000, 1e-4);
        EXPECT_NEAR(font->GetLineGap(), (t["yMax"] - t["yMin"] - 1000) * s / 1000, 1e-4);
        EXPECT_EQ(font->GetExternalLeading(), 0.0f);
    }
}

// No size is set here, so the angle has to be available from opening the file alone. Negative
// angles lean to the right, and the upright font must give exactly 0.
TEST(SystemFont, ItalicAngles) {
    struct Case {
        const char* relative;
        float angle;
    };
    // A 16.16 post-table angle and a Type 1 angle in whole degrees.
    const Case cases[] = {{"truetype/dejavu/DejaVuSans-Oblique.ttf", -11.0f},
                          {"opentype/urw-base35/NimbusSans-Italic.otf", -12.0f},
                          {"type1/urw-base35/NimbusSans-Italic.t1", -12.0f},
                          {"truetype/dejavu/DejaVuSans.ttf", 0.0f}};
    int tested = 0;
    for (const Case& c : cases) {
        std::string path = VytTest::InstalledFont(c.relative);
        if (path.empty())
            continue;
        ++tested;
        auto font = Open(path);
        EXPECT_FLOAT_EQ(font->GetItalicAngle(), c.angle) << c.relative;
    }
    if (tested == 0)
        GTEST_SKIP() << "none of the Debian font packages is installed";
}

// The flag is set before the size, and this is the order the test covers. Ascent and descent
// together must fill the fixed line height of 11.95 with nothing left over, and the descent keeps
// its negative sign.
TEST(SystemFont, FixedLineSpacingRule) {
    VYT_FONT_OR_SKIP(dejaVu, kDejaVuSans);
    auto font = Open(dejaVu);
    font->SetFixedLineSpacing(true);
    font->SetSize(10);
    EXPECT_FLOAT_EQ(font->GetLineHeight(), 11.95f);
    EXPECT_NEAR(font->GetAscent() - font->GetDescent(), 11.95f, 1e-5);
    EXPECT_LT(font->GetDescent(), 0.0f);
}

TEST(SystemFont, SizesAreCheckedAndSet) {
    VYT_FONT_OR_SKIP(dejaVu, kDejaVuSans);
    VytTest::EnsureLog();
    auto font = Open(dejaVu);
    // Opening reads the font's facts without keeping a face; the pointer is non-null after a
    // successful SetSize further down.
    EXPECT_EQ(font->GetFace(), nullptr);
    for (float bad : {0.0f, -2.0f}) {
        try {
            font->SetSize(bad);
            ADD_FAILURE() << "size " << bad << " accepted";
        } catch (const CommonUtils::Exception& e) {
            // rfind with position 0 looks at the start of the message and nowhere else, so this is
            // a prefix test; the text after the prefix is left open.
            EXPECT_EQ(e.getMessageUtf8().rfind("Invalid font size ", 0), 0u) << e.getMessageUtf8();
        }
    }
    // Both refusals must leave the size at its starting value of 0 instead of storing the bad
    // number.
    EXPECT_EQ(font->GetSize(), 0.0f);
    font->SetSize(10);
    float width10 = font->GetCharWidth(u'W');
    font->SetSize(20);
    EXPECT_EQ(font->GetSize(), 20.0f);
    EXPECT_FLOAT_EQ(font->GetCharWidth(u'W'), 2 * width10);
    ASSERT_NE(font->GetFace(), nullptr);
    // Sizes FreeType's 26.6 fixed point cannot carry are refused, not
    // wrapped into some other size; the font keeps the size it had.
    for (float huge : {1e30f, 1e9f, 4e7f, std::numeric_limits<float>::infinity()}) {
        try {
            font->SetSize(huge);
            ADD_FAILURE() << "size " << huge << " accepted";
        } catch (const CommonUtils::Exception& e) {
            EXPECT_EQ(e.getMessageUtf8(), "Can't set font size") << huge;
        }
        // Checked after each refusal, with the width as well as the number, so that a half-applied
        // size would show.
        EXPECT_EQ(font->GetSize(), 20.0f);
        EXPECT_FLOAT_EQ(font->GetCharWidth(u'W'), 2 * width10);
    }
}

TEST(SystemFont, GlyphOutlinesAndBoxes) {
    VYT_FONT_OR_SKIP(dejaVu, kDejaVuSans);
    VytTest::EnsureLog();
    auto font = Open(dejaVu);
    font->SetSize(100);

    Recorder a;
    font->GetGlyphOutline(u'A', a);
    // The letter A has two contours, its outer edge and the hole, and each starts with a MoveTo.
    // GetGlyphOutline sends no Begin or Close of its own, so code that needs them around the path
    // must add them.
    EXPECT_EQ(a.Count("MoveTo"), 2u);
    EXPECT_EQ(a.Count("Begin") + a.Count("Close"), 0u);
    Rect box = font->GetFontBBox();
    // The box is in thousandths of an em and the size is 100 points, so box values become points
    // with 100 / 1000, a division by 10. The step of 2 visits the x values.
    for (size_t i = 0; i < a.points.size(); i += 2) {
        EXPECT_GE(a.points[i], box.x0 / 10);
        EXPECT_LE(a.points[i], box.x1 / 10);
    }

    // TrueType outlines are quadratic, CFF ones cubic.
    Recorder o;
    font->GetGlyphOutline(u'o', o);
    EXPECT_GT(o.Count("QuadraticTo"), 0u);
    EXPECT_EQ(o.Count("CubicTo"), 0u);
    // The CFF half depends on a second package, so its absence leaves out these checks without
    // skipping the TrueType ones.
    if (std::string nimbus = VytTest::InstalledFont(kNimbusSansOtf); !nimbus.empty()) {
        auto cff = Open(nimbus);
        cff->SetSize(100);
        Recorder c;
        cff->GetGlyphOutline(u'o', c);
        EXPECT_GT(c.Count("CubicTo"), 0u);
    }

    float ascent = -1, descent = -1;
    // The descent of a single character comes back positive for the part below the baseline, the
    // opposite sign to GetDescent.
    font->GetCharAscentDescent(u'g', ascent, descent);
    EXPECT_GT(ascent, 40.0f);
    EXPECT_GT(descent, 10.0f);
    // No glyph: the outputs stay as they were.
    ascent = descent = -7;
    // U+E0FF has no glyph in this font. The log names it in decimal, and 0xE0FF is 57599, the
    // number searched for below.
    font->GetCharAscentDescent(u'\uE0FF', ascent, descent);
    EXPECT_EQ(ascent, -7.0f);
    EXPECT_EQ(descent, -7.0f);
    EXPECT_NE(VytTest::LogText().find("Can't find glyph for 57599"), std::string::npos);

    // Without vertical metrics FreeType advances one em: 100 points, a 16.16 value.
    EXPECT_FLOAT_EQ(font->GetCharVerticalAdvance(u'A'), 100.0f);
}

TEST(SystemFont, GlyphIndicesThroughTheFontsCharmaps) {
    VYT_FONT_OR_SKIP(t1, kNimbusSansT1);
    VYT_FONT_OR_SKIP(dejaVu, kDejaVuSans);
    VytTest::EnsureLog();
    // A Type 1 program: its standard encoding below 128, Unicode above.
    auto type1 = Open(t1, Afm(t1), true);
    // A is 65 and goes through the standard encoding, while U+00C4 is 196 and needs the Unicode
    // charmap. Demanding different indices rules out that both ended at one fallback glyph.
    EXPECT_GT(type1->GetGlyphIndex(u'A'), 0);
    EXPECT_GT(type1->GetGlyphIndex(u'\u00C4'), 0);
    EXPECT_NE(type1->GetGlyphIndex(u'A'), type1->GetGlyphIndex(u'\u00C4'));
    auto trueType = Open(dejaVu);
    EXPECT_GT(trueType->GetGlyphIndex(u'\u20AC'), 0);
    // Index 0 is the answer for a character without a glyph, so callers can test for it.
    EXPECT_EQ(trueType->GetGlyphIndex(u'\uE0FF'), 0);
}

TEST(SystemFont, TablesAreReadOnceTheFaceIsOpen) {
    VYT_FONT_OR_SKIP(dejaVu, kDejaVuSans);
    auto font = Open(dejaVu);
    // A table tag is its four letters packed with the first one highest: 'h', 'e', 'a', 'd' give
    // 0x68656164.
    const uint32_t head = ('h' << 24) | ('e' << 16) | ('a' << 8) | 'd';
    // Without a face the answer is null, even for a table the file does have.
    EXPECT_EQ(font->GetFontTable(head), nullptr);
    font->LoadFace();
    const std::vector<uint8_t>* table = font->GetFontTable(head);
    ASSERT_NE(table, nullptr);
    // The OpenType head table has a fixed length of 54 bytes. Asking again must return the same
    // pointer, so the bytes are kept after the first read and not copied for each call.
    EXPECT_EQ(table->size(), 54u);
    EXPECT_EQ(font->GetFontTable(head), table);
    EXPECT_EQ(font->GetFontTable(('Z' << 24) | ('Z' << 16) | ('Z' << 8) | 'Z'), nullptr);
}

TEST(SystemFont, IdentifierIsTheHashOfTheFileContents) {
    VYT_FONT_OR_SKIP(dejaVu, kDejaVuSans);
    VYT_FONT_OR_SKIP(nimbus, kNimbusSansOtf);
    std::string copy = VytTest::TempDir() + "/renamed.ttf";
    {
        std::ifstream in(dejaVu, std::ios::binary);
        std::ofstream out(copy, std::ios::binary);
        out << in.rdbuf();
    }
    const std::string id = Open(dejaVu)->GetGlobalResourceID();
    // An underscore and 32 upper-case hexadecimal digits, that is 128 bits. The renamed copy must
    // give the same identifier, so the path plays no part in it.
    EXPECT_TRUE(std::regex_match(id, std::regex("_[0-9A-F]{32}"))) << id;
    EXPECT_EQ(Open(copy)->GetGlobalResourceID(), id);
    EXPECT_NE(Open(nimbus)->GetGlobalResourceID(), id);
    // Clone reopens the same files.
    auto font = Open(dejaVu);
    auto clone = BaseObject::CloneAs<SystemFont>(*font, false);
    EXPECT_EQ(clone->GetGlobalResourceID(), id);
    EXPECT_EQ(clone->GetName(), "DejaVuSans");
}

TEST(SystemFont, BadFilesAreRefused) {
    VYT_FONT_OR_SKIP(dejaVu, kDejaVuSans);
    VytTest::EnsureLog();
    std::string dir = VytTest::TempDir();
    std::string truncated = dir + "/truncated.ttf", empty = dir + "/empty.ttf", text = dir + "/text.otf";
    {
        std::ifstream in(dejaVu, std::ios::binary);
        // 2048 bytes hold the header and table directory, so the file begins like a real font but
        // its directory points past the end.
        std::vector<char> head(2048);
        in.read(head.data(), head.size());
        std::ofstream(truncated, std::ios::binary).write(head.data(), head.size());
        // Braces are needed: with parentheses this would declare a variable called empty instead
        // of creating the file.
        std::ofstream{empty};
        std::ofstream(text) << "This is not a font.\n";
    }
    for (const std::string& path : {truncated, empty, text, dir + "/missing.ttf"}) {
        try {
            Open(path);
            ADD_FAILURE() << path << " was read as a font";
        } catch (const CommonUtils::Exception& e) {
            std::string message = e.getMessageUtf8();
            // A damaged file can fail when the face is created or later, when its name is asked
            // for, so either message is right.
            EXPECT_TRUE(message == "Can't create TF_Face" || message == "Can't get PostScript name") << message;
        }
    }
    try {
        TestSystemFont::Open({});
        ADD_FAILURE() << "an empty file list was accepted";
    } catch (const CommonUtils::Exception& e) {
        EXPECT_EQ(e.getMessageUtf8(), "Empty font files list");
    }

    // A file that goes away between reading the facts and opening the face.
    std::string vanishing = dir + "/vanishing.ttf";
    {
        std::ifstream in(dejaVu, std::ios::binary);
        std::ofstream(vanishing, std::ios::binary) << in.rdbuf();
    }
    auto font = Open(vanishing);
    // The file is removed after its facts were read, so LoadFace has to go back to the path and
    // fail there. The message then carries an error number, which is why its beginning alone is
    // compared.
    std::remove(vanishing.c_str());
    try {
        font->LoadFace();
        ADD_FAILURE() << "a removed file opened";
    } catch (const CommonUtils::Exception& e) {
        EXPECT_EQ(e.getMessageUtf8().rfind("Can't create TF_Face (error=", 0), 0u) << e.getMessageUtf8();
    }
}

TEST(SystemFont, TypeOneWithoutMetricsStillLoads) {
    VYT_FONT_OR_SKIP(t1, kNimbusSansT1);
    VytTest::EnsureLog();
    // Passes a list whose second entry is an empty name. That must cost the font its kerning and a
    // log line, not the load: widths still come from the font program, and the pair A, V gives 0.
    auto font = Open(t1, "", true);
    font->SetSize(10);
    EXPECT_EQ(font->GetType(), FontTypeType1);
    EXPECT_GT(font->GetCharWidth(u'A'), 0.0f);
    EXPECT_EQ(font->GetPairKerning(u'A', u'V'), 0.0f);
    EXPECT_NE(VytTest::LogText().find("Can't attach metrics file [] to font [NimbusSans-Regular] fileSize=-1"),
              std::string::npos);
}
