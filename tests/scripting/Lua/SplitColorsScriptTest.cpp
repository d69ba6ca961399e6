// The colour-splitting methods of "DocumentPage" and the class
// "SplitColorResult", driven from Lua on designs built in the test.

#include "imaging/Processor/ColorProcessorTestSupport.h"
#include "imaging/Processor/RasterizerTestSupport.h"

#include "PageScriptTestSupport.h"

#include <gtest/gtest.h>
#include <lua.hpp>

using namespace ProcessorTest;

namespace {

using LuaTest::mentions;

// Each test gets its own Lua state and its own fixture, with the fixture's page reachable from Lua
// as "page". Tests paint that page in C++, run a chunk, then read the resulting pages back through
// Lua globals.
class SplitColorsScriptTest : public LuaTest::PageScriptTest {
protected:
    void SetUp() override {
        ICC_REQUIRE_FILE(ICCTest::ghostscriptProfile("default_cmyk.icc"));
        vm.initialize("", "");
        publish("page", first);
    }

    // A page of 100 x 50 with a fill on each half.
    static void paint(Fixture& fixture, const ColorInstance& left, const ColorInstance& right) {
        // The cast is to a reference, so a layout of another type throws std::bad_cast instead of
        // going on with a wrong page size.
        dynamic_cast<DefaultDesignPageLayout&>(*fixture.page->GetLayout()).SetMediaBox(Rect(0, 0, 100, 50));
        // The order of the two calls matters: the left half becomes content 0 and the right half
        // content 1, and the tests look the fills up by those indexes.
        fixture.add(RasterizerTest::Rectangle(Rect(0, 0, 50, 50), left));
        fixture.add(RasterizerTest::Rectangle(Rect(50, 0, 100, 50), right));
    }

    using PageScriptTest::publish;
    // This overload would hide the inherited publish, which the call in its body needs; the
    // using-declaration above keeps both visible.
    void publish(const char* name, const Fixture& fixture) {
        publish(name, Lua::DocumentPageWrapper(fixture.design, fixture.page));
    }

