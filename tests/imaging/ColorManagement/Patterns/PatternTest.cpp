/*
 * Checks the identifiers, clones and emptiness of shading and tiling patterns. Patterns with equal
 * identifiers count as one resource, so the tests change one property at a time and see whether
 * the identifier moves. A shading pattern is keyed by its shading, matrix and part of its graphics
 * state, a tiling pattern by its cell settings, matrix and the content group object itself;
 * baseMatrix counts for neither. The last test follows a pattern colour from empty to usable as
 * its shading is completed.
 */
#include "imaging/ColorManagement/ColorInstance.h"
#include "imaging/ColorManagement/ColorSpaces/DeviceColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/PatternColorSpace.h"
#include "imaging/ColorManagement/Patterns/ShadingPattern.h"
#include "imaging/ColorManagement/Patterns/TilingPattern.h"
#include "imaging/ColorManagement/Shadings/AxialShading.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignSoftMaskGroup.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ZRN;
using Kind = DeviceColorSpace::Kind;

namespace {

class PatternTest : public testing::Test {
protected:
    std::shared_ptr<DeviceColorSpace> rgb = DeviceColorSpace::Create(Kind::RGB);
    // Held as a member because a colour does not keep its space alive; the last test shows a
    // colour turning empty when its space is gone.
    std::shared_ptr<PatternColorSpace> patternSpace = PatternColorSpace::Create();

    // Builds a new shading on every call, so two calls give separate objects with the same values.
    // Tests that need one shared shading keep the result.
    std::shared_ptr<AxialShading> gradient() {
        auto shading = AxialShading::Create();
        shading->SetColorSpace(rgb);
        shading->SetCoords({0, 0, 100, 0});
        return shading;
    }

    std::shared_ptr<ShadingPattern> placed(const std::shared_ptr<Shading>& shading, const Matrix& matrix) {
        auto pattern = ShadingPattern::Create();
        pattern->SetShading(shading);
        pattern->matrix = matrix;
        return pattern;
    }

    // The steps equal the box, 20 by 30, so neighbouring cells meet without a gap. Later tests
    // rely on these values: one expects them back from a clone, another changes them one by one.
    // content may be null.
    std::shared_ptr<TilingPattern> tile(const std::shared_ptr<DesignGroup>& content) {
        auto pattern = TilingPattern::Create();
        pattern->SetPaintType(1);
        pattern->SetTilingType(2);
        pattern->SetXStep(20);
        pattern->SetYStep(30);
        pattern->SetBBox(Rect(0, 0, 20, 30));
        pattern->SetContent(content);
        return pattern;
    }
};

} // namespace

TEST_F(PatternTest, NewShadingPattern) {
    auto pattern = ShadingPattern::Create();
    EXPECT_EQ(2, pattern->GetPatternType());
    EXPECT_TRUE(pattern->matrix.IsIdentity());
    EXPECT_TRUE(pattern->baseMatrix.IsIdentity());
    EXPECT_FALSE(pattern->GetShading());
    EXPECT_EQ("Normal", pattern->GetExtGState().blendMode);
    EXPECT_EQ(1.0f, pattern->GetExtGState().fillAlpha);
    EXPECT_EQ(1, TilingPattern::Create()->GetPatternType());
}

TEST_F(PatternTest, OneGradientPlacedByTwoMatricesIsTwoPatterns) {
    auto shading = gradient();
    auto first = placed(shading, Matrix(1, 0, 0, 1, 10, 10));
    // Only the horizontal offset differs, 300 against 10, and that is enough for a second
    // identifier.
    auto second = placed(shading, Matrix(1, 0, 0, 1, 300, 10));
    EXPECT_NE(first->GetGlobalResourceID(), second->GetGlobalResourceID());

    // Placed alike, they are one pattern.
    auto again = placed(shading, Matrix(1, 0, 0, 1, 10, 10));
    EXPECT_EQ(first->GetGlobalResourceID(), again->GetGlobalResourceID());

    // The matrix that template import sets after registration stays out.
    again->baseMatrix = Matrix(2, 0, 0, 2, 0, 0);
    // The clone carries baseMatrix as well, so a new pattern that has it set still gets the
    // identifier of one that never had it.
    EXPECT_EQ(first->GetGlobalResourceID(), BaseObject::CloneAs<ShadingPattern>(*again, false)->GetGlobalResourceID());
}

