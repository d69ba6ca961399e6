// Fonts a template embeds: written to the per-run folder, loaded, registered
// under the MD5 of their bytes, with the aliases the template asks for.

#include "tests/imaging/Converter/Tsvg/TsvgTestSupport.h"

#include "common/File/File.h"
#include "common/MD5.h"
#include "imaging/Converter/Tsvg/From/FontManagerConverter.h"
#include "imaging/FontManagement/Font.h"
#include "imaging/FontManagement/FontManager.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

using namespace ZRN;
using namespace ZRN::ConverterFromTSVG;
using TsvgTest::document;
using TsvgTest::fontElement;

namespace {

// Runs a template's fonts element through the font converter alone and checks what comes out:
// resource records, files on disk, and fonts and aliases in the manager. A test builds element
// text, calls fonts() and then asks byName() or the manager for results, so fonts() has to come
// first. The id in a resource record is the key that finds the same font in the manager. Cases
// that loop build a fresh import per round, because records of equal font programs would otherwise
// merge. Tests that need real font programs skip themselves when these are not installed.
struct FontImport : public TsvgTest::Import {
    // The fonts element read on its own, as the design reader reads it.
    void fonts(const std::string& content) {
        dom = TsvgTest::parse(document("<metadata><tsvg:fonts>" + content + "</tsvg:fonts></metadata>"));
        // A fatal assertion in a helper returns from the helper only. After a failed parse the
        // test goes on, and its lookups fail as well.
        ASSERT_TRUE(dom);
        // FontManagerConverter is handed nothing but the converter, so the manager the tests query
        // has to be set on it first.
        converter.SetFontManager(manager);
        auto* metadata = dom->getDocumentElement()->getFirstElementChild();
        FontManagerConverter(&converter).ConvertFonts(metadata->getFirstElementChild());
    }
    TsvgResources::FontResource byName(const std::string& psName) {
        // Tests use a throw from this lookup as the sign that no record exists under the name.
        return converter.GetResources().GetFontResourceByPSName(psName);
    }
    std::shared_ptr<FontManager> manager = FontManager::Create();
};

// Gives the digest in the text form that resource ids are compared with. The size is passed along,
// so zero bytes inside a font program are hashed too.
std::string md5(const std::string& bytes) {
    CommonUtils::MD5 hash;
    hash.updateAll(bytes.data(), bytes.size());
    return hash.getHash();
}

// Turns each UTF-16 unit into one char, which is right for ASCII paths only; any other character
// would lose its high byte.
std::string narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// The prefixed attribute holds the name byName() looks up, the plain one the family. Tests append
// further attributes to this text.
const char* const DejaVu = "tsvg:font-family=\"DejaVuSans\" font-family=\"DejaVu Sans\"";

} // namespace

