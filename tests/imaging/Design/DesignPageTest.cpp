/*
 * Follows a page from creation with an id from its design, through walks by a processor and a
 * content reset, to a copy in another design. The layout attached to a page decides which group a
 * walk enters, so the walk tests change the layout between walks and compare the calls that a
 * recording processor noted. A page without a layout can be filled, reset and refused by a
 * processor, but not walked.
 */
#include "TestPageLayout.h"
#include "../Processor/RecordingProcessor.h"

#include "common/Exception.h"
#include "imaging/Design/Annotation.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/Design/DesignPage.h"
#include "imaging/Objects/Path.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace ZRN;
using VytTest::RecordingProcessor;
using VytTest::TestPageLayout;

namespace {

// A concrete annotation that counts its copies.
class NoteAnnotation : public Annotation {
public:
    NoteAnnotation() : Annotation(1) {}
    std::shared_ptr<BaseObject> Clone(bool share) const override {
        // Counted on the source, not on the copy, so the original note tells how often it was
        // cloned. The counter is mutable because Clone is const.
        ++copies;
        auto copy = std::make_shared<NoteAnnotation>();
        copy->copyContentFrom(this, share);
        return copy;
    }
    mutable int copies = 0;
};

// Runs the action and returns the text of the Exception it throws. A normal return gives "no
// exception", so a missing throw shows up as a text mismatch. Other exception types pass through
// to the test framework.
std::string messageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const CommonUtils::Exception& e) {
        return e.getMessageUtf8();
    }
    return "no exception";
}

} // namespace

TEST(DesignPage, NewPagesTakeTheirDesignsNextId) {
    auto first = Design::Create();
    auto second = Design::Create();
    // The page is gone at the end of this statement, yet the next page of the same design gets 1:
    // ids count creations, not living pages. The second design has a counter of its own and starts
    // at 0.
    EXPECT_EQ(DesignPage::Create(first.get())->GetId(), 0);
    EXPECT_EQ(DesignPage::Create(first.get())->GetId(), 1);
    EXPECT_EQ(DesignPage::Create(second.get())->GetId(), 0);

    auto page = DesignPage::Create(first.get());
    EXPECT_EQ(page->GetGroup()->GetKind(), 2);
    EXPECT_TRUE(page->IsEmpty());
    EXPECT_EQ(page->GetFlag(), 1);
    EXPECT_EQ(page->GetOrder(1), 0);
    page->SetOrder(1, 4);
    EXPECT_EQ(page->GetOrder(1), 4);
    // Orders are kept per kind, so setting kind 1 to 4 leaves kind 2 at its default of 0.
    EXPECT_EQ(page->GetOrder(2), 0);
    // A null annotation is dropped without an exception and leaves no empty entry in the list.
    page->AddAnnotation(nullptr);
    EXPECT_TRUE(page->GetAnnotations().empty());
}

TEST(DesignPage, WalksTheGroupItsLayoutGives) {
    auto design = Design::Create();
    auto page = DesignPage::Create(design.get());
    page->GetGroup()->AddObject(DesignObject::Create(Path::Create()));

    // Without a layout: the walk fails once it enters the page, not before.
    {
        RecordingProcessor refusing;
        refusing.refuse = "DesignPage";
        page->Apply(refusing);
        // Refusal stops the walk right after Enter: no child follows and no Leave either. The
        // layout is not asked for, so its absence goes unnoticed here.
        EXPECT_EQ(refusing.Walk(), (std::vector<std::string>{"Process:DesignPage", "Enter:DesignPage"}));
        RecordingProcessor recorder;
        EXPECT_EQ(messageOf([&] { page->Apply(recorder); }), "Null page layout");
        EXPECT_EQ(messageOf([&] { page->GetLayouttedGroup(); }), "Null page layout");
    }

    auto layout = TestPageLayout::Attach(*page);
    // The group in this walk is the page's own content group. Whatever was entered is left again
    // in reverse order; the path is processed but not entered.
    const std::vector<std::string> contentWalk = {
        "Process:DesignPage", "Enter:DesignPage",
        "Process:DesignGroup", "Enter:DesignGroup",
        "Process:DesignObject", "Enter:DesignObject", "Process:Path", "Leave:DesignObject",
        "Leave:DesignGroup", "Leave:DesignPage"};
    {
        RecordingProcessor recorder;
        page->Apply(recorder);
        EXPECT_EQ(recorder.Walk(), contentWalk);
        EXPECT_EQ(layout->layoutRequests, 1);
    }
    // A layout that gives no group: the content group is drawn.
    {
        layout->drawsNothing = true;
        RecordingProcessor recorder;
        page->Apply(recorder);
        EXPECT_EQ(recorder.Walk(), contentWalk);
    }
    // A layout group of its own replaces the content group.
    {
        // The new group is empty, so no object or path appears in the walk below, which shows that
        // the page's own object was not reached. drawsNothing is still true from the block above,
        // yet the group set here wins.
        layout->layoutGroup = DesignGroup::Create(2);
        RecordingProcessor recorder;
        page->Apply(recorder);
        EXPECT_EQ(recorder.Walk(), (std::vector<std::string>{"Process:DesignPage", "Enter:DesignPage",
                                                              "Process:DesignGroup", "Enter:DesignGroup",
                                                              "Leave:DesignGroup", "Leave:DesignPage"}));
        EXPECT_EQ(page->GetLayouttedGroup(), layout->layoutGroup);
    }
}