TEST_F(PatternTest, ShadingPatternGraphicsStateEntersTheIdentifier) {
    const std::vector<std::pair<const char*, std::function<void(PathStyle&)>>> changes = {
        {"fill alpha", [](PathStyle& s) { s.fillAlpha = 0.5f; }},
        {"stroke alpha", [](PathStyle& s) { s.strokeAlpha = 0.5f; }},
        {"blend mode", [](PathStyle& s) { s.blendMode = "Multiply"; }},
        {"fill overprint", [](PathStyle& s) { s.fillOverprint = true; }},
        {"stroke overprint", [](PathStyle& s) { s.strokeOverprint = true; }},
        {"overprint mode", [](PathStyle& s) { s.overprintMode = 1; }},
        {"alpha is shape", [](PathStyle& s) { s.alphaIsShape = true; }},
        {"intent", [](PathStyle& s) { s.renderingIntent = "Perceptual"; }},
        {"flatness", [](PathStyle& s) { s.flatness = 2; }},
        {"soft mask", [](PathStyle& s) {
             // Kind and group are set together, as this case stands for a complete soft mask.
             s.softMaskKind = 2;
             s.softMask = DesignSoftMaskGroup::Create();
         }},
    };
    auto shading = gradient();
    const std::string plain = placed(shading, Matrix())->GetGlobalResourceID();
    for (const auto& change : changes) {
        // A new pattern for each change keeps the changes from adding up, while the shared shading
        // and matrix leave the graphics state as the one difference from plain.
        auto pattern = placed(shading, Matrix());
        change.second(pattern->GetExtGState());
        EXPECT_NE(plain, pattern->GetGlobalResourceID()) << change.first;
    }

    // Entries that export does not write leave it alone.
    auto pattern = placed(shading, Matrix());
    pattern->GetExtGState().lineWidth = 7;
    EXPECT_EQ(plain, pattern->GetGlobalResourceID());
}

TEST_F(PatternTest, ShadingPatternClonesShareTheShading) {
    auto pattern = placed(gradient(), Matrix(2, 0, 0, 2, 0, 0));
    pattern->baseMatrix = Matrix(1, 0, 0, 1, 5, 5);
    pattern->GetExtGState().fillAlpha = 0.25f;
    // The flag makes no difference for shading patterns: both kinds of clone point to the same
    // shading object.
    for (bool share : {true, false}) {
        auto copy = BaseObject::CloneAs<ShadingPattern>(*pattern, share);
        EXPECT_EQ(pattern->GetShading(), copy->GetShading());
        EXPECT_EQ(pattern->matrix, copy->matrix);
        EXPECT_EQ(pattern->baseMatrix, copy->baseMatrix);
        EXPECT_EQ(0.25f, copy->GetExtGState().fillAlpha);
        EXPECT_EQ(pattern->GetGlobalResourceID(), copy->GetGlobalResourceID());
    }
    // Another shading, another identifier.
    auto other = placed(gradient(), Matrix(2, 0, 0, 2, 0, 0));
    // The matrices and alpha are set as in the first pattern, which leaves the box as the one
    // value that differs.
    other->GetShading()->SetBBox(Rect(0, 0, 1, 1));
    other->baseMatrix = pattern->baseMatrix;
    other->GetExtGState().fillAlpha = 0.25f;
    EXPECT_NE(pattern->GetGlobalResourceID(), other->GetGlobalResourceID());
}

