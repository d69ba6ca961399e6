/*
 * Exercises the registry that maps identifiers to colour spaces, shadings and patterns, arranged
 * as a global manager with a document manager below it. Look-ups go from the document up to its
 * parent, never down, and adding an object fails if the document or its parent already holds the
 * same identifier. The fixture registers the device spaces and two default spaces globally before
 * each test, so documents start empty and inherit them. The later tests change, clone and walk
 * registered objects to show that look-ups, copies and visitors keep to the same parent and child
 * rules.
 */
#include "imaging/ColorManagement/ColorManager.h"

#include "ColorTestSupport.h"
#include "imaging/ColorManagement/ColorSpaces/DesignNamedColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/DeviceColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/PatternColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/SeparationColorSpace.h"
#include "imaging/ColorManagement/Patterns/ShadingPattern.h"
#include "imaging/ColorManagement/Patterns/TilingPattern.h"
#include "imaging/ColorManagement/Shadings/AxialShading.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Objects/Functions/ExponentialFunction.h"
#include "imaging/Objects/ResourceIDResets.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

#include <gtest/gtest.h>

#include <map>

using namespace ZRN;
using Kind = DeviceColorSpace::Kind;
using Floats = std::vector<float>;
using ColorTest::messageOf;

namespace {

// The process-wide manager after start-up, whose default ICC spaces are
// stood in for by any spaces: the aliases only map names to identifiers.
class StartedManager : public ColorManager {
public:
    // These are identifiers, not spaces: an alias resolves only if a space with that identifier
    // has been registered as well.
    void SetDefaults(const std::string& cmyk, const std::string& rgb, const std::string& gray) {
        m_defaultCMYKName = cmyk;
        m_defaultRGBName = rgb;
        m_defaultGrayName = gray;
    }
};

// The values are read through a bare pointer, so there must be one for each component of the
// alternate space. A colour does not keep its space alive; the alternates used here are fixture
// members, which outlive the test body.
std::shared_ptr<SeparationColorSpace> spot(const std::string& name, const std::shared_ptr<ColorSpace>& alternate,
                                           const Floats& values) {
    return SeparationColorSpace::Create(name, ColorInstance(alternate, values.data()));
}

class ColorManagerTest : public testing::Test {
protected:
    void SetUp() override {
        VytTest::EnsureLog();
        for (const auto& space : {gray, rgb, cmyk})
            ASSERT_TRUE(global->AddColorSpace(space));
        ASSERT_TRUE(global->AddColorSpace(defaultCMYK));
        ASSERT_TRUE(global->AddColorSpace(defaultRGB));
        // The names come from the registered objects themselves, so the aliases point at
        // identifiers the manager can resolve.
        global->SetDefaults(defaultCMYK->GetGlobalResourceID(), defaultRGB->GetGlobalResourceID(), "");
    }

    // Declaration order matters from here down: members are initialised in this order, the default
    // spaces are built from cmyk and rgb, and document needs global to exist.
    std::shared_ptr<DeviceColorSpace> gray = DeviceColorSpace::Create(Kind::Gray);
    std::shared_ptr<DeviceColorSpace> rgb = DeviceColorSpace::Create(Kind::RGB);
    std::shared_ptr<DeviceColorSpace> cmyk = DeviceColorSpace::Create(Kind::CMYK);
    std::shared_ptr<ColorSpace> defaultCMYK = spot("profile CMYK", cmyk, {0, 0, 0, 1});
    std::shared_ptr<ColorSpace> defaultRGB = spot("profile RGB", rgb, {0, 0, 0});
    std::shared_ptr<StartedManager> global = std::make_shared<StartedManager>();
    std::shared_ptr<ColorManager> document = ColorManager::Create(global);
};

} // namespace