TEST(TsvgFonts, TheThreeKindsAreWrittenLoadedAndRegistered) {
    if (!TsvgTest::fontsInstalled())
        GTEST_SKIP() << "Debian's DejaVu and URW fonts are not installed";
    FontImport import;
    import.fonts(TsvgTest::threeFontElements());
    const std::string program = TsvgTest::readFile(TsvgTest::NimbusRoman);
    // The Type 1 id is the MD5 of the program followed directly by its metrics, so swapping the
    // two would give another id. Extensions stand in the order of the record's files: program
    // first, then metrics, which get "pfm" although the source is an AFM file.
    const struct {
        const char* psName;
        const char* family;
        std::string id;
        std::vector<std::string> extensions;
    } fonts[] = {
        {"DejaVuSans", "DejaVu Sans", md5(TsvgTest::readFile(TsvgTest::DejaVuSans)), {"ttf"}},
        {"NimbusSans-Regular", "Nimbus Sans", md5(TsvgTest::readFile(TsvgTest::NimbusSans)), {"otf"}},
        {"NimbusRoman-Regular", "Nimbus Roman", md5(program + TsvgTest::readFile(TsvgTest::NimbusRomanAfm)),
         {"pfb", "pfm"}},
    };
    const std::string folder = CommonUtils::SystemService::GetTempDirectory();
    for (const auto& f : fonts) {
        SCOPED_TRACE(f.psName);
        const TsvgResources::FontResource resource = import.byName(f.psName);
        EXPECT_EQ(resource.family, f.family);
        EXPECT_EQ(resource.id, f.id);
        // Fatal, because the loop below indexes the record's files by the number of expected
        // extensions.
        ASSERT_EQ(resource.files.size(), f.extensions.size());
        for (size_t i = 0; i < f.extensions.size(); ++i) {
            const std::string file = narrow(resource.files[i]);
            EXPECT_EQ(file.substr(0, folder.size()), folder) << "in the per-run folder";
            EXPECT_EQ(CommonUtils::File::GetExtension(file), f.extensions[i]);
            EXPECT_TRUE(boost::filesystem::exists(file));
        }
        // The manager is asked with the id computed here from the bytes, which ties its key to the
        // file content and not to the name.
        std::shared_ptr<Font> font = import.manager->GetFontByID(f.id);
        ASSERT_TRUE(font);
        EXPECT_EQ(font->GetName(), f.psName);
        EXPECT_TRUE(font->HasFixedLineSpacing()) << "no logfont: size-based metrics";
        // A size is set before the width is asked for; a width above zero shows that the glyph can
        // be measured from the loaded program.
        font->SetSize(10);
        EXPECT_GT(font->GetCharWidth(u'A'), 0);
    }
    // Type 1 metrics sit beside the program under its name.
    const TsvgResources::FontResource type1 = import.byName("NimbusRoman-Regular");
    EXPECT_EQ(CommonUtils::File::RemoveExtension(narrow(type1.files[0])),
              CommonUtils::File::RemoveExtension(narrow(type1.files[1])));
    EXPECT_EQ(TsvgTest::readFile(narrow(type1.files[0])), program);
}

TEST(TsvgFonts, StylesAreReadExactly) {
    if (!TsvgTest::fontsInstalled())
        GTEST_SKIP();
    // Matching is exact and case-sensitive: "bold" sets the flag while "Bold" does not, and
    // "oblique" does not count as italic. Empty values mean a regular font.
    const struct {
        const char* weight;
        const char* style;
        bool bold;
        bool italic;
    } cases[] = {
        {"bold", "italic", true, true}, {"Bold", "oblique", false, false}, {"", "", false, false},
        {"bold", "", true, false},      {"normal", "italic", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.weight) + "/" + c.style);
        // The program is the same in each round, so a shared import would keep the first round's
        // record and its styles.
        FontImport import;
        import.fonts(fontElement(std::string(DejaVu) + " font-weight=\"" + c.weight + "\" font-style=\"" + c.style +
                                     "\"",
                                 TsvgTest::DejaVuSans));
        const TsvgResources::FontResource resource = import.byName("DejaVuSans");
        EXPECT_EQ(resource.bold, c.bold);
        EXPECT_EQ(resource.italic, c.italic);
        // The family and styles find the font through the resources.
        EXPECT_EQ(import.converter.GetResources().GetFontResource("DejaVu Sans", c.italic, c.bold, false, false).id,
                  resource.id);
    }
}

// One program is embedded twice under different names. The id depends on the bytes alone, so the
// second element meets an id already taken.
TEST(TsvgFonts, EqualProgramsShareOneIdAndTheFirstRecordStays) {
    if (!TsvgTest::fontsInstalled())
        GTEST_SKIP();
    FontImport import;
    import.fonts(fontElement(DejaVu, TsvgTest::DejaVuSans) +
                 fontElement("tsvg:font-family=\"Other\" font-family=\"Other Family\"", TsvgTest::DejaVuSans, true));
    const TsvgResources::FontResource first = import.byName("DejaVuSans");
    EXPECT_EQ(first.id, md5(TsvgTest::readFile(TsvgTest::DejaVuSans)));
    EXPECT_ANY_THROW(import.byName("Other")) << "the second record is not added";
    // Adds one for each font carrying the shared id. A total of 1 shows that the manager did not
    // register the program a second time.
    size_t loaded = 0;
    for (const std::shared_ptr<Font>& font : import.manager->GetFonts())
        loaded += font->GetGlobalResourceID() == first.id;
    EXPECT_EQ(loaded, 1u);
}

