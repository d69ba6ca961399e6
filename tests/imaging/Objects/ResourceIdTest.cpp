/*
 * Checks the identifiers that GetGlobalResourceID reports for different kinds of objects. Some
 * kinds report a bare underscore, paths and composite paths report an underscore and a digest of
 * their content, and groups report a running number. The helpers rebuild the expected digest input
 * byte by byte, so a change in what is hashed, or in which order, shows up as a mismatch.
 * CountingObject makes the caching visible by counting how often the calculation hook runs.
 */
#include "common/MD5.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/Design/DesignPage.h"
#include "imaging/Design/DesignSoftMaskGroup.h"
#include "imaging/Design/DesignTransparencyGroup.h"
#include "imaging/Design/ImagePlaceholder.h"
#include "imaging/Objects/CompositePath.h"
#include "imaging/Objects/ImageReference.h"
#include "imaging/Objects/Path.h"
#include "imaging/Objects/ShadingFill.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace ZRN;

namespace {

// Reset comes before the first update so that the digest covers these bytes alone. The length is
// passed explicitly, which lets the input hold zero bytes.
std::string md5Of(const std::string& bytes) {
    CommonUtils::MD5 md5;
    md5.reset();
    md5.update(bytes.data(), static_cast<int>(bytes.size()));
    return md5.getHash();
}

// Copies the six floats into an array first, so the result is 24 bytes in the order a to f,
// whatever the layout of Matrix. The string is built with a length because a float such as 0
// consists of zero bytes, which would end a C string early.
std::string bytesOf(const Matrix& m) {
    const float values[6] = {m.a, m.b, m.c, m.d, m.e, m.f};
    return std::string(reinterpret_cast<const char*>(values), sizeof(values));
}

// Counts how often its identifier is computed.
class CountingObject : public Object {
public:
    // The counter is not copied here, so a clone starts at zero and its own calculation can be
    // told apart.
    std::shared_ptr<BaseObject> Clone(bool share) const override {
        auto copy = std::make_shared<CountingObject>();
        copy->copyContentFrom(this, share);
        return copy;
    }
    int calculations = 0;

protected:
    // Stores the value without an underscore, yet the test expects "_COUNTED": the prefix is added
    // outside this hook.
    void CalcGlobalResourceID() override {
        ++calculations;
        m_globalResourceID = "COUNTED";
    }
};

} // namespace

TEST(ResourceId, ItemsWithoutContentTagReportUnderscore) {
    auto design = Design::Create();
    // The page receives a raw pointer to the design, so the local design has to outlive the loop.
    std::vector<std::shared_ptr<Object>> objects = {
        ShadingFill::Create(), DesignObject::Create(Path::Create()), DesignPage::Create(design.get()),
        ImagePlaceholder::Create(10, 10), ImageReference::Create("IMG", "image.tif", 1, 1, 0)};
    for (const auto& object : objects) {
        EXPECT_EQ(object->GetGlobalResourceID(), "_");
        // The second call checks that a repeated read gives the same text and does not add another
        // underscore.
        EXPECT_EQ(object->GetGlobalResourceID(), "_");
    }
}

TEST(ResourceId, ComputedOnceAndNeverCopied) {
    auto object = std::make_shared<CountingObject>();
    EXPECT_EQ(object->GetGlobalResourceID(), "_COUNTED");
    EXPECT_EQ(object->GetGlobalResourceID(), "_COUNTED");
    EXPECT_EQ(object->calculations, 1);
    auto copy = BaseObject::CloneAs<CountingObject>(*object, false);
    EXPECT_EQ(copy->calculations, 0);
    EXPECT_EQ(copy->GetGlobalResourceID(), "_COUNTED");
    EXPECT_EQ(copy->calculations, 1);
}

TEST(ResourceId, EqualPathsShareADigest) {
    // The content of paths enters their identifiers (see PathTest); paths
    // without segments and with the default style are all equal.
    const std::string expected = Path::Create()->GetGlobalResourceID();
    // One underscore and the 32 hexadecimal digits of an MD5 digest.
    EXPECT_EQ(expected.size(), 33u);
    EXPECT_EQ(expected[0], '_');
    EXPECT_EQ(expected.find_first_not_of("0123456789ABCDEF", 1), std::string::npos) << expected;
    EXPECT_EQ(Path::Create()->GetGlobalResourceID(), expected);
}

TEST(ResourceId, CompositePathDigestsPathsThenMatrices) {
    EXPECT_EQ(CompositePath::Create()->GetGlobalResourceID(), "_" + md5Of("CompositePath"));

    // The two matrices differ while the two paths are equal, so swapping the matrices would change
    // the digest.
    const Matrix first(1, 0, 0, 1, 10, 20);
    const Matrix second(0.5f, 0, 0, 2, -3, 4.25f);
    auto composite = CompositePath::Create();
    composite->AddPath(Path::Create(), first);
    composite->AddPath(Path::Create(), second);
    const std::string pathId = Path::Create()->GetGlobalResourceID();
    // All path identifiers come first, underscores included, then all matrices; they are not
    // interleaved. Here that is 13 + 33 + 33 + 24 + 24 = 127 bytes.
    const std::string expected =
        "_" + md5Of("CompositePath" + pathId + pathId + bytesOf(first) + bytesOf(second));
    EXPECT_EQ(composite->GetGlobalResourceID(), expected);

    auto copy = BaseObject::CloneAs<CompositePath>(*composite, false);
    EXPECT_EQ(copy->GetGlobalResourceID(), expected);
    ASSERT_EQ(copy->GetPaths().size(), 2u);
    // The unshared clone holds its own path objects, yet its identifier stays equal because it
    // depends on content.
    EXPECT_NE(copy->GetPaths()[0], composite->GetPaths()[0]);
    EXPECT_EQ(copy->GetMatrices()[1], second);
}

TEST(ResourceId, GroupsAreNumberedForTheWholeRun) {
    auto group = DesignGroup::Create(0);
    const std::string id = group->GetGlobalResourceID();
    ASSERT_EQ(id.compare(0, 3, "_GR"), 0) << id;
    EXPECT_EQ(id.find_first_not_of("0123456789", 3), std::string::npos) << id;
    EXPECT_EQ(group->GetGlobalResourceID(), id);

    auto copy = BaseObject::CloneAs<DesignGroup>(*group, false);
    EXPECT_NE(copy->GetGlobalResourceID(), id);

    // Groups that die free their memory for the next ones; their numbers are
    // never handed out again.
    std::set<std::string> seen = {id, copy->GetGlobalResourceID()};
    // Each group dies at the end of its pass, and only its identifier stays in the set. The plain
    // groups come at i = 0, 3, 6, 9 and so on, so i % 4 runs through 0, 3, 2, 1.
    for (int i = 0; i < 100; ++i) {
        std::shared_ptr<DesignGroup> transient;
        switch (i % 3) {
        case 0: transient = DesignGroup::Create(i % 4); break;
        case 1: transient = DesignSoftMaskGroup::Create(); break;
        default: transient = DesignTransparencyGroup::Create(); break;
        }
        // insert reports false in second when the identifier was already seen, so one repeat among
        // all three kinds fails the test.
        EXPECT_TRUE(seen.insert(transient->GetGlobalResourceID()).second) << transient->GetGlobalResourceID();
    }
}
