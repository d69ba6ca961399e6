/*
 * Checks pair kerning of installed fonts against known values, both where it is read from kerning
 * tables or AFM pairs and where HarfBuzz shapes the pair through the layout manager. That manager
 * is one shared instance which keeps a wrapper for the font it shaped last, so its state carries
 * over between tests. Tests that need it without a font release it first. Kerning grows with the
 * font size, so the size is set before measuring.
 */
#include "FontTestSupport.h"

#include "common/Exception.h"
#include "imaging/FontManagement/HarfBuzzFontWrapper.h"
#include "imaging/FontManagement/LayoutManager.h"

#include <gtest/gtest.h>

using namespace ZRN;
using VytTest::TestSystemFont;

namespace {

// The kerning is in points; a negative value moves the second character closer to the first.
struct Pair {
    char16_t first;
    char16_t second;
    float kerning;
};

// Kerning at 10 points, from each font's own tables (kern, GPOS, AFM pairs).
struct FontCase {
    const char* relative;
    // Set for the Type 1 font, whose kerning pairs are in a metrics file beside the font program.
    bool withAfm;
    std::vector<Pair> pairs;
};

std::shared_ptr<TestSystemFont> OpenFont(const std::string& path, bool withAfm) {
    std::vector<std::string> files{path};
    // Exactly three characters are replaced, so NimbusSans-Regular.t1 becomes
    // NimbusSans-Regular.afm. The flag therefore fits only paths that end in .t1. The font program
    // must come first in the list, the metrics second.
    if (withAfm)
        files.push_back(path.substr(0, path.size() - 3) + ".afm");
    return TestSystemFont::Open(files);
}

} // namespace

TEST(FontKerning, PairsAtTenPoints) {
    // AFM values are thousandths of the font size: a pair of -71 at 10 points gives -71 * 10 /
    // 1000 = -0.71.
    const std::vector<FontCase> cases = {
        // TrueType with glyph names: FreeType's kern table.
        {"truetype/dejavu/DejaVuSans.ttf", false, {{u'A', u'V', -0.640f}, {u'T', u'o', -1.699f}, {u'A', u'A', 0.278f}}},
        {"truetype/liberation2/LiberationSans-Regular.ttf", false, {{u'A', u'V', -0.742f}, {u'T', u'o', -1.108f}}},
        // OpenType CFF: shaped by HarfBuzz; Type 1: the AFM's pairs. Both are the AFM's KPX values.
        {"opentype/urw-base35/NimbusSans-Regular.otf", false,
         {{u'A', u'V', -0.71f}, {u'T', u'o', -0.91f}, {u'A', u'A', 0.20f}}},
        {"type1/urw-base35/NimbusSans-Regular.t1", true,
         {{u'A', u'V', -0.71f}, {u'T', u'o', -0.91f}, {u'A', u'A', 0.20f}}},
        // A monospaced font kerns nothing.
        {"opentype/urw-base35/NimbusMonoPS-Regular.otf", false, {{u'A', u'V', 0.0f}, {u'T', u'o', 0.0f}}},
    };
    VytTest::EnsureLog();
    // Counts the fonts found, so that a machine with some of the packages still tests those and
    // the test is skipped only when there are none.
    int tested = 0;
    for (const FontCase& c : cases) {
        std::string path = VytTest::InstalledFont(c.relative);
        if (path.empty())
            continue;
        ++tested;
        auto font = OpenFont(path, c.withAfm);
        font->SetSize(10);
        for (const Pair& pair : c.pairs) {
            EXPECT_NEAR(font->GetPairKerning(pair.first, pair.second), pair.kerning, 5e-4)
                << c.relative << " " << char(pair.first) << char(pair.second);
        }
    }
    if (tested == 0)
        GTEST_SKIP() << "none of the Debian font packages is installed";
}

TEST(FontKerning, UnnamedTrueTypeShapesToTheSamePairs) {
    VYT_FONT_OR_SKIP(dejaVu, "truetype/dejavu/DejaVuSans.ttf");
    std::string copy = VytTest::FontWithoutGlyphNames(dejaVu);
    if (copy.empty())
        GTEST_SKIP() << "fontTools (python3-fonttools) is needed to make the fixture";
    VytTest::EnsureLog();
    // Removing the glyph names changes the font's type and with it the way kerning is found, but
    // the values must equal those of the unchanged file above.
    auto font = TestSystemFont::Open({copy});
    ASSERT_EQ(font->GetType(), FontTypeCIDTrueType);
    font->SetSize(10);
    EXPECT_NEAR(font->GetPairKerning(u'A', u'V'), -0.640f, 5e-4);
    EXPECT_NEAR(font->GetPairKerning(u'T', u'o'), -1.699f, 5e-4);
    EXPECT_EQ(font->GetPairKerning(u'o', u'o'), 0.0f);
}

