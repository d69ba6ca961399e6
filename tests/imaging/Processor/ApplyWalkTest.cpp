/*
 * Checks the order in which Apply leads a processor through a design and its content. An object is
 * reported to Process first; a container with something to walk is then offered to Enter, and if
 * that returns true its children follow and Leave closes it. One group of tests compares the full
 * list of calls kept by RecordingProcessor, another uses BalanceRecorder to check that Enter and
 * Leave pair up when a type is refused. The helpers build the object trees, and their insertion
 * order is the order the walks are expected to follow.
 */
#include "RecordingProcessor.h"
#include "../Design/TestPageLayout.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

using namespace ZRN;
using VytTest::RecordingProcessor;
using VytTest::TestPageLayout;

namespace {

// A null content is accepted and gives a design object with nothing inside, a case the walk treats
// differently.
std::shared_ptr<DesignObject> holding(const std::shared_ptr<Object>& content) {
    return DesignObject::Create(content);
}

// Returns the group it was given, so calls can be nested to write a tree in place. It can also
// fill a group that already exists, as fill() does with a page's own group.
std::shared_ptr<DesignGroup> groupOf(std::shared_ptr<DesignGroup> group,
                                     const std::vector<std::shared_ptr<BaseDesignObject>>& children) {
    for (const auto& child : children)
        group->AddObject(child);
    return group;
}

// One of every kind of container, nested, with every kind of child walk.
std::shared_ptr<DesignGroup> richPageContent() {
    // The matrices given to the two paths do not show in a walk; the paths are expected as two
    // plain Process calls in the order added.
    auto composite = CompositePath::Create();
    composite->AddPath(Path::Create(), Matrix());
    composite->AddPath(Path::Create(), Matrix(2, 0, 0, 2, 0, 0));

    auto text = Text::Create();
    text->GetSpans().push_back(TextSpan::Create());
    text->GetSpans().push_back(TextSpan::Create());

    auto placeholder = ImagePlaceholder::Create(100, 50);
    placeholder->SetContentGroup(groupOf(DesignGroup::Create(3), {holding(RasterImage::Create())}));
    // Loaded content is what the content group was built from; walks do not see it.
    placeholder->SetLoadedContent(holding(RasterImage::Create()));

    // The content is itself a design object, so walking the reference yields a second DesignObject
    // level inside the outer one.
    auto reference = ImageReference::Create("IMG", "image.tif", 10, 10, 0);
    reference->SetContent(holding(SoftMaskImage::Create()));

    auto stitching = StitchingFunction::Create();
    stitching->SetFunctions({ExponentialFunction::Create(), ExponentialFunction::Create()});

    // Three levels are entered here, frame, paragraph and line, while the three children of the
    // line are leaves and get Process only.
    auto line = TextLine::Create();
    line->AddChild(TextRange::Create());
    line->AddChild(SymbolSpan::Create());
    line->AddChild(TextServiceSpan::Create());
    auto paragraph = TextParagraph::Create();
    paragraph->AddChild(line);
    auto frame = TextDiv::Create();
    frame->AddChild(paragraph);

    // The expected list in GroupContentInDrawingOrder follows these nine children one by one, and
    // the count of 27 in the balance test depends on them too. Adding or moving an entry means
    // changing both.
    return groupOf(DesignGroup::Create(2),
                   {holding(Path::Create()),
                    holding(nullptr),
                    groupOf(DesignGroup::Create(0), {holding(composite)}),
                    groupOf(DesignTransparencyGroup::Create(), {holding(text)}),
                    groupOf(DesignSoftMaskGroup::Create(), {holding(Path::Create())}),
                    placeholder,
                    holding(reference),
                    holding(stitching),
                    holding(frame)});
}

// Holds shared pointers to the global managers, so they live as long as the design. A plain struct
// lets a test make a new one inside a loop.
struct Fixture {
    std::shared_ptr<Design> design = Design::Create();
    std::shared_ptr<ColorManager> globalColors = ColorManager::Create();
    std::shared_ptr<FontManager> globalFonts = FontManager::Create();
};

// A design whose managers are children of the global ones, with one page of
// rich content and one empty page.
void fill(Fixture& f) {
    // The design gets the child managers, not the global ones. A walk enters just these two and
    // does not climb to their parents, which the enter count confirms.
    f.design->SetColorManager(ColorManager::Create(f.globalColors));
    f.design->SetFontManager(FontManager::Create(f.globalFonts));
    f.design->AddOutputIntent(OutputIntent::Create());
    auto page = DesignPage::Create(f.design.get());
    TestPageLayout::Attach(*page);
    groupOf(page->GetGroup(), {richPageContent()});
    f.design->AddPage(page);
    auto empty = DesignPage::Create(f.design.get());
    TestPageLayout::Attach(*empty);
    f.design->AddPage(empty);
}

// Pushes each object entered and checks that Leave comes for the object on
// top, so a walk that skips or repeats a Leave shows up.
class BalanceRecorder : public BaseObjectsProcessor {
public:
    // Counts before it decides, so a refused object raises enters but never reaches the stack.
    // typeid on the reference gives the dynamic type, so refusing DesignGroup does not also refuse
    // DesignTransparencyGroup.
    bool Enter(BaseObject& object) override {
        ++enters;
        if (refused.count(typeid(object).name()))
            return false;
        stack.push_back(&object);
        return true;
    }
    // On a mismatch the stack is left alone: the object on top is still waiting for its own Leave,
    // and popping it would hide a missing call.
    void Leave(BaseObject& object) override {
        ++leaves;
        if (stack.empty() || stack.back() != &object) {
            ++mismatches;
            return;
        }
        stack.pop_back();
    }

