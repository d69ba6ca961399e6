/*
 * Checks how a font manager registers fonts and finds them again by name, identifier, family and
 * style, through aliases, a parent manager or a folder walk. Fonts are told apart by identifier,
 * which comes from the file's content unless the caller gives one, so a copied file counts as the
 * same font. A child manager turns to its parent both to find fonts and to refuse duplicates. Some
 * tests share three DejaVu styles, others build temporary folders of links to installed fonts.
 */
#include "CMapTestSupport.h"
#include "FontTestSupport.h"

#include "common/FakeSystemService.h"
#include "imaging/FontManagement/CMapCache.h"
#include "imaging/FontManagement/FontManager.h"
#include "imaging/FontManagement/SystemFont.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

using namespace ZRN;
namespace fs = boost::filesystem;

namespace {

// Must run before fonts are loaded, as loading logs and reads files through the system service. A
// provider that is already there is kept.
void Prepare() {
    VytTest::EnsureLog();
    if (!CommonUtils::SystemService::GetProvider())
        VytTest::FakeSystemService::Install();
}

// Asks fontconfig for the name, so the expected value does not come from the code under test.
std::string PostScriptName(const std::string& file) {
    return VytTest::CommandOutput("fc-query -f '%{postscriptname}' '" + file + "' 2>/dev/null");
}

// A set hides fonts of equal name, so tests that care about duplicates also check the size of
// GetFonts.
std::set<std::string> Names(FontManager& manager) {
    std::set<std::string> names;
    for (const std::shared_ptr<Font>& font : manager.GetFonts())
        names.insert(font->GetName());
    return names;
}

// DejaVu Sans in three styles, added to a manager without parent.
class FontManagerStyles : public ::testing::Test {
protected:
    void SetUp() override {
        Prepare();
        // The order matters: the regular font is added first, and tests rely on finding it at the
        // front of the list.
        for (const char* file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf"}) {
            std::string path = VytTest::InstalledFont(std::string("truetype/dejavu/") + file);
            if (path.empty())
                GTEST_SKIP() << "DejaVu fonts not installed";
            // The empty identifier makes the font take the one computed from its files.
            ASSERT_TRUE(manager->AddFont(manager->LoadFont({path}, "", true)));
        }
    }
    // Turns a missing font into the text "none", so that hits and misses can stand in one table.
    std::string Found(const std::string& family, bool bold, bool italic, bool ignoreBold, bool ignoreItalic) {
        std::shared_ptr<Font> font = manager->GetFontByStyles(family, bold, italic, ignoreBold, ignoreItalic, false);
        return font ? font->GetName() : "none";
    }
    std::shared_ptr<FontManager> manager = FontManager::Create();
};

} // namespace