TEST_F(ColorManagerTest, NamesAndAliasesWithAndWithoutAParent) {
    // A null expected space means the look-up finds nothing. Results are compared as pointers, so
    // an equal but separate space would fail.
    struct Case {
        const char* name;
        bool mapDeviceNames;
        std::shared_ptr<ColorSpace> expected;
    };
    // The flag affects the Device names: DeviceRGB gives the plain space without it and the
    // default with it. The Default names resolve either way, as DefaultRGB does with false and
    // DefaultCMYK with true.
    const std::vector<Case> cases = {
        {"DeviceRGB", false, rgb},
        {"DeviceRGB", true, defaultRGB},
        {"DeviceCMYK", false, cmyk},
        {"DeviceCMYK", true, defaultCMYK},
        // No gray profile: the device name stays, the alias finds nothing.
        {"DeviceGray", true, gray},
        {"DefaultGray", false, nullptr},
        {"DefaultRGB", false, defaultRGB},
        {"DefaultCMYK", true, defaultCMYK},
        // Whole identifiers only, byte for byte.
        {"DeviceRG", false, nullptr},
        {"devicergb", false, nullptr},
        {"", false, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, global->GetColorSpace(c.name, c.mapDeviceNames)) << c.name << " " << c.mapDeviceNames;
        // A document's manager holds none of these: its parent answers, with
        // its own aliases.
        EXPECT_EQ(c.expected, document->GetColorSpace(c.name, c.mapDeviceNames))
            << "document " << c.name << " " << c.mapDeviceNames;
    }
    // A default space can also be reached by its own identifier, without going through an alias.
    EXPECT_EQ(defaultRGB, document->GetColorSpace(defaultRGB->GetGlobalResourceID()));

    // A manager of its own, without defaults, has no aliases.
    auto standalone = ColorManager::Create();
    // One space object may sit in several managers; rgb is already registered in global.
    standalone->AddColorSpace(rgb);
    EXPECT_EQ(rgb, standalone->GetColorSpace("DeviceRGB", true));
    EXPECT_FALSE(standalone->GetColorSpace("DefaultRGB"));
}

TEST_F(ColorManagerTest, SpacesAreRegisteredOncePerIdentifier) {
    // The document itself holds no spaces yet, so the refusal comes from the parent's DeviceRGB. A
    // duplicate gives false and a log entry, not an exception.
    EXPECT_FALSE(document->AddColorSpace(DeviceColorSpace::Create(Kind::RGB)));
    EXPECT_NE(std::string::npos, VytTest::LogText().find("Color space 'DeviceRGB' already exists"));

    auto gold = spot("Gold", cmyk, {0, 0.2f, 0.8f, 0});
    EXPECT_TRUE(document->AddColorSpace(gold));
    // This is a new object with the same name, alternate and values as gold. Its identifier is
    // therefore the same, and that is what counts, not the pointer.
    EXPECT_FALSE(document->AddColorSpace(spot("Gold", cmyk, {0, 0.2f, 0.8f, 0})));
    EXPECT_EQ(gold, document->GetColorSpace(gold->GetGlobalResourceID()));
    // The parent does not see its children's spaces.
    EXPECT_FALSE(global->GetColorSpace(gold->GetGlobalResourceID()));

    // Null is treated as a caller's error and throws, unlike a duplicate, which returns false.
    EXPECT_EQ("Null color space to add", messageOf([&] { document->AddColorSpace(nullptr); }));
    EXPECT_EQ("Null shading to add", messageOf([&] { document->AddShading(nullptr); }));
    EXPECT_EQ("Null pattern to add", messageOf([&] { document->AddPattern(nullptr); }));
}

