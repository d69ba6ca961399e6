/*
 * Checks the object base class on two fronts: the registry that tells live objects from bad
 * pointers, and the cloning of groups, pages, designs and texts. The registry tests wrap a
 * CheckObject call in a LogTail, which notes the log's length when built and later returns what
 * follows, so it has to be created just before the call under test. The copy tests compare
 * pointers to tell a new object from a shared one. The bool given to a clone call asks for shared
 * content, which design objects honour and text spans do not.
 */
#include "imaging/Objects/BaseObject.h"

#include "TestSupport.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/Design/DesignPage.h"
#include "imaging/FontManagement/FontManager.h"
#include "imaging/Objects/CloneFunctor.h"
#include "imaging/Objects/Path.h"
#include "imaging/Objects/ShadingFill.h"
#include "imaging/Objects/Text.h"
#include "imaging/Objects/TextSpan.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

using namespace ZRN;

namespace {

// What a call adds to the log file.
class LogTail {
public:
    // The log may already hold text from earlier tests, so its present length is the offset to cut
    // at: with 120 bytes there, Added() returns everything from byte 120 on.
    LogTail() : m_path(VytTest::EnsureLog()), m_start(read().size()) {}
    std::string Added() const { return read().substr(m_start); }

private:
    std::string read() const {
        // Binary mode keeps offsets equal to bytes in the file. The file is opened anew for each
        // read, so text written since the last one is seen, and a file that cannot be opened reads
        // as empty.
        std::ifstream in(m_path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Must stay declared before m_start: members are initialized in declaration order, and read()
    // needs the path to measure the log.
    std::string m_path;
    size_t m_start;
};

// The text that %p gives depends on the platform, so expected messages are built at run time
// instead of being written out.
std::string addressOf(const void* object) {
    char text[32];
    std::snprintf(text, sizeof(text), "%p", object);
    return text;
}

} // namespace

TEST(BaseObjectRegistry, LiveSharedObjectPassesSilently) {
    auto path = Path::Create();
    // Taken after Create(), so that only output of the check itself can break the comparison with
    // an empty string.
    LogTail log;
    EXPECT_TRUE(BaseObject::CheckObject(path.get()));
    EXPECT_EQ(log.Added(), "");
}

TEST(BaseObjectRegistry, FindingsAreLoggedAsWarnings) {
    struct Case {
        const char* name;
        std::function<const void*()> pointer;
        std::string message;
    };
    Path onStack;  // registered, but never owned by a shared pointer
    int notAnObject = 0;
    const void* destroyed = nullptr;
    {
        // The inner block ends the only ownership, so the object is gone while its address stays
        // in `destroyed`. That pointer may be compared and printed but not dereferenced.
        auto path = Path::Create();
        destroyed = path.get();
    }
    Case cases[] = {
        {"null", [] { return nullptr; }, "!!!! NULL OR UNKNOWN OBJECT !!! "},
        {"unknown", [&] { return &notAnObject; }, "!!!!! UNKNOWN OBJECT !!! " + addressOf(&notAnObject)},
        {"not shared", [&] { return &onStack; }, "!!!!! EXPIRED THIS !!!! " + addressOf(&onStack)},
        // Only the registry is read for a destroyed object. Nothing was
        // created since, so its address has not been taken again.
        {"destroyed", [&] { return destroyed; }, "!!!!! DELETED OBJECT cnt=0 !!! " + addressOf(destroyed)},
    };
    for (const Case& c : cases) {
        // A new tail for each case keeps a message from an earlier case from satisfying this one.
        LogTail log;
        EXPECT_FALSE(BaseObject::CheckObject(c.pointer())) << c.name;
        std::string added = log.Added();
        // A substring search, so whatever the logger puts around the message does not matter.
        EXPECT_NE(added.find("WARN: ZRN::BaseObject::CheckObject(): " + c.message), std::string::npos)
            << c.name << ": " << added;
    }
}

TEST(BaseObjectRegistry, SharedSelfNeedsASharedOwner) {
    Path onStack;
    // No shared_ptr owns the stack object, so there is no owner to share and the call throws. Code
    // that relies on shared_from_this() needs an object made by Create().
    EXPECT_THROW(onStack.shared_from_this(), std::bad_weak_ptr);
    auto path = Path::Create();
    EXPECT_EQ(path->shared_from_this(), path);
}

TEST(BaseObjectCopies, CloneHelpersKeepTheType) {
    auto group = DesignGroup::Create(1);
    group->AddObject(DesignObject::Create(Path::Create()));
    std::shared_ptr<DesignGroup> copy = BaseObject::CloneAs<DesignGroup>(*group, false);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, group);
    EXPECT_EQ(copy->GetKind(), 1);
    ASSERT_EQ(copy->GetChildren().size(), 1u);
    EXPECT_NE(copy->GetChildren()[0], group->GetChildren()[0]);