    // Holds names as typeid gives them, which need not look like the class names in the source.
    std::set<std::string> refused;
    // Objects entered and not yet left, innermost last. It must be empty when the walk ends.
    std::vector<const BaseObject*> stack;
    int enters = 0;
    int leaves = 0;
    int mismatches = 0;
};

} // namespace

TEST(ApplyWalk, DesignVisitsManagersIntentsThenPages) {
    // Here the global managers are set on the design directly, unlike in fill(), so the walk goes
    // down from them to their children.
    Fixture f;
    f.design->SetColorManager(f.globalColors);
    f.design->SetFontManager(f.globalFonts);
    // The variable keeps the child alive until the walk; the parent does not, as the unnamed child
    // on the next line shows.
    auto liveColors = ColorManager::Create(f.globalColors);
    ColorManager::Create(f.globalColors);  // dies at once: skipped by walks
    auto liveFonts = FontManager::Create(f.globalFonts);
    FontManager::Create(f.globalFonts);
    f.design->AddOutputIntent(OutputIntent::Create());
    // Neither the null intent nor the null page added below may leave an entry in the walk or stop
    // it; exactly one of each is expected.
    f.design->AddOutputIntent(nullptr);
    auto page = DesignPage::Create(f.design.get());
    TestPageLayout::Attach(*page);
    f.design->AddPage(page);
    f.design->AddPage(nullptr);

    RecordingProcessor recorder;
    f.design->Apply(recorder);
    // The page's group is empty and still gets Enter and Leave, so having no children does not
    // keep a group from being entered. The output intent is a leaf and gets Process alone.
    std::vector<std::string> expected = {
        "Process:Design", "Enter:Design",
        "Process:ColorManager", "Enter:ColorManager",
        "Process:ColorManager", "Enter:ColorManager", "Leave:ColorManager",
        "Leave:ColorManager",
        "Process:FontManager", "Enter:FontManager",
        "Process:FontManager", "Enter:FontManager", "Leave:FontManager",
        "Leave:FontManager",
        "Process:OutputIntent",
        "Process:DesignPage", "Enter:DesignPage",
        "Process:DesignGroup", "Enter:DesignGroup", "Leave:DesignGroup",
        "Leave:DesignPage",
        "Leave:Design"};
    // The whole list is compared, so an extra, missing or misplaced call fails as well.
    EXPECT_EQ(recorder.Walk(), expected);
}

TEST(ApplyWalk, GroupContentInDrawingOrder) {
    auto content = richPageContent();
    RecordingProcessor recorder;
    content->Apply(recorder);
    // Two raster images were put into the placeholder, but one appears here: the content group is
    // walked and the loaded content is not. Children lie between the Enter and Leave of their
    // parent, so the nesting can be read like brackets.
    std::vector<std::string> expected = {
        "Process:DesignGroup", "Enter:DesignGroup",
        "Process:DesignObject", "Enter:DesignObject", "Process:Path", "Leave:DesignObject",
        // A design object without content: Process only.
        "Process:DesignObject",
        "Process:DesignGroup", "Enter:DesignGroup",
        "Process:DesignObject", "Enter:DesignObject",
        "Process:CompositePath", "Enter:CompositePath", "Process:Path", "Process:Path", "Leave:CompositePath",
        "Leave:DesignObject", "Leave:DesignGroup",
        "Process:DesignTransparencyGroup", "Enter:DesignTransparencyGroup",
        "Process:DesignObject", "Enter:DesignObject",
        "Process:Text", "Enter:Text", "Process:TextSpan", "Process:TextSpan", "Leave:Text",
        "Leave:DesignObject", "Leave:DesignTransparencyGroup",
        // Walks never descend into soft masks on their own.
        "Process:DesignSoftMaskGroup",
        "Process:ImagePlaceholder", "Enter:ImagePlaceholder",
        "Process:DesignGroup", "Enter:DesignGroup",
        "Process:DesignObject", "Enter:DesignObject", "Process:RasterImage", "Leave:DesignObject",
        "Leave:DesignGroup", "Leave:ImagePlaceholder",
        "Process:DesignObject", "Enter:DesignObject",
        "Process:ImageReference", "Enter:ImageReference",
        "Process:DesignObject", "Enter:DesignObject", "Process:SoftMaskImage", "Leave:DesignObject",
        "Leave:ImageReference", "Leave:DesignObject",
        "Process:DesignObject", "Enter:DesignObject",
        "Process:StitchingFunction", "Enter:StitchingFunction",
        "Process:ExponentialFunction", "Process:ExponentialFunction", "Leave:StitchingFunction",
        "Leave:DesignObject",
        "Process:DesignObject", "Enter:DesignObject",
        "Process:TextDiv", "Enter:TextDiv", "Process:TextParagraph", "Enter:TextParagraph",
        "Process:TextLine", "Enter:TextLine",
        "Process:TextRange", "Process:SymbolSpan", "Process:TextServiceSpan",
        "Leave:TextLine", "Leave:TextParagraph", "Leave:TextDiv",
        "Leave:DesignObject",
        "Leave:DesignGroup"};
    EXPECT_EQ(recorder.Walk(), expected);
}