TEST_F(ColorManagerTest, ColorantNamesFindLibraryColoursFirst) {
    auto separation = spot("Gold", cmyk, {0, 0.2f, 0.8f, 0});
    auto named = DesignNamedColorSpace::Create("Gold", 4);
    // The temporary vector lives until the end of the whole statement, so the pointer stays valid
    // while the colour reads it.
    named->SetColor(ColorInstance(cmyk, Floats({0, 0.2f, 0.8f, 0}).data()));
    ASSERT_TRUE(document->AddColorSpace(separation));
    ASSERT_TRUE(document->AddColorSpace(named));
    // The plain separation was registered first, yet the library colour answers, so within one
    // manager the kind of space outranks the order of registration.
    EXPECT_EQ(named, document->GetSeparationColorSpace("Gold", false));
    EXPECT_FALSE(document->GetSeparationColorSpace("", false));
    EXPECT_FALSE(document->GetSeparationColorSpace("Silver", true));

    // One colorant in both managers: parentFirst decides which one answers.
    auto globalGold = spot("Gold", rgb, {1, 0.8f, 0});
    ASSERT_TRUE(global->AddColorSpace(globalGold));
    // With parentFirst set, the parent's plain separation beats the document's library colour:
    // which manager is asked first outranks the kind of space.
    EXPECT_EQ(globalGold, document->GetSeparationColorSpace("Gold", true));
    EXPECT_EQ(named, document->GetSeparationColorSpace("Gold", false));
    auto silver = spot("Silver", rgb, {0.7f, 0.7f, 0.7f});
    ASSERT_TRUE(global->AddColorSpace(silver));
    // parentFirst sets the order of the search, not its extent. Silver exists only in the parent
    // and is found with either value.
    EXPECT_EQ(silver, document->GetSeparationColorSpace("Silver", false));
    EXPECT_EQ(silver, document->GetSeparationColorSpace("Silver", true));
}

TEST_F(ColorManagerTest, LibraryColoursByIndex) {
    auto first = DesignNamedColorSpace::Create("First", 1);
    auto second = DesignNamedColorSpace::Create("Second", 2);
    first->SetColor(ColorInstance(rgb, Floats({1, 0, 0}).data()));
    second->SetColor(ColorInstance(rgb, Floats({0, 1, 0}).data()));
    ASSERT_TRUE(document->AddColorSpace(first));
    ASSERT_TRUE(document->AddColorSpace(second));
    EXPECT_EQ(second, document->GetDesignNamedColorSpace(2, false));
    EXPECT_FALSE(document->GetDesignNamedColorSpace(3, false));

    // Index 1 now exists in both managers under different names, so the flag decides which one
    // answers.
    auto globalFirst = DesignNamedColorSpace::Create("Global first", 1);
    ASSERT_TRUE(global->AddColorSpace(globalFirst));
    EXPECT_EQ(globalFirst, document->GetDesignNamedColorSpace(1, true));
    EXPECT_EQ(first, document->GetDesignNamedColorSpace(1, false));
    // The parent is asked first but has no index 2, so the search goes on to the document.
    EXPECT_EQ(second, document->GetDesignNamedColorSpace(2, true));
}

TEST_F(ColorManagerTest, ShadingsAndPatternsByIdentifier) {
    auto gradient = AxialShading::Create();
    gradient->SetColorSpace(rgb);
    gradient->SetCoords({0, 0, 100, 0});
    ASSERT_TRUE(global->AddShading(gradient));
    // The clone is a separate object with the same identifier, so the document refuses it on
    // account of the gradient in its parent.
    EXPECT_FALSE(document->AddShading(BaseObject::CloneAs<Shading>(*gradient, true)));
    EXPECT_EQ(gradient, document->GetShading(gradient->GetGlobalResourceID()));
    EXPECT_FALSE(document->GetShading("_0"));

    // The same gradient placed twice stays two patterns.
    auto left = ShadingPattern::Create();
    left->SetShading(gradient);
    // The two patterns share one shading and differ only in the horizontal shift, 10 against 300.
    // The matrix is thus part of a pattern's identifier, and both can be registered.
    left->matrix = Matrix(1, 0, 0, 1, 10, 10);
    auto right = ShadingPattern::Create();
    right->SetShading(gradient);
    right->matrix = Matrix(1, 0, 0, 1, 300, 10);
    EXPECT_TRUE(document->AddPattern(left));
    EXPECT_TRUE(document->AddPattern(right));
    EXPECT_FALSE(document->AddPattern(BaseObject::CloneAs<Pattern>(*left, true)));
    EXPECT_EQ(left, document->GetPattern(left->GetGlobalResourceID()));
    EXPECT_EQ(right, document->GetPattern(right->GetGlobalResourceID()));

    // Both left and right use this gradient; left was added first, so it answers.
    EXPECT_EQ(left, document->GetShadingPattern(gradient->GetGlobalResourceID()));
    // The gradient itself is registered in global, but the patterns using it are in the document,
    // where the parent does not look.
    EXPECT_FALSE(global->GetShadingPattern(gradient->GetGlobalResourceID()));
    auto inGlobal = ShadingPattern::Create();
    inGlobal->SetShading(gradient);
    ASSERT_TRUE(global->AddPattern(inGlobal));
    EXPECT_EQ(inGlobal, global->GetShadingPattern(gradient->GetGlobalResourceID()));
    // A fresh child with no patterns of its own still finds the parent's.
    EXPECT_EQ(inGlobal, ColorManager::Create(global)->GetPattern(inGlobal->GetGlobalResourceID()));
}

