/*
 * Builds small designs by hand and sends a recording processor through them to check which paths
 * are reached, which groups and matrices are current there, and which design the walk belongs to.
 * The collector lets the base handle each object first, so that the base's group list is up to
 * date, and then records what it sees. The helpers create tagged objects and groups, so a walk can
 * be compared as a list of tags in visiting order. Records pile up over a collector's life, so
 * wherever tags or visits are compared the collector has walked only once.
 */
#include "../Design/TestPageLayout.h"

#include "common/Exception.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignLayer.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/Design/DesignPage.h"
#include "imaging/Design/DesignTransparencyGroup.h"
#include "imaging/Design/ImagePlaceholder.h"
#include "imaging/Objects/Path.h"
#include "imaging/Processor/BaseDesignObjectsProcessor.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace ZRN;
using VytTest::TestPageLayout;

namespace {

// Records, for every path reached, its tag and where the walk stood.
class PathCollector : public BaseDesignObjectsProcessor {
public:
    using BaseDesignObjectsProcessor::BaseDesignObjectsProcessor;
    using BaseDesignObjectsProcessor::Process;

    // The matrices are copied because the current group changes as the walk goes on. The group
    // pointers own nothing and are good only while the test's design is alive.
    struct Visit {
        std::string tag;  // of the design object around the path
        Matrix groupMatrix;
        Matrix objectMatrix;
        size_t depth;
        DesignGroup* group;
        DesignGroup* parent;
        DesignGroup* outermostParent;
    };

    // Climbs from the innermost current group through its parents, so the list runs from the
    // inside out and its last entry is the outermost group.
    void Process(Path& path) override {
        BaseDesignObjectsProcessor::Process(path);
        std::vector<DesignGroup*> groups;
        for (DesignGroup* g = currentGroup(); g; g = parentOf(g))
            groups.push_back(g);
        // For the path "deep" the list is G2, zero, G1, page content, so depth is 4 and the parent
        // of the last entry must be null. The empty check is needed because back() on an empty
        // vector is undefined.
        visits.push_back({current ? current->GetTag() : "", calcEffectiveMatrixForCurrentGroup(),
                          calcEffectiveMatrixForCurrentObject(), groups.size(), currentGroup(),
                          currentGroup() ? parentOf(currentGroup()) : nullptr,
                          groups.empty() ? nullptr : parentOf(groups.back())});
    }
    // Runs before the path inside the object is reached, which is why Process(Path&) can use the
    // stored pointer for its tag. Hidden objects set it too, but no path follows from them before
    // another object replaces it.
    void Process(DesignObject& object) override {
        BaseDesignObjectsProcessor::Process(object);
        current = &object;
    }
    // Records on Process and not on Enter, so groups that the walk refuses to go into are listed
    // as well.
    void Process(DesignGroup& group) override {
        BaseDesignObjectsProcessor::Process(group);
        processedGroups.push_back(group.GetTag());
    }
    void Leave(DesignGroup& group) override {
        BaseDesignObjectsProcessor::Leave(group);
        ++leftGroups;
    }

    // What the tests ask of the base.
    Design& design() const { return currentDesign(); }
    // Outside a walk there is no current group, and the result is then the identity matrix.
    Matrix groupMatrix() const { return calcEffectiveMatrixForCurrentGroup(); }
    Matrix objectMatrix() const { return calcEffectiveMatrixForCurrentObject(); }
    DesignGroup* innermost() const { return currentGroup(); }
    DesignGroup* parent(const DesignGroup* group) const { return parentOf(group); }

    // Gives one tag for each path reached, in walking order; objects whose path was not reached
    // leave no entry.
    std::vector<std::string> tags() const {
        std::vector<std::string> result;
        for (const Visit& visit : visits)
            result.push_back(visit.tag);
        return result;
    }