    std::vector<std::shared_ptr<Object>> source = {Path::Create(), ShadingFill::Create(), nullptr};
    // std::transform writes through existing elements, so the target is sized beforehand. The null
    // entry checks that the functor passes null through instead of dereferencing it.
    std::vector<std::shared_ptr<Object>> target(source.size());
    std::transform(source.begin(), source.end(), target.begin(), CloneFunctor(false));
    EXPECT_TRUE(std::dynamic_pointer_cast<Path>(target[0]));
    EXPECT_TRUE(std::dynamic_pointer_cast<ShadingFill>(target[1]));
    EXPECT_NE(target[0], source[0]);
    EXPECT_FALSE(target[2]);
}

TEST(BaseObjectCopies, OnlyDesignObjectsShareTheirContent) {
    auto path = Path::Create();
    auto group = DesignGroup::Create(0);
    group->AddObject(DesignObject::Create(path));
    group->AddObject(DesignObject::Create(nullptr));

    for (bool share : {false, true}) {
        auto copy = BaseObject::CloneAs<DesignGroup>(*group, share);
        auto object = std::static_pointer_cast<DesignObject>(copy->GetChildren()[0]);
        EXPECT_NE(object, group->GetChildren()[0]) << share;
        // Covers both directions at once: with share false the pointers must differ, with share
        // true they must be equal. The design object around the content is new either way.
        EXPECT_EQ(object->GetObject() == path, share);
        EXPECT_TRUE(std::dynamic_pointer_cast<Path>(object->GetObject())) << share;
        EXPECT_FALSE(std::static_pointer_cast<DesignObject>(copy->GetChildren()[1])->GetObject()) << share;
    }
}

TEST(BaseObjectCopies, PagesAreCopiedForADesign) {
    auto design = Design::Create();
    // Ids come from a counter in the design, in order of creation, which is why these two pages
    // get 0 and 1.
    auto first = DesignPage::Create(design.get());
    auto second = DesignPage::Create(design.get());
    EXPECT_EQ(first->GetId(), 0);
    EXPECT_EQ(second->GetId(), 1);
    second->GetGroup()->AddObject(DesignObject::Create(Text::Create()));

    // A page belongs to a design, so cloning without naming a target design yields null.
    EXPECT_FALSE(second->Clone(false));
    auto other = Design::Create();
    auto copy = second->Clone(other.get(), false);
    EXPECT_EQ(copy->GetDesign(), other.get());
    EXPECT_EQ(copy->GetId(), 1);
    // Making the copy used up id 0 of its design; the copy then took the source's id.
    EXPECT_EQ(other->NextPageId(), 1);
    EXPECT_NE(copy->GetGroup(), second->GetGroup());
    EXPECT_EQ(copy->GetGroup()->GetKind(), 2);
    EXPECT_EQ(copy->GetGroup()->GetChildren().size(), 1u);
}

TEST(BaseObjectCopies, DesignCopiesItsManagersUnderTheSameParents) {
    auto globalColors = ColorManager::Create();
    auto globalFonts = FontManager::Create();
    auto design = Design::Create();
    design->SetColorManager(ColorManager::Create(globalColors));
    design->SetFontManager(FontManager::Create(globalFonts));
    design->AddPage(DesignPage::Create(design.get()));

    auto copy = BaseObject::CloneAs<Design>(*design, false);
    ASSERT_TRUE(copy->GetColorManager());
    ASSERT_TRUE(copy->GetFontManager());
    EXPECT_NE(copy->GetColorManager(), design->GetColorManager());
    EXPECT_NE(copy->GetFontManager(), design->GetFontManager());

    // Both copies became children of the global managers: a walk of each
    // global manager now visits two children.
    struct ManagerCounter : BaseObjectsProcessor {
        void Process(ColorManager&) override { ++colorManagers; }
        void Process(FontManager&) override { ++fontManagers; }
        int colorManagers = 0, fontManagers = 0;
    } counter;
    globalColors->Apply(counter);
    globalFonts->Apply(counter);
    // The walk visits the global manager itself, the design's manager and the copy's manager: 1 +
    // 2 = 3. A copy created without the parent would leave the count at 2.
    EXPECT_EQ(counter.colorManagers, 3);
    EXPECT_EQ(counter.fontManagers, 3);
}

TEST(BaseObjectCopies, TextSpansAreCloned) {
    auto text = Text::Create();
    text->GetSpans().push_back(TextSpan::Create());
    // Sharing is requested here, yet the span in the copy must still be a new object.
    auto copy = BaseObject::CloneAs<Text>(*text, true);
    ASSERT_EQ(copy->GetSpans().size(), 1u);
    EXPECT_NE(copy->GetSpans().front(), text->GetSpans().front());
}