TEST_F(PatternTest, TilingPatternsAreKeyedByTheirVeryContentGroup) {
    auto cell = DesignGroup::Create(0);
    EXPECT_EQ(tile(cell)->GetGlobalResourceID(), tile(cell)->GetGlobalResourceID());
    // Both groups are new and empty, yet the identifiers differ: what counts is which group object
    // it is, not what it holds.
    EXPECT_NE(tile(cell)->GetGlobalResourceID(), tile(DesignGroup::Create(0))->GetGlobalResourceID());
    EXPECT_NE(tile(cell)->GetGlobalResourceID(), tile(nullptr)->GetGlobalResourceID());

    // A copy (a recoloured tile, say) has a content group of its own.
    auto original = tile(cell);
    // Unlike a shading, the content group is not shared even when share is true, so a clone never
    // has the original's identifier.
    for (bool share : {true, false}) {
        auto copy = BaseObject::CloneAs<TilingPattern>(*original, share);
        // Checked first because a null group would also differ from cell and let the next line
        // pass.
        ASSERT_TRUE(copy->GetContent());
        EXPECT_NE(cell, copy->GetContent());
        EXPECT_NE(original->GetGlobalResourceID(), copy->GetGlobalResourceID());
        EXPECT_EQ(2, copy->GetTilingType());
        EXPECT_EQ(30.0f, copy->GetYStep());
        EXPECT_EQ(20.0f, copy->GetBBox().x1);
    }
}

TEST_F(PatternTest, TilingPatternIdentifierFollowsCellMatrixAndBox) {
    auto cell = DesignGroup::Create(0);
    const std::vector<std::pair<const char*, std::function<void(TilingPattern&)>>> changes = {
        {"paint type", [](TilingPattern& p) { p.SetPaintType(2); }},
        {"tiling type", [](TilingPattern& p) { p.SetTilingType(1); }},
        {"x step", [](TilingPattern& p) { p.SetXStep(21); }},
        {"y step", [](TilingPattern& p) { p.SetYStep(31); }},
        {"box", [](TilingPattern& p) { p.SetBBox(Rect(0, 0, 10, 10)); }},
    };
    for (const auto& change : changes) {
        auto pattern = tile(cell);
        // Reading the identifier before the change shows that a setter still takes effect on a
        // pattern that has already been asked for it.
        const std::string before = pattern->GetGlobalResourceID();
        change.second(*pattern);
        EXPECT_NE(before, pattern->GetGlobalResourceID()) << change.first;
    }

    auto moved = tile(cell);
    moved->matrix = Matrix(1, 0, 0, 1, 0, 50);
    EXPECT_NE(tile(cell)->GetGlobalResourceID(), moved->GetGlobalResourceID());
    // The same offset that changed the identifier as matrix leaves it alone as baseMatrix.
    auto based = tile(cell);
    based->baseMatrix = Matrix(1, 0, 0, 1, 0, 50);
    EXPECT_EQ(tile(cell)->GetGlobalResourceID(), based->GetGlobalResourceID());
}

TEST_F(PatternTest, ShadingPatternColoursWithoutAShadingInASpaceAreEmpty) {
    auto pattern = ShadingPattern::Create();
    // The colour is made once and then kept. It refers to the pattern itself, so IsEmpty follows
    // what is set on the pattern afterwards: empty without a shading, empty while the shading has
    // no space, and usable once it has one.
    ColorInstance color(patternSpace, pattern);
    EXPECT_TRUE(color.IsEmpty());

    auto shading = AxialShading::Create();
    pattern->SetShading(shading);
    EXPECT_TRUE(color.IsEmpty());

    shading->SetColorSpace(rgb);
    EXPECT_FALSE(color.IsEmpty());

    // A tiling pattern does not make its colour empty, not even without content.
    auto tiling = TilingPattern::Create();
    EXPECT_FALSE(ColorInstance(patternSpace, tiling).IsEmpty());
    // A dead space still does.
    ColorInstance orphan(PatternColorSpace::Create(), pattern);
    EXPECT_TRUE(orphan.IsEmpty());
}