    // Not owned and not cleared when a walk ends, so it may be read only while the walked objects
    // exist.
    DesignObject* current = nullptr;
    std::vector<Visit> visits;
    std::vector<std::string> processedGroups;
    int leftGroups = 0;
};

// The default layer of -1 stands for no layer: such an object passes without a look at the
// design's layers.
std::shared_ptr<DesignObject> tagged(const std::string& tag, int layer = -1) {
    auto object = DesignObject::Create(Path::Create());
    object->SetTag(tag);
    object->SetLayerId(layer);
    return object;
}

// Children are added in the order given, and the expected tag lists rely on the walk keeping that
// order.
std::shared_ptr<DesignGroup> groupOf(const std::string& tag, const std::vector<std::shared_ptr<BaseDesignObject>>& children,
                                     int layer = -1) {
    auto group = DesignGroup::Create(0);
    group->SetTag(tag);
    group->SetLayerId(layer);
    for (const auto& child : children)
        group->AddObject(child);
    return group;
}

// A design with layers 1 (visible) and 2 (switched off) and one page.
struct LayeredDesign {
    LayeredDesign() {
        // The design already exists here, because its default member initialiser runs before the
        // constructor body; the page below needs its pointer.
        auto on = DesignLayer::Create(1);
        auto off = DesignLayer::Create(2);
        off->SetVisible(false);
        design->GetLayers() = {on, off};
        page = DesignPage::Create(design.get());
        TestPageLayout::Attach(*page);
        design->AddPage(page);
    }
    std::shared_ptr<Design> design = Design::Create();
    std::shared_ptr<DesignPage> page;
};

} // namespace

// Covers both reasons for staying out, the hidden flag and a switched-off layer, on objects,
// groups, placeholders and transparency groups. Layer 9 is not in the design, and an object on an
// unknown layer counts as visible.
TEST(BaseDesignObjectsProcessor, HiddenAndSwitchedOffItemsAreNotEntered) {
    LayeredDesign f;
    auto hiddenGroup = groupOf("hidden group", {tagged("in hidden group")});
    hiddenGroup->SetHidden(true);
    auto hiddenObject = tagged("hidden");
    hiddenObject->SetHidden(true);
    auto placeholder = ImagePlaceholder::Create(10, 10);
    placeholder->SetContentGroup(groupOf("placeholder content", {tagged("in placeholder")}));
    auto hiddenPlaceholder = ImagePlaceholder::Create(10, 10);
    hiddenPlaceholder->SetContentGroup(groupOf("hidden placeholder content", {tagged("in hidden placeholder")}));
    hiddenPlaceholder->SetHidden(true);
    auto offTransparency = DesignTransparencyGroup::Create();
    offTransparency->SetTag("transparency off");
    offTransparency->SetLayerId(2);
    offTransparency->AddObject(tagged("in transparency off"));
    // The expected lists below follow this order. The page's content group comes before them all
    // and has no tag, hence the leading empty string among the processed groups.
    for (const auto& child : std::vector<std::shared_ptr<BaseDesignObject>>{
             tagged("plain"), hiddenGroup, hiddenObject, tagged("on", 1), tagged("off", 2),
             tagged("unknown layer", 9), groupOf("group off", {tagged("in group off")}, 2),
             groupOf("group on", {tagged("in group on")}, 1), placeholder, hiddenPlaceholder, offTransparency})
        f.page->GetGroup()->AddObject(child);
    // Pages are never tested for visibility.
    f.page->SetHidden(true);
    f.page->SetLayerId(2);

    PathCollector collector;
    f.design->Apply(collector);
    EXPECT_EQ(collector.tags(), (std::vector<std::string>{"plain", "on", "unknown layer", "in group on",
                                                           "in placeholder"}));
    // Items that are not entered are still processed.
    EXPECT_EQ(collector.processedGroups,
              (std::vector<std::string>{"", "hidden group", "group off", "group on", "placeholder content",
                                        "transparency off"}));
    // Only the groups entered were left, and the list is empty again.
    EXPECT_EQ(collector.leftGroups, 3);
    // The three groups left are the page content, "group on" and "placeholder content". A group
    // still current here would mean that an Enter had no matching Leave.
    EXPECT_FALSE(collector.innermost());
}

// Lost tags would show up as empty strings, and lost layers would let "off" and "in group off"
// through.
TEST(BaseDesignObjectsProcessor, ACopiedPageKeepsItsLayersAndTags) {
    LayeredDesign f;
    f.page->GetGroup()->AddObject(tagged("on", 1));
    f.page->GetGroup()->AddObject(tagged("off", 2));
    f.page->GetGroup()->AddObject(groupOf("group off", {tagged("in group off")}, 2));
    auto copy = f.page->Clone(f.design.get(), false);

    // The copy is walked directly and not through a design, so the collector must be given one;
    // the lookups of layers 1 and 2 would throw without it.
    PathCollector collector(f.design);
    copy->Apply(collector);
    EXPECT_EQ(collector.tags(), (std::vector<std::string>{"on"}));
}

