// The script class "DocumentPage" on designs built in the test, driven from
// Lua the way job scripts drive it.

#include "imaging/Processor/ColorProcessorTestSupport.h"

#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/Design/PageLayouts/DefaultDesignPageLayout.h"
#include "imaging/Objects/ObjectRegistry.h"
#include "imaging/Objects/Path.h"
#include "PageScriptTestSupport.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <set>

using namespace ProcessorTest;

namespace {

// Each test starts with a fresh Lua state and a fixture f that holds a design with one page. The
// tests prepare the design in C++ through f, let the script work on it through the global page,
// and read the results back from Lua globals or from the wrapper objects the script made.
class DocumentPageWrapperTest : public LuaTest::PageScriptTest {
protected:
    void SetUp() override {
        vm.initialize("", "");
        // The box that most expected values start from: the other boxes fall back to it or are
        // computed from it.
        layout().SetMediaBox(Rect(0, 0, 612, 792));
        publish("page", Lua::DocumentPageWrapper(f.design, f.page));
    }

    // Casting to a reference makes a layout of another kind throw std::bad_cast, where a pointer
    // cast would give null to be followed. Without an argument it takes the layout of the
    // fixture's page.
    DefaultDesignPageLayout& layout(const std::shared_ptr<DesignPage>& page = nullptr) {
        return dynamic_cast<DefaultDesignPageLayout&>(*(page ? page : f.page)->GetLayout());
    }

    // A box table of the script as "x y width height".
    std::string boxText(const std::string& expression) {
        // %g prints whole numbers without decimals, so the expected texts can be written as "0 0
        // 612 792". b may be local, but text has to be global to be read afterwards.
        EXPECT_EQ(run("local b = " + expression + " text = string.format('%g %g %g %g', b.x, b.y, b.width, b.height)"),
                  "");
        return vm.get("text");
    }

    // The order is media, bleed, trim, art and crop, separated by bars; the expected strings below
    // follow it.
    std::string boxesText(const std::string& page) {
        std::string text;
        for (const char* getter : {"getMediaBox", "getBleedBox", "getTrimBox", "getArtBox", "getCropBox"})
            text += (text.empty() ? "" : " | ") + boxText(page + ":" + getter + "()");
        return text;
    }

