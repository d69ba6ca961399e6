// Processors change path styles, hidden flags and group content in place, so
// the copies they work on must hold their own.

#include "ColorProcessorTestSupport.h"

#include "imaging/Processor/SpotColorSeparator.h"

#include <gtest/gtest.h>

using namespace ProcessorTest;

namespace {

// The static cast takes the child to be a DesignObject without checking, so callers must name an
// index that holds one. The result is null when the object inside is not a Path, and an index past
// the end throws.
std::shared_ptr<Path> pathIn(const DesignGroup& group, size_t index) {
    return std::dynamic_pointer_cast<Path>(
        std::static_pointer_cast<DesignObject>(group.GetChildren().at(index))->GetObject());
}

TEST(ProcessorCopies, APageCopyHoldsItsOwnStylesFlagsAndFormGroups) {
    Fixture f;
    auto gold = f.separation("Gold");
    f.addPath(colorOf(gold, {0.3f}));
    std::shared_ptr<DesignGroup> form = DesignGroup::Create(3);
    f.addPath(colorOf(gold, {0.3f}), ColorInstance(), form);
    // The group's own style gets a different tint from its path, 0.1 against 0.3, so the expected
    // greys 0.9 and 0.7 show that both were separated, and each from its own value.
    form->GetPathStyle().fillColor = colorOf(gold, {0.1f});
    // One form placed twice.
    f.page->GetGroup()->AddObject(form);
    f.page->GetGroup()->AddObject(form);
    f.page->GetGroup()->GetChildren()[0]->SetHidden(true);

    std::shared_ptr<DesignPage> copy = f.page->Clone(f.design.get(), false);
    SpotColorSeparator separator("Gold", true, f.design, f.manager);
    copy->Apply(separator);
    // Only the copy's flag is cleared here. If the copy shared its children with the page, the
    // source's first child would lose its hidden flag as well.
    copy->GetGroup()->GetChildren()[0]->SetHidden(false);

    const auto& source = f.page->GetGroup()->GetChildren();
    EXPECT_TRUE(source[0]->IsHidden());
    EXPECT_EQ(gold, pathIn(*f.page->GetGroup(), 0)->GetPathStyle().fillColor.GetColorSpace());
    EXPECT_EQ(gold, pathIn(*form, 0)->GetPathStyle().fillColor.GetColorSpace());
    EXPECT_EQ(gold, form->GetPathStyle().fillColor.GetColorSpace());
    // Each placement of the form is separated once: a second pass over the
    // same group would have made the grey white.
    for (size_t i : {1, 2}) {
        auto placed = std::static_pointer_cast<DesignGroup>(copy->GetGroup()->GetChildren()[i]);
        EXPECT_NE(form, placed);
        EXPECT_FLOAT_EQ(0.7f, pathIn(*placed, 0)->GetPathStyle().fillColor.GetValue().components[0]) << i;
        EXPECT_FLOAT_EQ(0.9f, placed->GetPathStyle().fillColor.GetValue().components[0]) << i;
    }
}

TEST(ProcessorCopies, ATilingPatternCopyHoldsItsOwnTileWhateverTheShareFlag) {
    Fixture f;
    std::shared_ptr<DesignGroup> tile = DesignGroup::Create(3);
    f.addPath(colorOf(f.cmyk(), {1, 0, 0, 0}), ColorInstance(), tile);
    std::shared_ptr<TilingPattern> pattern = TilingPattern::Create();
    pattern->SetContent(tile);
    for (bool share : {false, true}) {
        auto copy = BaseObject::CloneAs<TilingPattern>(*pattern, share);
        ASSERT_NE(tile, copy->GetContent());
        // Writing an empty colour through the copy is the probe: with a shared path the original
        // tile would turn empty too, for share false as for share true.
        pathIn(*copy->GetContent(), 0)->GetPathStyle().fillColor = ColorInstance();
        EXPECT_FALSE(pathIn(*tile, 0)->GetPathStyle().fillColor.IsEmpty()) << share;
    }
}

} // namespace