TEST(ApplyWalk, EnterAndLeaveStayBalancedWhateverIsRefused) {
    // Refusing nothing, then each kind of container in turn.
    const std::vector<std::string> refusals = {
        "", typeid(Design).name(), typeid(ColorManager).name(), typeid(FontManager).name(),
        typeid(DesignPage).name(), typeid(DesignGroup).name(), typeid(DesignTransparencyGroup).name(),
        typeid(DesignObject).name(), typeid(ImagePlaceholder).name(), typeid(ImageReference).name(),
        typeid(CompositePath).name(), typeid(StitchingFunction).name(), typeid(Text).name(),
        typeid(TextDiv).name(), typeid(TextParagraph).name(), typeid(TextLine).name()};
    // Filled by the first pass, so the empty string must stay first in the list; otherwise the
    // later passes would be compared with 0.
    int fullWalkEnters = 0;
    for (const std::string& refused : refusals) {
        // Each pass gets its own design and recorder, so counts and stack start from zero.
        Fixture f;
        fill(f);
        BalanceRecorder recorder;
        if (!refused.empty())
            recorder.refused.insert(refused);
        f.design->Apply(recorder);
        EXPECT_EQ(recorder.mismatches, 0) << refused;
        EXPECT_TRUE(recorder.stack.empty()) << refused;
        if (refused.empty()) {
            fullWalkEnters = recorder.enters;
            // With nothing refused, each Enter needs its Leave.
            EXPECT_EQ(recorder.leaves, recorder.enters);
        } else {
            // Equality is allowed because some containers hold only leaves. Refusing CompositePath
            // still gives 27 enters but 26 leaves, while refusing DesignObject cuts whole branches
            // and gives 19 enters and 12 leaves.
            EXPECT_LE(recorder.enters, fullWalkEnters) << refused;
            // At least the refused container goes without Leave.
            EXPECT_LT(recorder.leaves, recorder.enters) << refused;
        }
    }
    // Design and its two managers make 3, the first page and its group 2, the rich content 20, and
    // the empty page with its group 2. The design object without content and the soft mask group
    // are not entered and do not count.
    EXPECT_EQ(fullWalkEnters, 27);
}

// The refused Enter is itself recorded, so the list ends with it. Managers, intents and pages must
// not even get Process, and the root gets no Leave.
TEST(ApplyWalk, RefusingEveryContainerStopsAtTheRoot) {
    Fixture f;
    fill(f);
    RecordingProcessor recorder;
    recorder.refuseAll = true;
    f.design->Apply(recorder);
    std::vector<std::string> expected = {"Process:Design", "Enter:Design"};
    EXPECT_EQ(recorder.Walk(), expected);
}

TEST(ApplyWalk, RefusedDesignObjectSkipsContentAndLeave) {
    auto object = holding(Path::Create());
    RecordingProcessor recorder;
    // Takes the plain class name as it appears in the recorded entries, not a typeid name as
    // BalanceRecorder does.
    recorder.refuse = "DesignObject";
    object->Apply(recorder);
    // The path inside is not processed: a refusal hides the content and not just its Enter.
    std::vector<std::string> expected = {"Process:DesignObject", "Enter:DesignObject"};
    EXPECT_EQ(recorder.Walk(), expected);
}

// Enter is not even asked for when the reference holds nothing, the same as for a design object
// without content. An empty group differs, as it is entered and left.
TEST(ApplyWalk, ReferenceWithoutContentIsProcessedOnly) {
    auto reference = ImageReference::Create("IMG", "image.tif", 10, 10, 0);
    RecordingProcessor recorder;
    reference->Apply(recorder);
    std::vector<std::string> expected = {"Process:ImageReference"};
    EXPECT_EQ(recorder.Walk(), expected);
}