TEST(TsvgFonts, AFailingFontDropsOnlyItself) {
    if (!TsvgTest::fontsInstalled())
        GTEST_SKIP();
    // The bad elements fail at different stages: no data at all, a character outside the Base64
    // alphabet, clean Base64 that is no font, clean Base64 that does not inflate, and an attribute
    // that is no integer.
    const struct {
        const char* name;
        std::string bad;
        const char* logged;
    } cases[] = {
        {"no program", "<tsvg:font tsvg:font-family=\"Bad\" font-family=\"Bad\"/>", "Null font data"},
        {"not Base64", "<tsvg:font tsvg:font-family=\"Bad\"><tsvg:fontdata>AB*D</tsvg:fontdata></tsvg:font>",
         "Decode exception"},
        {"not a font", "<tsvg:font tsvg:font-family=\"Bad\"><tsvg:fontdata>" + TsvgTest::base64("no font here") +
                           "</tsvg:fontdata></tsvg:font>",
         "Can't create TF_Face"},
        {"not Flate", "<tsvg:font tsvg:font-family=\"Bad\"><tsvg:fontdata tsvg:compressed=\"true\">" +
                          TsvgTest::base64("no zlib") + "</tsvg:fontdata></tsvg:font>",
         "Exception: "},
        {"bad integer", "<tsvg:font tsvg:font-family=\"Bad\" tsvg:ai-font-format=\"x\"><tsvg:fontdata>" +
                            TsvgTest::base64("x") + "</tsvg:fontdata></tsvg:font>",
         "Exception: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FontImport import;
        // The log keeps growing over the tests, so its length is noted here and only the text
        // added by this import is searched.
        const size_t before = VytTest::LogText().size();
        import.fonts(fontElement(DejaVu, TsvgTest::DejaVuSans) + c.bad +
                     fontElement("tsvg:font-family=\"NimbusSans-Regular\" font-family=\"Nimbus Sans\"",
                                 TsvgTest::NimbusSans));
        EXPECT_NO_THROW(import.byName("DejaVuSans"));
        EXPECT_NO_THROW(import.byName("NimbusSans-Regular")) << "the font after the bad one is read";
        // The bad element stands between two good ones, so this also shows that no half-made
        // record stays behind.
        EXPECT_ANY_THROW(import.byName("Bad"));
        EXPECT_NE(VytTest::LogText().substr(before).find(c.logged), std::string::npos) << VytTest::LogText().substr(before);
    }
}

TEST(TsvgFonts, OnlyPlainExtensionsOfTheFileNameAreUsed) {
    // Eight characters pass and nine do not, case is kept, and a blank, separator, semicolon or
    // non-ASCII byte gives an empty extension and not a shortened one.
    const struct {
        const char* fileName;
        const char* extension;
    } cases[] = {
        {"font.TTF", "TTF"},         {"a/b/font.otf", "otf"},      {"font.12345678", "12345678"},
        {"font.123456789", ""},      {"font.t f", ""},             {"../../x.sh;rm", ""},
        {"font.ttf/../../etc", ""},  {"font", ""},                 {"font.", ""},
        {"font.p\xc3\xa9", ""},      {"font.ttf\\..\\x", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FontManagerConverter::SafeExtension(c.fileName), c.extension) << c.fileName;

    // The table above works on names alone and runs everywhere; only the part from here on needs
    // installed fonts.
    if (!TsvgTest::fontsInstalled())
        GTEST_SKIP();
    FontImport import;
    import.fonts(fontElement(std::string(DejaVu) + " tsvg:fontdata-filename=\"../../../x.sh;rm -rf\"",
                             TsvgTest::DejaVuSans) +
                 fontElement("tsvg:font-family=\"NimbusSans-Regular\" tsvg:fontdata-filename=\"C:\\fonts\\Nimbus.OTF\"",
                             TsvgTest::NimbusSans));
    const std::string folder = CommonUtils::SystemService::GetTempDirectory();
    const std::string first = narrow(import.byName("DejaVuSans").files.at(0));
    // The "../" steps of the given name leave no trace in the path; the file lies directly in the
    // per-run folder.
    EXPECT_EQ(CommonUtils::File::GetDirectory(first), folder);
    EXPECT_EQ(CommonUtils::File::GetExtension(first), "otf") << "the default for a font without the TrueType flag";
    const std::string second = narrow(import.byName("NimbusSans-Regular").files.at(0));
    EXPECT_EQ(CommonUtils::File::GetDirectory(second), folder);
    // From the Windows-style path only the extension is taken over, with its case.
    EXPECT_EQ(CommonUtils::File::GetExtension(second), "OTF");
}

TEST(TsvgFonts, LogicalFontsAndAliasElementsAddAliases) {
    if (!TsvgTest::fontsInstalled())
        GTEST_SKIP();
    // An alias appears only when the logfont asks for something the font is not already known as.
    // "dejavu SANS" equals the family apart from case, so it adds none; italic 1 or weight 700
    // under the same family does. Without a face name there is no alias, even at weight 700.
    const struct {
        const char* logFont;
        bool alias;
        const char* aliasName;
        bool aliasItalic;
        bool aliasBold;
    } cases[] = {
        {"tsvg:lf_facename=\"dejavu SANS\" tsvg:lf_weight=\"400\" tsvg:lf_italic=\"0\"", false, "", false, false},
        {"tsvg:lf_facename=\"DejaVu Sans\" tsvg:lf_weight=\"400\" tsvg:lf_italic=\"1\"", true, "DejaVu Sans", true,
         false},
        {"tsvg:lf_facename=\"DejaVu Sans\" tsvg:lf_weight=\"700\"", true, "DejaVu Sans", false, true},
        {"tsvg:lf_facename=\"Arial\"", true, "Arial", false, false},
        {"tsvg:lf_weight=\"700\"", false, "", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logFont);
        FontImport import;
        import.fonts(fontElement(DejaVu, TsvgTest::DejaVuSans, false, "",
                                 std::string("<tsvg:logfont ") + c.logFont + "/>"));
        std::shared_ptr<Font> font = import.manager->GetFontByID(import.byName("DejaVuSans").id);
        ASSERT_TRUE(font);
        EXPECT_FALSE(font->HasFixedLineSpacing()) << "a logfont keeps the font's own metrics";
        bool found = false;
        for (const FontAlias& alias : import.manager->GetAliases())
            if (alias.name == c.aliasName && alias.italic == c.aliasItalic && alias.bold == c.aliasBold &&
                alias.target == "DejaVuSans")
                found = true;
        EXPECT_EQ(found, c.alias);
        // An unexpected alias of another shape would also leave found false, so the cases without
        // an alias check that the list is empty.
        if (!c.alias) {
            EXPECT_TRUE(import.manager->GetAliases().empty());
        }
    }

    FontImport import;
    import.fonts(fontElement(DejaVu, TsvgTest::DejaVuSans) +
                 "<tsvg:font-alias font-family=\"Helvetica\" font-weight=\"bold\" tsvg:font-family=\"DejaVuSans\"/>");
    // No embedded font is called Helvetica and this import has no logfont, so only the alias
    // element can lead from the bold Helvetica request to DejaVuSans.
    std::shared_ptr<Font> font = import.manager->GetFontByStyles("Helvetica", true, false, false, false, false);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->GetName(), "DejaVuSans");
}