// A colour processor may change a registered object so that its identifier
// changes: look-ups then answer for the new identifier, never the old one,
// and the first entry in list order still wins.
TEST_F(ColorManagerTest, LookUpsFollowIdentifiersChangedAfterRegistration) {
    auto first = AxialShading::Create();
    first->SetColorSpace(rgb);
    first->SetCoords({0, 0, 100, 0});
    auto second = AxialShading::Create();
    second->SetColorSpace(rgb);
    // The end point, 200 against 100, is what keeps this identifier apart from the first one.
    second->SetCoords({0, 0, 200, 0});
    ASSERT_TRUE(document->AddShading(first));
    ASSERT_TRUE(document->AddShading(second));
    auto firstPattern = ShadingPattern::Create();
    firstPattern->SetShading(first);
    auto secondPattern = ShadingPattern::Create();
    secondPattern->SetShading(second);
    ASSERT_TRUE(document->AddPattern(firstPattern));
    ASSERT_TRUE(document->AddPattern(secondPattern));

    // The identifier has to be saved before the change. Looking it up now also matters: anything
    // remembered for it must be dropped once the shading changes.
    const std::string oldId = first->GetGlobalResourceID();
    EXPECT_EQ(first, document->GetShading(oldId));
    EXPECT_EQ(firstPattern, document->GetShadingPattern(oldId));

    first->SetColorSpace(cmyk);
    const std::string newId = first->GetGlobalResourceID();
    ASSERT_NE(newId, oldId);
    EXPECT_EQ(first, document->GetShading(newId));
    EXPECT_FALSE(document->GetShading(oldId));
    // The pattern itself was not touched. It is found through its shading's current identifier, so
    // changing the shading moves the pattern's key too.
    EXPECT_EQ(firstPattern, document->GetShadingPattern(newId));
    EXPECT_FALSE(document->GetShadingPattern(oldId));
    // Registering under the old identifier is possible again.
    auto again = AxialShading::Create();
    // These are the settings first had before it went to CMYK, so this shading gets oldId.
    again->SetColorSpace(rgb);
    again->SetCoords({0, 0, 100, 0});
    EXPECT_TRUE(document->AddShading(again));
    EXPECT_EQ(again, document->GetShading(oldId));

    // Two entries with one identifier: the earlier one answers.
    second->SetColorSpace(cmyk);
    // With CMYK and an end point of 100, second now matches first exactly, and both carry newId.
    // AddShading would refuse such a duplicate, but a later change can still create one.
    second->SetCoords({0, 0, 100, 0});
    ASSERT_EQ(second->GetGlobalResourceID(), newId);
    EXPECT_EQ(first, document->GetShading(newId));
    EXPECT_EQ(firstPattern, document->GetShadingPattern(newId));
    // With its end point at 50, first gives up newId, and second, until now hidden behind it,
    // starts to answer for it.
    first->SetCoords({0, 0, 50, 0});
    EXPECT_EQ(second, document->GetShading(newId));
    EXPECT_EQ(secondPattern, document->GetShadingPattern(newId));

    // A pattern moved to another shading follows it.
    firstPattern->SetShading(again);
    // The shading again carries oldId, so firstPattern is found there, while secondPattern still
    // uses second under newId.
    EXPECT_EQ(firstPattern, document->GetShadingPattern(oldId));
    EXPECT_EQ(secondPattern, document->GetShadingPattern(newId));

    // Past the reset log the tables start over, with the same answers.
    auto unrelated = ExponentialFunction::Create();
    // The loop runs Window + 1 times, one more than the log covers. The identifier is read before
    // each SetN so that there is one to reset on every pass.
    for (uint64_t i = 0; i <= ResourceIDResets::Window; ++i) {
        unrelated->GetGlobalResourceID();
        unrelated->SetN(float(i));
    }
    second->SetCoords({0, 0, 70, 0});
    EXPECT_EQ(second, document->GetShading(second->GetGlobalResourceID()));
    // Nothing holds newId any more: first ends at 50 and second at 70.
    EXPECT_FALSE(document->GetShading(newId));
    EXPECT_EQ(secondPattern, document->GetShadingPattern(second->GetGlobalResourceID()));

    // A renamed spot colorant is found by its new name and identifier only.
    auto gold = spot("Gold", cmyk, {0, 0.2f, 1, 0});
    ASSERT_TRUE(document->AddColorSpace(gold));
    // Taken before the rename, because the colorant's name is part of the identifier.
    const std::string goldId = gold->GetGlobalResourceID();
    EXPECT_EQ(gold, document->GetSeparationColorSpace("Gold", false));
    gold->SetColorantName("Silver");
    EXPECT_EQ(gold, document->GetSeparationColorSpace("Silver", false));
    EXPECT_FALSE(document->GetSeparationColorSpace("Gold", false));
    EXPECT_EQ(gold, document->GetColorSpace(gold->GetGlobalResourceID()));
    EXPECT_FALSE(document->GetColorSpace(goldId));
}