TEST_F(FontManagerStyles, FamiliesMatchWithoutCaseAndRelaxAsAllowed) {
    // No bold oblique font is loaded, so asking for both styles exactly finds nothing. Ignoring
    // italic leads to the bold font and ignoring bold to the oblique one; with both ignored the
    // oblique font is chosen, not the regular one added first. Relaxing the styles never relaxes
    // the family: an unknown or empty one still finds nothing.
    const struct {
        const char* family;
        bool bold, italic, ignoreBold, ignoreItalic;
        const char* found;
    } cases[] = {
        {"dejavu sans", true, false, false, false, "DejaVuSans-Bold"},
        {"DEJAVU SANS", false, true, false, false, "DejaVuSans-Oblique"},
        {"DejaVu Sans", true, true, false, false, "none"},
        {"dejavu sans", true, true, false, true, "DejaVuSans-Bold"},
        {"dejavu sans", true, true, true, false, "DejaVuSans-Oblique"},
        {"dejavu sans", true, true, true, true, "DejaVuSans-Oblique"},
        {"Other", false, false, true, true, "none"},
        {"", false, false, true, true, "none"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Found(c.family, c.bold, c.italic, c.ignoreBold, c.ignoreItalic), c.found) << c.family;
}

TEST_F(FontManagerStyles, AliasesComeFirstAndMissingTargetsAreLogged) {
    // The alias wins although the family has a regular font that fits the request exactly.
    manager->AddFontAlias("DejaVu Sans", false, false, "DejaVuSans-Bold");
    EXPECT_EQ(Found("DEJAVU SANS", false, false, false, false), "DejaVuSans-Bold");
    // Two aliases share one family and style. The first target does not exist, so the lookup logs
    // it and goes on to the second.
    manager->AddFontAlias("Mine", false, false, "Nothing");
    manager->AddFontAlias("Mine", false, false, "DejaVuSans-Oblique");
    // Differs from the alias before it only in case, so it is not stored again: one for DejaVu
    // Sans and two for Mine make 3.
    manager->AddFontAlias("MINE", false, false, "DejaVuSans-Oblique");
    EXPECT_EQ(manager->GetAliases().size(), 3u);
    EXPECT_EQ(Found("mine", false, false, false, false), "DejaVuSans-Oblique");
    // The log shows the family in lower case, followed by the bold and italic flags as 0 or 1.
    EXPECT_NE(VytTest::LogText().find("Can't find aliased font [Nothing] from [mine][0,0]"), std::string::npos);

    // A document's manager asks its parent last, or first when told to.
    std::shared_ptr<FontManager> child = FontManager::Create(manager);
    // The parent has an alias from the same family to the bold font; the child's own alias wins in
    // both lookups below.
    child->AddFontAlias("DejaVu Sans", false, false, "DejaVuSans-Oblique");
    EXPECT_EQ(child->GetFontByStyles("DejaVu Sans", false, false, false, false, false)->GetName(),
              "DejaVuSans-Oblique");
    EXPECT_EQ(child->GetFontByStyles("DejaVu Sans", false, false, false, false, true)->GetName(),
              "DejaVuSans-Oblique");
    // The child has neither an alias nor a font for the bold style, so the answer comes from the
    // parent.
    EXPECT_EQ(child->GetFontByStyles("dejavu sans", true, false, false, false, false)->GetName(), "DejaVuSans-Bold");
    // With no fonts of its own, the child gives the parent's first font as the default.
    EXPECT_EQ(child->GetDefaultFont(), manager->GetFonts().front());
}

TEST_F(FontManagerStyles, FontsRegisterOnceByContentAndEmbeddableNamesWin) {
    std::string path = std::static_pointer_cast<SystemFont>(manager->GetFonts().front())->GetFontFiles()[0];
    std::string copy = VytTest::TempDir() + "/copy.ttf";
    fs::copy_file(path, copy);
    std::shared_ptr<FontManager> child = FontManager::Create(manager);
    // The copy has another path but the same content, so its identifier is already known to the
    // parent and the child refuses it.
    EXPECT_FALSE(child->AddFont(child->LoadFont({copy}, "", true)));
    EXPECT_THROW(child->AddFont(nullptr), std::exception);
    EXPECT_THROW(child->LoadFont({}, "", true), std::exception);

    // An identifier from the caller replaces the one from the content, which lets the same file be
    // registered a second time.
    std::shared_ptr<Font> named = child->LoadFont({copy}, "given", true);
    EXPECT_EQ(named->GetGlobalResourceID(), "given");
    named->SetCanBeEmbedded(false);
    EXPECT_TRUE(child->AddFont(named));
    EXPECT_EQ(child->GetFontByID("given"), named);
    // Without the demand for embedding, the child's own font is found before the parent's.
    EXPECT_EQ(child->GetFontByName("DejaVuSans", false), named);
    // With true the font must be embeddable, so the child's is passed over and the parent's font
    // of the same name is found.
    EXPECT_EQ(child->GetFontByName("DejaVuSans", true), manager->GetFonts().front());
    std::shared_ptr<Font> embeddable = child->LoadFont({copy}, "other", true);
    child->AddFont(embeddable);
    // Once an embeddable font of the same name is registered, it is preferred even when embedding
    // is not asked for, though it was added later.
    EXPECT_EQ(child->GetFontByName("DejaVuSans", false), embeddable);

    // Styles given by the caller that differ from the font's lead to it by alias.
    EXPECT_TRUE(child->AddFontWithStyles({copy}, "Body Text", true, false, "third", true));
    EXPECT_TRUE(child->GetFontByID("third"));
    EXPECT_EQ(child->GetFontByStyles("body text", false, true, false, false, false)->GetName(), "DejaVuSans");
}

// A folder of links: the top-level fonts register, a copy once; other files
// and sub-folders are passed over; a PFB takes the AFM beside it.
TEST(FontManagerDirectory, LoadsTheTopLevelFontFilesOfAFolder) {
    Prepare();
    VYT_FONT_OR_SKIP(otf, "opentype/urw-base35/NimbusSans-Regular.otf");
    VYT_FONT_OR_SKIP(ttf, "truetype/dejavu/DejaVuSans.ttf");
    VYT_FONT_OR_SKIP(pfb, "X11/Type1/NimbusRoman-Regular.pfb");
    VYT_FONT_OR_SKIP(afm, "type1/urw-base35/NimbusRoman-Regular.afm");
    VYT_FONT_OR_SKIP(other, "truetype/liberation2/LiberationSans-Regular.ttf");
    std::string folder = VytTest::TempDir();
    fs::create_symlink(otf, folder + "/NimbusSans-Regular.otf");
    // The upper-case extension must be recognised too. This link and the next lead to the same
    // file, so together they give one font.
    fs::create_symlink(ttf, folder + "/DejaVu.TTF");
    fs::create_symlink(ttf, folder + "/Again.ttf");
    // The font and its metrics are paired by their common base name, so both links are called
    // Roman.
    fs::create_symlink(pfb, folder + "/Roman.pfb");
    fs::create_symlink(afm, folder + "/Roman.afm");
    std::ofstream(folder + "/notes.txt") << "not a font";
    std::ofstream(folder + "/NoDot") << "not a font";
    fs::create_directories(folder + "/sub");
    // A valid font that is in none of the other links: if sub-folders were walked, its name would
    // turn up in the result.
    fs::create_symlink(other, folder + "/sub/LiberationSans-Regular.ttf");

    std::shared_ptr<FontManager> manager = FontManager::Create();
    manager->LoadFontDirectory(folder);
    std::set<std::string> expected{PostScriptName(otf), PostScriptName(ttf), PostScriptName(pfb)};
    EXPECT_EQ(Names(*manager), expected);
    // The set of names would hide a font registered twice, so the count is checked as well.
    EXPECT_EQ(manager->GetFonts().size(), 3u);

    std::shared_ptr<Font> roman = manager->GetFontByName(PostScriptName(pfb), false);
    ASSERT_TRUE(roman);
    // The files are listed by their paths in the folder, not by the targets of the links, with the
    // font program first and the metrics second.
    EXPECT_EQ(std::static_pointer_cast<SystemFont>(roman)->GetFontFiles(),
              (std::vector<std::string>{folder + "/Roman.pfb", folder + "/Roman.afm"}));
    // At 10 points the AFM value becomes -128 * 10 / 1000 = -1.28.
    roman->SetSize(10);
    // "KPX A V -128" in the AFM.
    EXPECT_NEAR(roman->GetPairKerning(u'A', u'V'), -1.28f, 0.01f);

    // An empty path, a missing folder and a plain file must each be refused with an exception, not
    // treated as a folder without fonts.
    EXPECT_THROW(manager->LoadFontDirectory(""), std::exception);
    EXPECT_THROW(manager->LoadFontDirectory(folder + "/missing"), std::exception);
    EXPECT_THROW(manager->LoadFontDirectory(folder + "/notes.txt"), std::exception);
}

// A walked folder's fonts come before fonts added after the walk, reach a
// child's lookups and refuse a font of the same files or identifier, whatever
// was looked at first.
TEST(FontManagerDirectory, WalkedFontsKeepTheirPlaceAndIdentity) {
    Prepare();
    VYT_FONT_OR_SKIP(ttf, "truetype/dejavu/DejaVuSans.ttf");
    VYT_FONT_OR_SKIP(bold, "truetype/dejavu/DejaVuSans-Bold.ttf");
    VYT_FONT_OR_SKIP(other, "truetype/liberation2/LiberationSans-Regular.ttf");
    std::string folder = VytTest::TempDir();
    fs::create_symlink(ttf, folder + "/DejaVuSans.ttf");
    std::string copy = VytTest::TempDir() + "/copy.ttf";
    fs::copy_file(ttf, copy);

    std::shared_ptr<FontManager> manager = FontManager::Create();
    manager->LoadFontDirectory(folder);
    std::shared_ptr<Font> added = manager->LoadFont({other}, "", true);
    // Nothing is looked up between the walk and this call, so the order must hold even if no
    // walked font has been asked for yet.
    EXPECT_TRUE(manager->AddFont(added));
    ASSERT_EQ(manager->GetFonts().size(), 2u);
    EXPECT_EQ(manager->GetFonts().back(), added);
    EXPECT_EQ(manager->GetDefaultFont()->GetName(), PostScriptName(ttf));

    // Starts over with a fresh manager, so that the child's first AddFont is also the first use of
    // the walked fonts.
    manager = FontManager::Create();
    manager->LoadFontDirectory(folder);
    std::shared_ptr<FontManager> child = FontManager::Create(manager);
    EXPECT_FALSE(child->AddFont(child->LoadFont({copy}, "", true)));
    // An identifier given that is the digest of a walked font's file.
    std::shared_ptr<Font> sameFile = FontManager::Create()->LoadFont({copy}, "", true);
    // The bold file has other content, but it is given the walked font's identifier, and that
    // alone is enough to refuse it. With its own identifier the same file is accepted on the next
    // line.
    EXPECT_FALSE(child->AddFont(child->LoadFont({bold}, sameFile->GetGlobalResourceID(), false)));
    EXPECT_TRUE(child->AddFont(child->LoadFont({bold}, "", true)));
    std::shared_ptr<Font> walked = child->GetFontByName(PostScriptName(ttf), false);
    ASSERT_TRUE(walked);
    // The child hands out the parent's font object itself, not a second one loaded from the same
    // file.
    EXPECT_EQ(walked, manager->GetFonts().front());
    EXPECT_EQ(child->GetFontByID(sameFile->GetGlobalResourceID()), walked);
    // The refused fonts left nothing behind: the parent has only the walked font and the child
    // only the bold one.
    EXPECT_EQ(manager->GetFonts().size(), 1u);
    EXPECT_EQ(child->GetFonts().size(), 1u);
}

TEST(FontManagerDirectory, MetricsOfAPfbAreLookedForInTheUsualSpellings) {
    Prepare();
    VYT_FONT_OR_SKIP(pfb, "X11/Type1/NimbusRoman-Regular.pfb");
    VYT_FONT_OR_SKIP(afm, "type1/urw-base35/NimbusRoman-Regular.afm");
    // Each pair holds the place where the metrics are put and the place where they should be
    // found, empty when they should not be. The links all lead to an AFM file, even under the PFM
    // names, as only the chosen path is checked.
    const std::pair<const char*, const char*> cases[] = {
        {"Roman.AFM", "Roman.AFM"}, {"PFM/Roman.pfm", "PFM/Roman.pfm"}, {"pfm/Roman.PFM", "pfm/Roman.PFM"},
        {"other/Roman.afm", ""},
    };
    for (const auto& c : cases) {
        // A new folder for each case keeps metrics from an earlier case from being found.
        std::string folder = VytTest::TempDir();
        fs::create_symlink(pfb, folder + "/Roman.pfb");
        // For Roman.AFM the parent is the folder itself; create_directories accepts one that
        // already exists.
        fs::create_directories(fs::path(folder + "/" + c.first).parent_path());
        fs::create_symlink(afm, folder + "/" + c.first);
        std::shared_ptr<FontManager> manager = FontManager::Create();
        manager->LoadFontDirectory(folder);
        ASSERT_EQ(manager->GetFonts().size(), 1u) << c.first;
        std::string metrics = std::string(c.second).empty() ? "" : folder + "/" + c.second;
        // The list has a second entry even when no metrics were found; it is then an empty string.
        EXPECT_EQ(std::static_pointer_cast<SystemFont>(manager->GetFonts()[0])->GetFontFiles()[1], metrics);
    }
}

TEST(FontManagerTables, SetsTheCMapFolderAndReadsTheGlyphList) {
    Prepare();
    std::shared_ptr<FontManager> manager = FontManager::Create();
    // The CMap folder is shared by the whole process, so it is remembered here and put back at the
    // end for the tests that follow.
    std::string previous = CMapCache::GetDirectory();
    std::string folder = VytTest::TempDir();
    // The folder exists but has no glyph list. That is only logged and the CMap folder is still
    // set, whereas an empty or missing folder throws below.
    manager->InitTables(folder);
    EXPECT_EQ(CMapCache::GetDirectory(), folder);
    EXPECT_NE(VytTest::LogText().find("Can't open glyph list [" + folder + "/AdobeGlyphList.txt]"), std::string::npos);
    EXPECT_THROW(manager->InitTables(""), std::exception);
    EXPECT_THROW(manager->InitTables(folder + "/missing"), std::exception);
    CMapCache::SetDirectory(previous);
}
