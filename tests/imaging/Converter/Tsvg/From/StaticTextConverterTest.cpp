// The older form of template text: a "switch" unwrapped into a group or a
// frame placed by its region's text matrix.

#include "tests/imaging/Converter/Tsvg/TsvgTestSupport.h"

#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/Design/DesignPage.h"
#include "imaging/Objects/Path.h"
#include "imaging/Objects/Text/TextDiv.h"

#include <gtest/gtest.h>

using namespace ZRN;
using TsvgTest::document;

namespace {

// A closed path through three points. It serves as the content of a group and as the sibling that
// must survive a failing switch.
const char* const Square = "<path d=\"M 0 0 L 10 0 L 10 10 Z\"><tsvg:fill_color tsvg:col_kind=\"1\" tsvg:col_k=\"1\"/></path>";

// The default position, 10 and 20, is what the expected matrices further down are worked out from.
std::string flow(const std::string& attributes = "x=\"10\" y=\"20\"") {
    return "<flow " + attributes + "><p><span tsvg:font-family=\"DejaVuSans\" font-size=\"10\">a</span></p></flow>";
}

// The argument lands directly inside flowDef, so a region has to be passed next to the flow, not
// within it.
std::string staticText(const std::string& flowDef) {
    return "<switch><foreignObject><flowDef>" + flowDef + "</flowDef></foreignObject></switch>";
}

// The base constructor has already set the font manager when this one registers the font, which
// the span in flow() needs to be converted.
struct StaticImport : public TsvgTest::Import {
    StaticImport() {
        converter.GetFontManager()->AddFontWithStyles({TsvgTest::DejaVuSans}, "DejaVu Sans", false, false, "", true);
    }
    // Puts the content into a page group and returns the objects made from it. A failed parse, a
    // design without pages, or a page that doesn't hold exactly one group gives an empty list, so
    // callers assert the size before they index.
    std::vector<std::shared_ptr<BaseDesignObject>> read(const std::string& content) {
        auto design = convert(document("<g tsvg:page=\"1\" width=\"200\" height=\"842\">" + content + "</g>"));
        if (!design || design->GetPages().empty())
            return {};
        const auto& children = design->GetPages()[0]->GetGroup()->GetChildren();
        auto group = children.size() == 1 ? std::dynamic_pointer_cast<DesignGroup>(children[0]) : nullptr;
        return group ? group->GetChildren() : std::vector<std::shared_ptr<BaseDesignObject>>();
    }
};

// A frame is a design object that holds a TextDiv. A null object, a group or an object with other
// content gives false, because each cast then yields null.
bool isFrame(const std::shared_ptr<BaseDesignObject>& object) {
    auto held = std::dynamic_pointer_cast<DesignObject>(object);
    return held && std::dynamic_pointer_cast<TextDiv>(held->GetObject());
}

void expectMatrix(const Matrix& m, const Matrix& expected) {
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(m.GetValue(i), expected.GetValue(i), 1e-3) << "element " << i;
}

} // namespace

TEST(TsvgStaticText, AGroupWinsOverAFrame) {
    // The second case has no region at all: a group is read without one, while a frame without a
    // region fails, as the failing cases below show.
    const struct {
        const char* name;
        std::string flowDef;
    } cases[] = {
        {"group and frame", std::string("<g>") + Square + "</g>" + flow() + "<region/>"},
        {"group inside the frame", "<flow><g>" + std::string(Square) + "</g></flow>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StaticImport import;
        auto objects = import.read(staticText(c.flowDef));
        ASSERT_EQ(objects.size(), 1u);
        auto group = std::dynamic_pointer_cast<DesignGroup>(objects[0]);
        ASSERT_TRUE(group);
        ASSERT_EQ(group->GetChildren().size(), 1u);
        // An identity matrix shows that no frame or region placement has reached the group.
        EXPECT_TRUE(group->GetMatrix().IsIdentity());
    }
}

TEST(TsvgStaticText, TheTextMatrixFollowsTheFramesOwnPlacementAsWritten) {
    // The frame's position applies first and the region's matrix second. With a shift of 10 and
    // 800, the position 10, 20 becomes 20, 820; with a scale of 2 it becomes 20, 40. In the
    // opposite order the scaled case would stay at 10, 20. A region without the attribute leaves
    // the position alone.
    const struct {
        const char* region;
        Matrix expected;
    } cases[] = {
        {"<region textMatrix=\"matrix(1,0,0,1,10,800)\"/>", Matrix(1, 0, 0, 1, 20, 820)},
        {"<region/>", Matrix(1, 0, 0, 1, 10, 20)},
        {"<region textMatrix=\"matrix(2,0,0,2,0,0)\"/>", Matrix(2, 0, 0, 2, 20, 40)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.region);
        StaticImport import;
        auto objects = import.read(staticText(flow() + c.region));
        ASSERT_EQ(objects.size(), 1u);
        EXPECT_TRUE(isFrame(objects[0]));
        expectMatrix(objects[0]->GetMatrix(), c.expected);
    }
}

TEST(TsvgStaticText, AFailingSwitchCostsOnlyItself) {
    // An empty textMatrix is an error although a missing one is accepted: the empty text converts
    // to no numbers, and a matrix can't be built from them. Five numbers fail at the same point,
    // whereas text without parentheses fails earlier, in the conversion.
    const struct {
        const char* name;
        std::string content;
        const char* logged;
    } cases[] = {
        {"no foreignObject", "<switch><flowDef/></switch>", "tag foreignObject is absent"},
        {"no flowDef", "<switch><foreignObject><flow/></foreignObject></switch>", "tag flowDef is absent"},
        {"no region", staticText(flow()), "tag region is absent"},
        {"no parentheses", staticText(flow() + "<region textMatrix=\"1,0,0,1,0,0\"/>"), "Bad transform"},
        {"five numbers", staticText(flow() + "<region textMatrix=\"matrix(1,0,0,1,0)\"/>"),
         "Bad vector for matrix"},
        {"empty matrix", staticText(flow() + "<region textMatrix=\"\"/>"), "Bad vector for matrix"},
        {"frame without font", staticText("<flow><p><span font-family=\"None\">a</span></p></flow><region/>"),
         "Can't find resource font"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StaticImport import;
        // The length is taken before the import so that only text logged by this case is searched,
        // not messages left by earlier ones.
        const size_t before = VytTest::LogText().size();
        auto objects = import.read(c.content + Square);
        ASSERT_EQ(objects.size(), 1u) << "the sibling after the switch is read";
        // The one object left must be the path after the switch, not a half-built frame.
        EXPECT_FALSE(isFrame(objects[0]));
        const std::string log = VytTest::LogText().substr(before);
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    }
}

// An unknown element in flowDef is skipped without an exception in the log, unlike the broken
// switches above, and the path after it is still read.
TEST(TsvgStaticText, NeitherGroupNorFrameYieldsNothingSilently) {
    StaticImport import;
    const size_t before = VytTest::LogText().size();
    auto objects = import.read(staticText("<other/>") + Square);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(VytTest::LogText().substr(before).find("Exception"), std::string::npos);
}