    Fixture f;
};

using LuaTest::mentions;

// Bleed, trim and art answer with the media box while they are unset, but crop answers with zeros.
// Once a trim box is set, art follows it and no longer the media box.
TEST_F(DocumentPageWrapperTest, BoxGettersAnswerWithTheLayoutsFallbacks) {
    // Only a media box, as a page loaded from a raster image has.
    EXPECT_EQ(boxesText("page"), "0 0 612 792 | 0 0 612 792 | 0 0 612 792 | 0 0 612 792 | 0 0 0 0");
    layout().SetBleedBox(Rect(0, 0, 630, 810));
    // Rect takes two corners, while the script sees a corner and a size: 621 - 9 = 612 and 801 - 9
    // = 792.
    layout().SetTrimBox(Rect(9, 9, 621, 801));
    layout().SetCropBox(Rect(621, 801, 9, 9)); // corners as stored, sizes absolute
    EXPECT_EQ(boxesText("page"), "0 0 612 792 | 0 0 630 810 | 9 9 612 792 | 9 9 612 792 | 621 801 612 792");
}

// The table gives the trim box, measured from the lower left corner of the media box, and the
// second argument the bleed around it. Media and bleed box both become the trim box grown by the
// bleed.
TEST_F(DocumentPageWrapperTest, ReshapeSetsTheBoxesFromTheMediaBoxCorner) {
    struct Case {
        Rect media;
        const char* call;
        const char* boxes;
    };
    // First case: trim starts at (10, 20), so with a bleed of 9 the media box starts at (1, 11)
    // and measures 500 + 18 = 518 by 700 + 18 = 718. In the third the old corner (100, 100) is
    // added to x and y, and the bleed of -5 counts as 0, as all the boxes come out equal.
    const Case cases[] = {
        {Rect(0, 0, 612, 792), "page:reshape({x = 10, y = 20, width = 500, height = 700}, 9)",
         "1 11 518 718 | 1 11 518 718 | 10 20 500 700 | 10 20 500 700 | 0 0 0 0"},
        {Rect(0, 0, 612, 792), "page:reshape({x = 10, y = 20, width = 500, height = 700}, 0)",
         "10 20 500 700 | 10 20 500 700 | 10 20 500 700 | 10 20 500 700 | 0 0 0 0"},
        {Rect(100, 100, 712, 892), "page:reshape({x = 0, y = 0, width = 300, height = 200}, -5)",
         "100 100 300 200 | 100 100 300 200 | 100 100 300 200 | 100 100 300 200 | 0 0 0 0"},
    };
    for (const Case& c : cases) {
        // A new layout for each case, so that no box of the previous reshape is carried over.
        f.page->SetLayout(DefaultDesignPageLayout::Create(f.page.get()));
        layout().SetMediaBox(c.media);
        // Set only so that the zeros expected afterwards prove that reshape clears the crop box.
        layout().SetCropBox(Rect(1, 1, 2, 2));
        ASSERT_EQ(run(c.call), "") << c.call;
        EXPECT_EQ(boxesText("page"), c.boxes) << c.call;
    }
    // Stored as corners: media and bleed (1, 11, 519, 729) for the first case.
    f.page->SetLayout(DefaultDesignPageLayout::Create(f.page.get()));
    layout().SetMediaBox(cases[0].media);
    ASSERT_EQ(run(cases[0].call), "");
    // The far corner is the near one plus the size: 1 + 518 = 519, and 11 + 718 = 729 below.
    EXPECT_EQ(layout().GetMediaBox().x1, 519);
    EXPECT_EQ(layout().GetMediaBox().y1, 729);
}

TEST_F(DocumentPageWrapperTest, ReshapeReadsEveryKeyBeforeChangingAnything) {
    // A trim box that differs from the media box, so that a partial change would show in the final
    // comparison. It reads back as 600 - 9 = 591 by 780 - 9 = 771.
    layout().SetTrimBox(Rect(9, 9, 600, 780));
    EXPECT_TRUE(mentions(failure("page:reshape({x = 1, y = 2, width = 3}, 0)"), "Unknown key: height in height"));
    EXPECT_TRUE(mentions(failure("page:reshape({width = 3, height = 4, y = 2}, 0)"), "Unknown key: x in x"));
    EXPECT_TRUE(mentions(failure("page:reshape(5, 0)"), "Not a table"));
    // The bleed is left out here and so is nil, which does not count as 0.
    EXPECT_TRUE(mentions(failure("page:reshape({x = 1, y = 2, width = 3, height = 4})"), "unable to make cast"));
    // Lua itself would turn '1' into a number in arithmetic; the wrapper does not.
    EXPECT_TRUE(mentions(failure("page:reshape({x = '1', y = 2, width = 3, height = 4}, 0)"), "unable to make cast"));
    EXPECT_EQ(boxesText("page"), "0 0 612 792 | 0 0 612 792 | 9 9 591 771 | 9 9 591 771 | 0 0 0 0");
}

// The x and y values of every point of the marks group's paths.
void markCoordinates(const DesignGroup& marks, std::set<float>& xs, std::set<float>& ys) {
    for (const auto& child : marks.GetChildren()) {
        auto path = std::dynamic_pointer_cast<Path>(std::dynamic_pointer_cast<DesignObject>(child)->GetObject());
        ASSERT_TRUE(path);
        for (const PathSegment& segment : path->GetSegments()) {
            xs.insert(segment.x1);
            ys.insert(segment.y1);
        }
    }
}

TEST_F(DocumentPageWrapperTest, CropMarksGoAroundTheTrimBoxOnACopy) {
    auto content = f.addPath(colorOf(f.cmyk(), {0, 0, 0, 1}));
    struct Case {
        Rect bleed;
        Rect trim;
        const char* media;
        std::set<float> xs;
        std::set<float> ys;
    };
    // Traced for the first case: bleed and trim lie 9 apart and the marks start half of that, 4.5,
    // outside the trim box, at 9 - 4.5 = 4.5 and 621 + 4.5 = 625.5. They run 20.5 outwards, to -16
    // and 646, so the media box is 646 + 16 = 662 wide. In the second case the boxes are zero and
    // the media box stands in for the trim box: the marks go from 0 to -16 and from 612 to 628,
    // which makes the width 644.
    const Case cases[] = {
        // Offsets 4.5 and lengths 20.5 on every side.
        {Rect(0, 0, 630, 810), Rect(9, 9, 621, 801), "-16 -16 662 842", {-16, 4.5f, 9, 621, 625.5f, 646},
         {-16, 4.5f, 9, 801, 805.5f, 826}},
        // No bleed: offsets 0, lengths 16.
        {Rect(0, 0, 0, 0), Rect(0, 0, 0, 0), "-16 -16 644 824", {-16, 0, 612, 628}, {-16, 0, 792, 808}},
    };
    for (const Case& c : cases) {
        layout().SetBleedBox(c.bleed);
        layout().SetTrimBox(c.trim);
        // marked has to be a global, as both the wrapper lookup and the later box call run outside
        // this chunk.
        ASSERT_EQ(run("marked = page:addCropMarks()"), "");
        Lua::DocumentPageWrapper marked = global("marked");
        // The copy answers with the id of its source, so an id does not tell the two apart.
        EXPECT_EQ(marked.getId(), f.page->GetId());
        EXPECT_EQ(boxText("marked:getMediaBox()"), c.media);

        // Marks, then the clip over the bleed box, then the former content.
        const auto& children = marked.getPage()->GetGroup()->GetChildren();
        // The order matters: with the clip in front, the marks, which lie outside the bleed box,
        // would be cut away.
        ASSERT_EQ(children.size(), 3u);
        auto marks = std::dynamic_pointer_cast<DesignGroup>(children[0]);
        ASSERT_TRUE(marks);
        EXPECT_EQ(marks->GetKind(), 0);
        // Two marks for each of the four corners.
        EXPECT_EQ(marks->GetChildren().size(), 8u);
        std::set<float> xs, ys;
        markCoordinates(*marks, xs, ys);
        EXPECT_EQ(xs, c.xs);
        EXPECT_EQ(ys, c.ys);
        auto clip = std::dynamic_pointer_cast<Path>(std::dynamic_pointer_cast<DesignObject>(children[1])->GetObject());
        ASSERT_TRUE(clip);
        EXPECT_TRUE(clip->GetPathStyle().clip);
        // Compared by resource ID and not by pointer, since the content is looked up on the copied
        // page.
        EXPECT_EQ(f.contentOf<Path>(marked.getPage(), 2)->GetGlobalResourceID(), content->GetGlobalResourceID());

        // The source page is as it was.
        EXPECT_EQ(f.page->GetGroup()->GetChildren().size(), 1u);
        EXPECT_EQ(boxText("page:getMediaBox()"), "0 0 612 792");
    }
    // The marked pages were handed to the script alone; neither was added to the design.
    EXPECT_EQ(f.design->GetPages().size(), 1u);
}

TEST_F(DocumentPageWrapperTest, LayoutsOfOtherKindsAreRefused) {
    // Any layout that is no default layout.
    class Plain : public DesignPageLayout {
    public:
        using DesignPageLayout::DesignPageLayout;
        // The only override with a useful answer. The bleed box is not overridden, so the last
        // check shows the base class falling back to this rectangle.
        Rect GetMediaBox() override { return Rect(0, 0, 10, 10); }
        void PrepareLayout(Design*) override {}
        std::shared_ptr<DesignGroup> GetOrCreateLayout() override { return nullptr; }
        void ConfigureLayout(int) override {}
        void OnGroupReset() override {}
        std::shared_ptr<DesignPageLayout> Clone(DesignPage* page, bool) const override {
            return std::make_shared<Plain>(page);
        }
    };
    f.page->SetLayout(std::make_shared<Plain>(f.page.get()));
    // Making marks and reshaping need the default layout and refuse any other by name, whereas
    // reading a box works on every layout.
    EXPECT_TRUE(mentions(failure("page:addCropMarks()"), "Not a DefaultDesignPageLayout"));
    EXPECT_TRUE(mentions(failure("page:reshape({x = 0, y = 0, width = 1, height = 1}, 0)"),
                         "Not a DefaultDesignPageLayout"));
    EXPECT_EQ(boxText("page:getBleedBox()"), "0 0 10 10");
}

TEST_F(DocumentPageWrapperTest, AnEmptyPageObjectAnswersOnlyItsIdAndEmptiness) {
    // The design is there but the page is null, so the failures below come from the page alone.
    publish("none", Lua::DocumentPageWrapper(f.design, nullptr));
    ASSERT_EQ(run("id, empty = none:getId(), none:isEmpty()"), "");
    EXPECT_EQ(vm.globals().get<int>("id"), -1);
    EXPECT_TRUE(vm.globals().get<bool>("empty"));
    // The arguments have the right types throughout, so that the null page is reported and not a
    // failed cast. Even convertSpotColorToProcess, which on a real page says that it is not
    // supported, reports the null page first.
    for (const char* call : {
             "none:save('x.pdf')",
             "none:separateSpot('Gold', true)",
             "none:separateMergedSpots({'Gold'}, true)",
             "none:separateProcess({'Gold'}, true, true)",
             "none:addCropMarks()",
             "none:getMediaBox()",
             "none:getBleedBox()",
             "none:getTrimBox()",
             "none:getArtBox()",
             "none:getCropBox()",
             "none:reshape({x = 0, y = 0, width = 1, height = 1}, 0)",
             "none:removeObjects({'a'})",
             "none:changeSpotColor({from_color_name = 'Gold', to_color_name = 'Brass'})",
             "none:mergeSpotColors('Gold', 'Silver')",
             "none:convertSpotColorToProcess('Gold')",
         })
        EXPECT_TRUE(mentions(failure(call), "] Null page\n\t at Lua::DocumentPageWrapper::")) << call;
}

TEST_F(DocumentPageWrapperTest, PageFactsOfAPage) {
    ASSERT_EQ(run("id, empty = page:getId(), page:isEmpty()"), "");
    EXPECT_EQ(vm.globals().get<int>("id"), 0);
    EXPECT_TRUE(vm.globals().get<bool>("empty"));
    // The wrapper looks at the page on each call: the same script object that answered true before
    // the path was added now answers false.
    f.addPath(colorOf(f.cmyk(), {0, 0, 0, 1}))->AddSegment(PathSegment(PathSegmentRect, 0, 0, 10, 10));
    ASSERT_EQ(run("empty = page:isEmpty()"), "");
    EXPECT_FALSE(vm.globals().get<bool>("empty"));
}

// A fill as the plate shows it: "none" for no paint, else the grey value.
std::string plateOf(const ColorInstance& color) {
    if (color.IsEmpty())
        return "none";
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns a string.
    EXPECT_EQ(color.GetColorSpace()->GetGlobalResourceID(), "DeviceGray");
    char text[16];
    snprintf(text, sizeof text, "%.2f", double(color.GetValue().components.at(0)));
    return text;
}

TEST_F(DocumentPageWrapperTest, SeparationsMakePlatesOnCopies) {
    f.addPath(colorOf(f.separation("Gold"), {0.6f}));
    f.addPath(colorOf(f.cmyk(), {0, 0, 0, 1}));
    f.addPath(colorOf(f.separation("Silver"), {0.2f}));
    f.addPath(colorOf(f.deviceN({"Gold", "Silver"}), {0.3f, 0.7f}));
    // Taken before the first call and compared after the last, so one check covers all the
    // separations.
    const std::vector<std::string> before = fingerprint(*f.page);
    struct Case {
        const char* call;
        std::vector<std::string> fills; // Gold, CMYK black, Silver, DeviceN
    };
    // Gold at 0.6 gives 1 - 0.6 = 0.40, and the DeviceN fill has Gold at 0.3, hence 0.70. Paint of
    // other inks becomes white, 1.00, with true and no paint at all with false. 'gold' matches
    // nothing, as names are compared exactly here, and an unknown name gives a white plate, not an
    // error. Merged, the DeviceN fill shows 1 - 0.7 = 0.30, so its two tints are not added up,
    // which would give 0.00.
    const Case cases[] = {
        {"page:separateSpot('Gold', true)", {"0.40", "1.00", "1.00", "0.70"}},
        {"page:separateSpot('Gold', false)", {"0.40", "none", "none", "0.70"}},
        {"page:separateSpot('gold', true)", {"1.00", "1.00", "1.00", "1.00"}},
        {"page:separateSpot('PANTONE 000', true)", {"1.00", "1.00", "1.00", "1.00"}},
        {"page:separateMergedSpots({'Gold', 'Silver'}, true)", {"0.40", "1.00", "0.80", "0.30"}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(run(std::string("plate = ") + c.call), "") << c.call;
        Lua::DocumentPageWrapper plate = global("plate");
        EXPECT_EQ(plate.getId(), f.page->GetId());
        // The ids are equal, so the page pointers have to show that this is a copy.
        EXPECT_NE(plate.getPage(), f.page);
        std::vector<std::string> fills;
        // The copy keeps the four paths in their order, so each index lines up with the list of
        // expected fills.
        for (size_t i = 0; i < 4; ++i)
            fills.push_back(plateOf(f.contentOf<Path>(plate.getPage(), i)->GetPathStyle().fillColor));
        EXPECT_EQ(fills, c.fills) << c.call;
    }

    // Process plates keep process colours; names without regard to case.
    ASSERT_EQ(run("plate = page:separateProcess({'gold'}, true, true)"), "");
    // Looks up the global on each call, so it follows when the script assigns a new plate below.
    auto processFill = [&](size_t i) { return f.contentOf<Path>(global("plate").getPage(), i)->GetPathStyle().fillColor; };
    EXPECT_EQ(plateOf(processFill(0)), "1.00");
    EXPECT_EQ(processFill(1).GetColorSpace(), f.cmyk());
    EXPECT_EQ(processFill(2).GetColorSpace()->GetGlobalResourceID(), f.separation("Silver")->GetGlobalResourceID());
    // With both flags false it is the other way round: Gold keeps its Separation and Silver is
    // left without paint.
    ASSERT_EQ(run("plate = page:separateProcess({'Gold'}, false, false)"), "");
    EXPECT_EQ(processFill(0).GetColorSpace()->GetGlobalResourceID(), f.separation("Gold")->GetGlobalResourceID());
    EXPECT_EQ(processFill(2).IsEmpty(), true);

    EXPECT_EQ(fingerprint(*f.page), before);
    EXPECT_EQ(f.design->GetPages().size(), 1u);
}

// A plate made in a loop and dropped at once is let go of by the script, but
// the collector sees only its small holder: the copy tells the collector what
// it holds, so that dropped plates are collected as the loop goes instead of
// piling up. A page of the design itself holds nothing of its own.
TEST_F(DocumentPageWrapperTest, PlatesALoopDropsAreCollectedAsItGoes) {
    // Forty paths make one plate heavy enough for its objects to stand out in the live count.
    for (int i = 0; i < 40; ++i)
        f.addPath(colorOf(f.separation("Gold"), {0.6f}));
    EXPECT_EQ(global("page").externalBytes(), 0u);

    const int64_t before = ObjectRegistry::GetLiveCount();
    ASSERT_EQ(run("plate = page:separateSpot('Gold', true)"), "");
    // Measured and not assumed, so the test holds when a page comes to consist of more or fewer
    // objects. It has to exceed 40, as each path is copied.
    const int64_t perPlate = ObjectRegistry::GetLiveCount() - before;
    ASSERT_GT(perPlate, 40);
    // A lower bound: the plate must report at least 100 bytes for each object it keeps alive.
    EXPECT_GE(global("plate").externalBytes(), static_cast<size_t>(perPlate) * 100);
    ASSERT_EQ(run("plate = nil collectgarbage()"), "");
    // The loop below is measured from this count, so the first plate has to be gone completely.
    ASSERT_EQ(ObjectRegistry::GetLiveCount(), before);

    // Not one plate in ten of the loop is still alive when it ends.
    const int plates = 400;
    // The loop never calls collectgarbage itself; only the collector's own steps can release
    // plates while it runs. With 400 made, fewer than 40 may remain.
    ASSERT_EQ(run("for i = 1, " + std::to_string(plates) + " do local plate = page:separateSpot('Gold', true) end"), "");
    const int64_t alive = (ObjectRegistry::GetLiveCount() - before) / perPlate;
    EXPECT_LT(alive, plates / 10) << alive << " plates alive";
    ASSERT_EQ(run("collectgarbage()"), "");
    EXPECT_EQ(ObjectRegistry::GetLiveCount(), before);
}

// The alternate colour of a Separation at full tint.
Floats fullTintOf(const std::shared_ptr<ColorSpace>& space) {
    auto separation = std::static_pointer_cast<SeparationColorSpace>(space);
    Floats values(size_t(separation->GetAlternateColorSpace()->GetComponentsNumber()));
    const float full = 1;
    separation->ExecTintTransform(&full, values.data(), 1);
    return values;
}

TEST_F(DocumentPageWrapperTest, SpotColoursChangeAndMergeOnCopies) {
    std::shared_ptr<ColorSpace> gold = f.separation("Gold");
    std::shared_ptr<ColorSpace> silver = f.separation("Silver");
    f.addPath(colorOf(gold, {0.6f}));
    f.addPath(colorOf(silver, {0.2f}));
    const std::vector<std::string> before = fingerprint(*f.page);
    // The parameter named global hides the member function of that name, which is why the call
    // needs this->.
    auto fill = [&](const char* global, size_t i) {
        return f.contentOf<Path>(this->global(global).getPage(), i)->GetPathStyle().fillColor;
    };

    // A new name: a new Separation of that colour, the same tints.
    ASSERT_EQ(run("copy = page:changeSpotColor({from_color_name = 'Gold', to_color_name = 'Brass', "
                  "to_color_m = 1, to_color_y = 0.5, to_color_k = 7})"),
              "");
    // The lookup comes after the script call, which is what makes the manager know Brass.
    std::shared_ptr<ColorSpace> brass = f.manager->GetSeparationColorSpace("Brass", false);
    ASSERT_TRUE(brass);
    EXPECT_EQ(fill("copy", 0).GetColorSpace(), brass);
    EXPECT_FLOAT_EQ(fill("copy", 0).GetValue().components.at(0), 0.6f);
    EXPECT_EQ(fill("copy", 1).GetColorSpace(), silver);
    // to_color_c was not given and counts as 0, and to_color_k = 7 is limited to 1.
    EXPECT_EQ(fullTintOf(brass), (Floats{0, 1, 0.5f, 1}));
    EXPECT_EQ(fingerprint(*f.page), before);

    // Merged: Gold prints on Silver.
    ASSERT_EQ(run("merged = page:mergeSpotColors('Gold', 'Silver')"), "");
    EXPECT_EQ(fill("merged", 0).GetColorSpace(), silver);
    // Merging swaps the colour space and keeps the tint: 0.6 of Gold becomes 0.6 of Silver, beside
    // the 0.2 that was there.
    EXPECT_FLOAT_EQ(fill("merged", 0).GetValue().components.at(0), 0.6f);
    EXPECT_EQ(fingerprint(*f.page), before);

    // The same name in another case: Gold itself takes the colour, on the
    // source page too; no space is added.
    const Floats oldGold = fullTintOf(gold);
    ASSERT_EQ(run("same = page:changeSpotColor({from_color_name = 'Gold', to_color_name = 'gOLD', to_color_m = 1})"),
              "");
    // No second space was made for the new spelling, and the name Gold stays.
    EXPECT_FALSE(f.manager->GetSeparationColorSpace("gOLD", false));
    EXPECT_EQ(fill("same", 0).GetColorSpace(), gold);
    EXPECT_EQ(fullTintOf(gold), (Floats{0, 1, 0, 0}));
    EXPECT_NE(fullTintOf(gold), oldGold);
    // The new colour is given in cyan, magenta, yellow and black, so CMYK has to be the alternate
    // space for its four values to fit.
    EXPECT_EQ(std::static_pointer_cast<SeparationColorSpace>(gold)->GetAlternateColorSpace(),
              f.manager->GetColorSpace("DeviceCMYK", true));
    EXPECT_EQ(f.contentOf<Path>(0)->GetPathStyle().fillColor.GetColorSpace(), gold);
    EXPECT_EQ(f.design->GetPages().size(), 1u);
}

TEST_F(DocumentPageWrapperTest, SpotColourChangesRefuseBadInputBeforeChangingAnything) {
    std::shared_ptr<ColorSpace> gold = f.separation("Gold");
    // Made known without being painted, so that in the merge calls 'Nope' is the only unknown
    // name.
    f.separation("Silver");
    f.addPath(colorOf(gold, {0.6f}));
    // The page's fingerprint is not the only thing to guard: a change between spellings of one
    // name alters the colour space itself, so its full tint is compared as well.
    const Floats goldColour = fullTintOf(gold);
    const std::vector<std::string> before = fingerprint(*f.page);
    // The source name must match exactly, so 'gold' is refused although Gold exists. The case with
    // to_color_c = '0.5' would otherwise recolour Gold in place, and so shows that the values are
    // read before anything is changed.
    const struct {
        const char* call;
        const char* error;
    } cases[] = {
        {"page:changeSpotColor({})", "Missing from_color_name"},
        {"page:changeSpotColor({from_color_name = 'Gold'})", "Missing to_color_name"},
        {"page:changeSpotColor({from_color_name = 'Nope', to_color_name = 'Gold'})", "Invalid color space 'Nope'"},
        {"page:changeSpotColor({from_color_name = 'gold', to_color_name = 'Gold'})", "Invalid color space 'gold'"},
        {"page:changeSpotColor({from_color_name = 'Gold', to_color_name = 'Gold', to_color_c = '0.5'})",
         "unable to make cast"},
        {"page:changeSpotColor({from_color_name = 5, to_color_name = 'Gold'})", "unable to make cast"},
        {"page:changeSpotColor('Gold')", "Not a table"},
        {"page:mergeSpotColors('Nope', 'Silver')", "Unknown source color space 'Nope'"},
        {"page:mergeSpotColors('Gold', 'Nope')", "Unknown destination color space 'Nope'"},
        {"page:mergeSpotColors('Gold')", "unable to make cast"},
        {"page:convertSpotColorToProcess('Gold')", "convertSpotColorToProcess is not supported"},
        {"page:convertSpotColorToProcess('Nope')", "convertSpotColorToProcess is not supported"},
    };
    // The message runs the call a second time, which does no harm since a refused call changes
    // nothing.
    for (const auto& c : cases)
        EXPECT_TRUE(mentions(failure(c.call), c.error)) << c.call << ": " << failure(c.call);
    EXPECT_EQ(fullTintOf(gold), goldColour);
    EXPECT_EQ(fingerprint(*f.page), before);
}

TEST_F(DocumentPageWrapperTest, ArgumentsOfTheWrongTypeAreRefused) {
    // Nothing is converted on the way: 5 is no string, 1 is no boolean, and an argument left out
    // is not false. Lists are checked entry by entry, so {'Gold', 5} fails on its second one.
    // Called with a dot, page.getId(5) puts 5 in the place of the page object.
    const struct {
        const char* call;
        const char* error;
    } cases[] = {
        {"page:separateSpot(5, true)", "unable to make cast"},
        {"page:separateSpot('Gold')", "unable to make cast"},
        {"page:separateSpot('Gold', 1)", "unable to make cast"},
        {"page:separateMergedSpots('Gold', true)", "Not a table"},
        {"page:separateMergedSpots({'Gold', 5}, true)", "unable to make cast"},
        {"page:separateProcess('Gold', true, true)", "Not a table"},
        {"page:separateProcess({'Gold'}, true)", "unable to make cast"},
        {"page:removeObjects('tag')", "Not a table"},
        {"page:save(5)", "unable to make cast"},
        {"page.getId(5)", "unable to make cast"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(mentions(failure(c.call), c.error)) << c.call << ": " << failure(c.call);
}

TEST_F(DocumentPageWrapperTest, APageObjectKeepsItsDesign) {
    f.addPath(colorOf(f.separation("Gold"), {0.25f}));
    // A weak pointer can tell whether the design is alive without keeping it so.
    std::weak_ptr<Design> design = f.design;
    // The fixture lets go of its own pointers, which leaves the objects held by Lua as the owners
    // of the design.
    f.design.reset();
    f.page.reset();
    f.manager.reset();
    // Collecting first shows that the design survives a full collection as long as page can be
    // reached, and that the page can still be separated and measured.
    ASSERT_EQ(run("collectgarbage() plate = page:separateSpot('Gold', true) media = page:getMediaBox().width"), "");
    EXPECT_FALSE(design.expired());
    // The tint of 0.25 shows as 1 - 0.25 = 0.75, so the plate was made from intact content.
    EXPECT_EQ(plateOf(std::dynamic_pointer_cast<Path>(
                          std::dynamic_pointer_cast<DesignObject>(global("plate").getPage()->GetGroup()->GetChildren()[0])
                              ->GetObject())
                          ->GetPathStyle()
                          .fillColor),
              "0.75");
    // Both globals have to go, the page and the plate made from it, before the design is expected
    // to be released.
    ASSERT_EQ(run("page = nil plate = nil collectgarbage() collectgarbage()"), "");
    EXPECT_TRUE(design.expired());
}

} // namespace

namespace {

TEST_F(DocumentPageWrapperTest, RemoveObjectsHidesTaggedItemsOfThePage) {
    std::shared_ptr<DesignGroup> inner = DesignGroup::Create(0);
    f.page->GetGroup()->AddObject(inner);
    // Hidden beforehand and given a listed tag below: removing sets the flag and does not toggle
    // it.
    std::shared_ptr<BaseDesignObject> hiddenBefore = f.add(Path::Create());
    hiddenBefore->SetHidden(true);
    // The flag is the state expected after the call. inner stays visible although one of its
    // children is hidden, as its own tag is not listed.
    const struct {
        std::shared_ptr<BaseDesignObject> object;
        const char* tag;
        bool hidden;
    } items[] = {
        {f.add(Path::Create()), "Rect_0_2", true},
        {f.add(Path::Create(), inner), "Clip_0_3", true}, // inside a group
        {f.add(Path::Create(), inner), "", false},        // a listed "" never matches
        {f.add(Path::Create()), "rect_0_2", false},       // compared exactly
        {f.add(Path::Create()), "Rect_0_22", false},
        {inner, "Rect_0_1", false},
        {hiddenBefore, "Clip_0_3", true},
    };
    for (const auto& item : items)
        item.object->SetTag(item.tag);
    // 'Other' belongs to no object, which is not an error.
    ASSERT_EQ(run("page:removeObjects({'Rect_0_2', '', 'Clip_0_3', 'Other'})"), "");
    for (const auto& item : items)
        EXPECT_EQ(item.object->IsHidden(), item.hidden) << item.tag;
    // Five are direct children: the group, the path hidden beforehand and three more paths. The
    // other two belong to the group.
    EXPECT_EQ(f.page->GetGroup()->GetChildren().size(), 5u) << "nothing leaves the tree";
    // A group is hidden by its own tag, just like a single object.
    ASSERT_EQ(run("page:removeObjects({'Rect_0_1'})"), "");
    EXPECT_TRUE(inner->IsHidden());
}

// ---- Used colours ----

TEST_F(DocumentPageWrapperTest, UsedColoursOfAProcessPageAndBadArguments) {
    // Process colours only: no plate is rendered; the list holds the
    // process entry alone and there are no pair lists.
    f.addPath(colorOf(f.cmyk(), {0, 1, 1, 0}));
    // The script folds the four nil checks into one boolean, so that a single global tells whether
    // any of the optional keys is present.
    ASSERT_EQ(run("local u = page:getUsedColors({}) mode = u.color_mode count = #u.spot_colors "
                  "name = u.spot_colors[1].name keys = (u.spot_colors[1].rgbhex == nil) and "
                  "(u.overprint_pairs == nil) and (u.trapping_pairs == nil) and (u.registration_pairs == nil)"),
              "");
    EXPECT_EQ(vm.globals().get<int>("mode"), 1);
    EXPECT_EQ(vm.globals().get<int>("count"), 1);
    EXPECT_EQ(vm.get("name"), "Process");
    EXPECT_TRUE(vm.globals().get<bool>("keys"));

    // An empty table is accepted, as above, but once x is given the other keys are required. They
    // are read in order: with x alone it is y that is reported, although width and height are
    // absent too.
    EXPECT_TRUE(mentions(failure("page:getUsedColors({x = 10})"), "] Unknown key: y in y\n"));
    EXPECT_TRUE(mentions(failure("page:getUsedColors({x = 10, y = 1, width = 5})"), "] Unknown key: height in height\n"));
    EXPECT_TRUE(mentions(failure("page:getUsedColors('0 0 10 10')"), "] Not a table\n"));
    publish("none", Lua::DocumentPageWrapper(f.design, nullptr));
    // An empty table is valid on a real page, so only the null page can cause this failure.
    EXPECT_TRUE(mentions(failure("none:getUsedColors({})"), "] Null page\n\t at Lua::DocumentPageWrapper::"));
}

} // namespace