TEST_F(ColorManagerTest, BlendingSpaceFallsBackToTheParent) {
    // No blending name has been set in either manager, so there is nothing to return.
    EXPECT_FALSE(document->GetBlendingColorSpace());
    global->SetBlendingColorSpaceName("DeviceRGB");
    EXPECT_EQ(rgb, global->GetBlendingColorSpace());
    EXPECT_EQ(rgb, document->GetBlendingColorSpace());
    // Device names are not mapped to the default spaces here.
    document->SetBlendingColorSpaceName("DeviceCMYK");
    EXPECT_EQ(cmyk, document->GetBlendingColorSpace());
    document->SetBlendingColorSpaceName("Missing");
    // A name that resolves to nothing falls back to the parent's blending space, not to the CMYK
    // space set before it.
    EXPECT_EQ(rgb, document->GetBlendingColorSpace());
}

TEST_F(ColorManagerTest, ClonedShadingsPaintInTheCopysSpaces) {
    // The gold space belongs to the document and is cloned with it, whereas rgb belongs to the
    // parent and is shared. The two shadings below cover one case each.
    auto gold = spot("Gold", cmyk, {0, 0.2f, 0.8f, 0});
    ASSERT_TRUE(document->AddColorSpace(gold));
    auto golden = AxialShading::Create();
    golden->SetColorSpace(gold);
    auto red = AxialShading::Create();
    red->SetColorSpace(rgb);
    ASSERT_TRUE(document->AddShading(golden));
    ASSERT_TRUE(document->AddShading(red));
    auto tile = TilingPattern::Create();
    tile->SetContent(DesignGroup::Create(0));
    ASSERT_TRUE(document->AddPattern(tile));
    document->SetBlendingColorSpaceName("DeviceCMYK");

    auto copy = BaseObject::CloneAs<ColorManager>(*document, false);
    // The copied space keeps its identifier, so the original's identifier finds it in the copy,
    // but it is a different object.
    std::shared_ptr<ColorSpace> copiedGold = copy->GetColorSpace(gold->GetGlobalResourceID());
    ASSERT_TRUE(copiedGold);
    EXPECT_NE(gold, copiedGold);
    std::shared_ptr<Shading> copiedGolden = copy->GetShading(golden->GetGlobalResourceID());
    ASSERT_TRUE(copiedGolden);
    EXPECT_NE(golden, copiedGolden);
    // The copied shading has to point at the copied space. If it kept the original one, a change
    // to a space in one manager would show in the other's shadings.
    EXPECT_EQ(copiedGold, copiedGolden->GetColorSpace());
    // A space of the parent stays the parent's.
    std::shared_ptr<Shading> copiedRed = copy->GetShading(red->GetGlobalResourceID());
    ASSERT_TRUE(copiedRed);
    EXPECT_EQ(rgb, copiedRed->GetColorSpace());
    // The blending name is carried over and resolved again through the shared parent, which gives
    // the same cmyk object.
    EXPECT_EQ(cmyk, copy->GetBlendingColorSpace());
    // The copied tile has a content group of its own, so an identifier of its own.
    EXPECT_FALSE(copy->GetPattern(tile->GetGlobalResourceID()));
    // The copy is a child of the same parent.
    EXPECT_EQ(defaultRGB, copy->GetColorSpace("DefaultRGB"));
}