TEST(DesignPage, ResetGroupReplacesTheContentAndTellsTheLayout) {
    auto design = Design::Create();
    auto page = DesignPage::Create(design.get());
    page->ResetGroup();  // no layout to tell
    auto old = page->GetGroup();
    old->AddObject(DesignObject::Create(Path::Create()));
    EXPECT_FALSE(page->IsEmpty());

    auto layout = TestPageLayout::Attach(*page);
    layout->layoutGroup = DesignGroup::Create(2);
    page->ResetGroup();
    // The old pointer keeps the former group alive, so the new one cannot reuse its address and
    // the comparison means something.
    EXPECT_NE(page->GetGroup(), old);
    EXPECT_EQ(page->GetGroup()->GetKind(), 2);
    EXPECT_TRUE(page->IsEmpty());
    // One, not two: the first ResetGroup ran before a layout was attached. The layout also lets go
    // of its own group, so a later walk cannot draw the one made for the old content.
    EXPECT_EQ(layout->resets, 1);
    EXPECT_FALSE(layout->layoutGroup);
}

TEST(DesignPage, CopiesKeepIdTagsLayersAndLayout) {
    auto design = Design::Create();
    // Uses up id 0, so the page under test gets 1. A page newly made in the other design would get
    // 0, so the 1 expected of the copy shows that the id was carried over.
    DesignPage::Create(design.get());
    auto page = DesignPage::Create(design.get());
    page->SetName("Back");
    page->SetOrder(1, 5);
    page->SetFlag(0);
    page->SetTag("PageTag");
    auto note = std::make_shared<NoteAnnotation>();
    note->SetContents("check bleed");
    note->SetRect(Rect(1, 2, 3, 4));
    page->AddAnnotation(note);
    auto layout = TestPageLayout::Attach(*page);
    layout->mediaBox = Rect(0, 0, 200, 100);

    auto group = DesignGroup::Create(1);
    group->SetLayerId(2);
    group->SetTag("Layer");
    auto object = DesignObject::Create(Path::Create());
    object->SetTag("Artifact");
    object->SetLayerId(7);
    group->AddObject(object);
    page->GetGroup()->AddObject(group);

    auto other = Design::Create();
    auto copy = page->Clone(other.get(), false);
    EXPECT_EQ(copy->GetDesign(), other.get());
    EXPECT_EQ(copy->GetId(), 1);
    EXPECT_EQ(copy->GetName(), "Back");
    EXPECT_EQ(copy->GetOrder(1), 5);
    EXPECT_EQ(copy->GetFlag(), 0);
    EXPECT_EQ(copy->GetTag(), "PageTag");

    ASSERT_EQ(copy->GetAnnotations().size(), 1u);
    EXPECT_EQ(note->copies, 1);
    EXPECT_NE(copy->GetAnnotations()[0], note);
    EXPECT_EQ(copy->GetAnnotations()[0]->GetContents(), "check bleed");
    EXPECT_EQ(copy->GetAnnotations()[0]->GetRect().x1, 3);

    // The layout is copied for the new page.
    ASSERT_TRUE(copy->GetLayout());
    EXPECT_NE(copy->GetLayout(), page->GetLayout());
    // The copied layout must point at the new page. Left on the source, it would serve the copy
    // with the source's content.
    EXPECT_EQ(copy->GetLayout()->GetPage(), copy.get());
    EXPECT_EQ(copy->GetLayout()->GetMediaBox().x1, 200);
    EXPECT_EQ(copy->GetLayouttedGroup(), copy->GetGroup());

    ASSERT_EQ(copy->GetGroup()->GetChildren().size(), 1u);
    // The cast is unchecked and relies on the only child being the group added above.
    auto groupCopy = std::static_pointer_cast<DesignGroup>(copy->GetGroup()->GetChildren()[0]);
    EXPECT_NE(groupCopy, group);
    EXPECT_EQ(groupCopy->GetLayerId(), 2);
    EXPECT_EQ(groupCopy->GetTag(), "Layer");
    ASSERT_EQ(groupCopy->GetChildren().size(), 1u);
    EXPECT_EQ(groupCopy->GetChildren()[0]->GetTag(), "Artifact");
    EXPECT_EQ(groupCopy->GetChildren()[0]->GetLayerId(), 7);
}