TEST(FontKerning, OneFaceServesRunsOfOneFont) {
    VYT_FONT_OR_SKIP(nimbus, "opentype/urw-base35/NimbusSans-Regular.otf");
    VytTest::EnsureLog();
    auto font = TestSystemFont::Open({nimbus});
    font->SetSize(10);
    float av = font->GetPairKerning(u'A', u'V');
    LayoutManager* layout = LayoutManager::GetInstance();
    // Holding this pointer keeps the wrapper alive, so a later wrapper cannot reuse its address
    // and the comparisons below stay meaningful.
    std::shared_ptr<HarfBuzzFontWrapper> wrapper = layout->GetFontWrapper();
    ASSERT_TRUE(wrapper);
    EXPECT_EQ(wrapper->GetFont(), font);
    font->GetPairKerning(u'T', u'o');
    // A second pair of the same font must not build a new wrapper.
    EXPECT_EQ(layout->GetFontWrapper(), wrapper);

    // Advances follow the font's size.
    font->SetSize(20);
    EXPECT_NEAR(font->GetPairKerning(u'A', u'V'), 2 * av, 1e-4);
    EXPECT_EQ(layout->GetFontWrapper(), wrapper);

    // Another font gets a face of its own; a released manager starts afresh.
    VYT_FONT_OR_SKIP(mono, "opentype/urw-base35/NimbusMonoPS-Regular.otf");
    auto other = TestSystemFont::Open({mono});
    other->SetSize(10);
    EXPECT_EQ(other->GetPairKerning(u'A', u'V'), 0.0f);
    EXPECT_EQ(layout->GetFontWrapper()->GetFont(), other);
    EXPECT_NEAR(font->GetPairKerning(u'A', u'V'), 2 * av, 1e-4);
    // Only one wrapper is kept, so going back to the first font after another one builds a new
    // wrapper with the same results.
    EXPECT_NE(layout->GetFontWrapper(), wrapper);
    // The layout pointer is not used after the release; the manager is fetched again through
    // GetInstance.
    LayoutManager::ReleaseInstance();
    EXPECT_FALSE(LayoutManager::GetInstance()->GetFontWrapper());
    EXPECT_NEAR(font->GetPairKerning(u'A', u'V'), 2 * av, 1e-4);
}

TEST(FontKerning, AFontThatIsGoneIsNeverRead) {
    VYT_FONT_OR_SKIP(nimbus, "opentype/urw-base35/NimbusSans-Regular.otf");
    VytTest::EnsureLog();
    LayoutManager::ReleaseInstance();
    LayoutManager* layout = LayoutManager::GetInstance();
    {
        // This font dies at the end of the block, while the manager still has it as the font it
        // shaped last.
        auto font = TestSystemFont::Open({nimbus});
        font->SetSize(10);
        font->GetPairKerning(u'A', u'V');
    }
    try {
        // The manager must notice that its font is gone and throw, with the same message as when
        // no font was ever set.
        layout->GetPairKerning(u'A', u'V');
        ADD_FAILURE() << "kerning of a destroyed font";
    } catch (const CommonUtils::Exception& e) {
        EXPECT_EQ(e.getMessageUtf8(), "Null Layout engine or font");
    }
    // Fonts made now, some perhaps where the old one lived, are new fonts.
    for (int i = 0; i < 4; ++i) {
        auto font = TestSystemFont::Open({nimbus});
        font->SetSize(10);
        EXPECT_NEAR(font->GetPairKerning(u'A', u'V'), -0.71f, 5e-4);
        // Comparing addresses alone could take a new font for the dead one; the wrapper must
        // belong to the font that is alive now.
        EXPECT_EQ(layout->GetFontWrapper()->GetFont(), font);
    }
}

TEST(FontKerning, LayoutManagerRefusesFontsWithoutTables) {
    VYT_FONT_OR_SKIP(t1, "type1/urw-base35/NimbusSans-Regular.t1");
    VytTest::EnsureLog();
    LayoutManager::ReleaseInstance();
    LayoutManager* layout = LayoutManager::GetInstance();
    try {
        layout->GetPairKerning(u'A', u'V');
        ADD_FAILURE() << "kerning without a font";
    } catch (const CommonUtils::Exception& e) {
        EXPECT_EQ(e.getMessageUtf8(), "Null Layout engine or font");
    }
    auto font = TestSystemFont::Open({t1});
    font->SetSize(10);
    // Setting a Type 1 font is accepted; the refusal comes with the first kerning request, when
    // the layout engine has to be created.
    layout->SetFont(font);
    try {
        layout->GetPairKerning(u'A', u'V');
        ADD_FAILURE() << "a Type 1 program was shaped";
    } catch (const CommonUtils::Exception& e) {
        EXPECT_EQ(e.getMessageUtf8(), "Can't create layout engine for font [NimbusSans-Regular]");
    }
    // Leaves no Type 1 font behind in the shared manager for the tests that follow.
    LayoutManager::ReleaseInstance();
}