namespace {

// Counts visits by kind of object. The using declarations are needed because overriding some
// overloads of Process and Enter would otherwise hide the remaining ones of the base class.
class CountingProcessor : public BaseObjectsProcessor {
public:
    using BaseObjectsProcessor::Enter;
    using BaseObjectsProcessor::Process;

    void Process(ColorManager&) override { ++counts["manager"]; }
    void Process(ColorSpace&) override { ++counts["space"]; }
    void Process(Shading&) override { ++counts["shading"]; }
    void Process(Pattern&) override { ++counts["pattern"]; }
    // Refuses entry to one manager, picked by address, and only while enterAll is off. With
    // enterAll on, first is not looked at and may stay null.
    bool Enter(ColorManager& manager) override { return enterAll || &manager != first; }

    std::map<std::string, int> counts;
    bool enterAll = true;
    const ColorManager* first = nullptr;
};

} // namespace

TEST_F(ColorManagerTest, VisitorsWalkSpacesShadingsPatternsAndLiveChildren) {
    auto gradient = AxialShading::Create();
    gradient->SetColorSpace(rgb);
    ASSERT_TRUE(document->AddShading(gradient));
    auto pattern = ShadingPattern::Create();
    pattern->SetShading(gradient);
    ASSERT_TRUE(document->AddPattern(pattern));
    ASSERT_TRUE(document->AddColorSpace(PatternColorSpace::Create()));
    // Nothing keeps the returned pointer, so this child is destroyed at the end of the statement
    // and must not add to the manager count.
    ColorManager::Create(global);  // dies at once: not walked

    CountingProcessor all;
    global->Apply(all);
    // Five spaces in the global manager and one in the document's.
    const std::map<std::string, int> expected = {{"manager", 2}, {"space", 6}, {"shading", 1}, {"pattern", 1}};
    EXPECT_EQ(expected, all.counts);

    CountingProcessor refusing;
    refusing.enterAll = false;
    // Only global is refused; document would let the visitor in if it were reached. A manager
    // count of 1 therefore shows that refusing a manager skips its children along with its spaces,
    // while the manager itself is still processed.
    refusing.first = global.get();
    global->Apply(refusing);
    EXPECT_EQ((std::map<std::string, int>{{"manager", 1}}), refusing.counts);
}