    RasterizerTest::TempFolder temp;
    // SetUp publishes this page while it is still empty. The tests paint it afterwards and still
    // call it as "page", so the published wrapper has to refer to this same page, not to a
    // snapshot.
    Fixture first;
};

TEST_F(SplitColorsScriptTest, BadInputFailsWithItsMessage) {
    paint(first, colorOf(first.cmyk(), {0, 1, 1, 0}), colorOf(first.cmyk(), {1, 1, 0, 0}));
    // A wrapper with a design but a null page, to reach the null check of each method. The push
    // leaves it on the stack and lua_setglobal pops it again.
    Lua::Value<Lua::DocumentPageWrapper>::push(vm.getState(), Lua::DocumentPageWrapper(first.design, nullptr));
    lua_setglobal(vm.getState(), "none");
    struct Case {
        const char* call;
        const char* message;
    };
    // The expected texts are fragments of the whole error. Where one ends in a line break, it also
    // pins the end of the message, so "-1" can't be the start of a longer number.
    const Case cases[] = {
        {"page:splitColors(-1)", "] Invalid colors count: -1\n"},
        {"page:prepareSplitColorsResult(-1)", "] Invalid colors count: -1\n"},
        {"page:applySplitColorsResult('x', {})", "] unable to make cast"},
        {"page:applySplitColorsResult(page, {})", "] unable to make cast"},
        {"page:applySplitColorsResult(page:prepareSplitColorsResult(2), 'gold')", "] Not a table"},
        {"none:splitColors(2)", "] Null page\n\t at Lua::DocumentPageWrapper::"},
        {"none:prepareSplitColorsResult(2)", "] Null page\n\t at Lua::DocumentPageWrapper::"},
        {"none:applySplitColorsResult(page:prepareSplitColorsResult(2), {})",
         "] Null page\n\t at Lua::DocumentPageWrapper::"},
        {"zrn.SplitColorResult()", ""},
    };
    for (const Case& c : cases) {
        const std::string text = failure(c.call);
        EXPECT_FALSE(mentions(text, "chunk failed")) << c.call << ": " << text;
        EXPECT_TRUE(mentions(text, c.message)) << c.call << ": " << text;
    }
}

TEST_F(SplitColorsScriptTest, PaperWhiteHasNoColorantsToSplitInto) {
    paint(first, colorOf(first.cmyk(), {0, 0, 0, 0}), colorOf(first.cmyk(), {0, 0, 0, 0}));
    // Zero is an accepted count, unlike -1, so this call gets past the count check and fails only
    // because neither half carries any ink.
    EXPECT_TRUE(mentions(failure("page:splitColors(0)"), "] Empty colorants list\n"));
}

TEST_F(SplitColorsScriptTest, SplitCopiesThePageIntoNewColorants) {
    paint(first, colorOf(first.cmyk(), {0, 1, 1, 0}), colorOf(first.cmyk(), {1, 1, 0, 0}));
    // With 0 the two different fills end up in two colorants, while 1 forces both into a single
    // one.
    ASSERT_EQ(run("split = page:splitColors(0) one = page:splitColors(1)"), "");
    const std::shared_ptr<DesignPage> split = global("split").getPage();
    // The split has to be a separate page object, yet it keeps the id of its source.
    ASSERT_NE(split, first.page);
    EXPECT_EQ(split->GetId(), first.page->GetId());
    // A set, because either half may receive "Color1". It also catches both halves sharing a name,
    // as it would then hold one entry instead of two.
    std::set<std::string> names;
    for (size_t i = 0; i < 2; ++i)
        names.insert(colorantOf(first.contentOf<Path>(split, i)->GetPathStyle().fillColor));
    EXPECT_EQ(names, (std::set<std::string>{"Color1", "Color2"}));
    // The source keeps its colours.
    EXPECT_EQ(first.contentOf<Path>(0)->GetPathStyle().fillColor, colorOf(first.cmyk(), {0, 1, 1, 0}));
    // One colorant for both.
    const std::shared_ptr<DesignPage> one = global("one").getPage();
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(colorantOf(first.contentOf<Path>(one, i)->GetPathStyle().fillColor), "Color1") << i;
}

// A result outlives the document it came from and applies to a page of
// another one, keeping the listed ink.
TEST_F(SplitColorsScriptTest, ResultAppliesToAnotherDocumentAfterItsOwnIsGone) {
    {
        // The inner scope destroys this fixture before the split is prepared, leaving the Lua
        // global "source" to keep the page usable.
        Fixture gone;
        paint(gone, colorOf(gone.cmyk(), {0, 1, 1, 0}), colorOf(gone.separation("Gold"), {1}));
        publish("source", gone);
    }
    Fixture other;
    // Half tint here against full tint in the source document, so the equality check below shows
    // that the target's own colour was kept.
    const ColorInstance gold = colorOf(other.separation("Gold"), {0.5f});
    paint(other, colorOf(other.cmyk(), {0, 1, 1, 0}), gold);
    publish("target", other);
    // Clearing "source" drops the script's reference to the page. The second collection is there
    // because Lua runs an object's finalizer in one cycle and frees its memory in a later one.
    ASSERT_EQ(run("result = source:prepareSplitColorsResult(3) source = nil collectgarbage() collectgarbage()"), "");
    // The list says 'gold' while the ink is "Gold", so names must match regardless of case.
    // Applying the same result twice also shows that the first use doesn't consume it.
    ASSERT_EQ(run("applied = target:applySplitColorsResult(result, {'gold'}) "
                  "again = target:applySplitColorsResult(result, {})"),
              "");
    const std::shared_ptr<DesignPage> applied = global("applied").getPage();
    // Only the "Color" prefix is compared, since the number given to this half is not fixed.
    EXPECT_EQ(colorantOf(other.contentOf<Path>(applied, 0)->GetPathStyle().fillColor).compare(0, 5, "Color"), 0);
    EXPECT_EQ(other.contentOf<Path>(applied, 1)->GetPathStyle().fillColor, gold);
    const std::shared_ptr<DesignPage> again = global("again").getPage();
    // With an empty list nothing is protected, so the Gold half is replaced by a new colorant too.
    EXPECT_EQ(colorantOf(other.contentOf<Path>(again, 1)->GetPathStyle().fillColor).compare(0, 5, "Color"), 0);
}

} // namespace