// The tree is page content > G1 > zero > G2 > "deep", with "shallow" next to zero and "top" next
// to G1. Scaling and moving do not commute, so a wrong order gives other numbers: scaling (1, 0)
// first and then moving it would end at (12, 0) instead of (22, 0).
TEST(BaseDesignObjectsProcessor, EffectiveMatricesApplyTheInnermostFirst) {
    LayeredDesign f;
    const Matrix g1(2, 0, 0, 2, 0, 0);            // scale
    const Matrix g2(1, 0, 0, 1, 10, 0);           // move
    const Matrix object(0, 1, -1, 0, 0, 0);       // quarter turn
    auto inner = groupOf("G2", {tagged("deep")});
    inner->SetMatrix(g2);
    inner->GetChildren()[0]->SetMatrix(object);
    auto zero = groupOf("zero", {inner});
    zero->GetMatrix().SetZero();
    auto outer = groupOf("G1", {zero, tagged("shallow")});
    outer->SetMatrix(g1);
    auto top = tagged("top");
    // The same all-zero matrix as on the group "zero", but on an object, where it must not be
    // skipped.
    top->SetMatrix(Matrix(0, 0, 0, 0, 0, 0));
    f.page->GetGroup()->AddObject(outer);
    f.page->GetGroup()->AddObject(top);

    PathCollector collector;
    EXPECT_TRUE(collector.groupMatrix().IsIdentity());
    EXPECT_TRUE(collector.objectMatrix().IsIdentity());
    f.design->Apply(collector);
    // The visits are "deep", "shallow" and "top"; the assertion stops the test before a missing
    // one is indexed.
    ASSERT_EQ(collector.visits.size(), 3u);

    const PathCollector::Visit& deep = collector.visits[0];
    float x = 0, y = 0;
    // (1, 0): G2 moves it to (11, 0), then G1 scales it to (22, 0); the
    // all-zero matrix between them changes nothing.
    deep.groupMatrix.Transform(1, 0, x, y);
    EXPECT_FLOAT_EQ(x, 22);
    EXPECT_FLOAT_EQ(y, 0);
    // The object's own quarter turn comes first: (1, 0) -> (0, 1) -> (10, 1) -> (20, 2).
    deep.objectMatrix.Transform(1, 0, x, y);
    EXPECT_NEAR(x, 20, 1e-5);
    EXPECT_NEAR(y, 2, 1e-5);
    EXPECT_EQ(deep.depth, 4u);  // page content, G1, zero, G2
    EXPECT_EQ(deep.group, inner.get());
    EXPECT_EQ(deep.parent, zero.get());
    EXPECT_FALSE(deep.outermostParent);

    // Visited after the walk has left G2 and zero, so this shows that leaving a group makes the
    // one around it current again.
    const PathCollector::Visit& shallow = collector.visits[1];
    EXPECT_EQ(shallow.groupMatrix, g1);
    EXPECT_EQ(shallow.group, outer.get());
    EXPECT_EQ(shallow.parent, f.page->GetGroup().get());

    // An all-zero object matrix is used as it is.
    EXPECT_TRUE(collector.visits[2].objectMatrix.IsNull());
    EXPECT_TRUE(collector.visits[2].groupMatrix.IsIdentity());

    // A group that is not entered has no parent.
    EXPECT_FALSE(collector.parent(outer.get()));
}

// A design given to the constructor wins over the one walked. Without it the first design walked
// is kept, and a later one does not replace it.
TEST(BaseDesignObjectsProcessor, TheDesignOfTheWalk) {
    auto given = Design::Create();
    auto other = Design::Create();
    {
        PathCollector collector(given);
        other->Apply(collector);
        EXPECT_EQ(&collector.design(), given.get());
    }
    {
        PathCollector collector;
        other->Apply(collector);
        given->Apply(collector);
        EXPECT_EQ(&collector.design(), other.get());
    }
    {
        // A page walked without its design: objects without layer pass, an
        // object on a layer needs the design.
        LayeredDesign f;
        f.page->GetGroup()->AddObject(tagged("plain"));
        PathCollector collector;
        // The page was created with a pointer to its design, yet a walk that starts at the page
        // does not take the design from there.
        f.page->Apply(collector);
        EXPECT_EQ(collector.tags(), (std::vector<std::string>{"plain"}));
        try {
            collector.design();
            ADD_FAILURE() << "no exception";
        } catch (const CommonUtils::Exception& e) {
            EXPECT_EQ(e.getMessageUtf8(), "Null current design");
        }
        // Only this object's layer makes the difference: "plain" still passes, then the lookup of
        // layer 1 asks for the design and throws.
        f.page->GetGroup()->AddObject(tagged("on", 1));
        PathCollector failing;
        try {
            f.page->Apply(failing);
            ADD_FAILURE() << "no exception";
        } catch (const CommonUtils::Exception& e) {
            EXPECT_EQ(e.getMessageUtf8(), "Null current design");
        }
    }
}
