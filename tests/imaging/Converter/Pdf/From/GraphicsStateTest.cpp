/*
 * Checks GraphicsState by itself, without a parser or a context: the order in which matrices
 * combine, what a copy shares with its source, and what Reset changes. Styles and the matrix are
 * held by value, while clip path, target group and colour spaces are shared pointers. Reset takes
 * the colour space in which content starts and leaves some settings alone.
 */
#include "imaging/Converter/Pdf/From/GraphicsState.h"

#include "imaging/ColorManagement/ColorSpaces/DeviceColorSpace.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Objects/Path.h"

#include <gtest/gtest.h>

#include <vector>

using ZRN::ConverterFromPDF::GraphicsState;
using ZRN::DeviceColorSpace;
using ZRN::Matrix;

TEST(PdfImportGraphicsState, GivenMatrixAppliesBeforeTheCurrentOne) {
    GraphicsState state;
    EXPECT_TRUE(state.GetMatrix().IsIdentity());
    state.ConcatMatrix(Matrix(1, 0, 0, 1, 10, 0));
    state.ConcatMatrix(Matrix(2, 0, 0, 2, 0, 0));
    float x = 0, y = 0;
    // (1, 0) is scaled to (2, 0) and then moved by 10 to 12. The other order would give 22.
    state.GetMatrix().Transform(1, 0, x, y);
    EXPECT_FLOAT_EQ(12, x);
    EXPECT_FLOAT_EQ(0, y);
}

TEST(PdfImportGraphicsState, CopyOwnsStylesAndSharesObjects) {
    GraphicsState state;
    auto clip = ZRN::Path::Create();
    auto group = ZRN::DesignGroup::Create(0);
    auto gray = DeviceColorSpace::Create();
    state.SetClipPath(clip);
    state.SetTargetGroup(group);
    state.SetFillColorSpace(gray);
    state.SetStrokeColorSpace(gray);
    state.GetPathStyle().lineWidth = 3;

    // The changes below are made to the copy after this point, and the source must not see them.
    GraphicsState copy = state;
    copy.GetPathStyle().lineWidth = 5;
    copy.GetTextStyle().fontSize = 12;
    copy.ConcatMatrix(Matrix(2, 0, 0, 2, 0, 0));
    EXPECT_EQ(3, state.GetPathStyle().lineWidth);
    EXPECT_EQ(0, state.GetTextStyle().fontSize);
    EXPECT_TRUE(state.GetMatrix().IsIdentity());
    // These compare pointers: both states refer to the same path, group and colour spaces, so a
    // change to one of those objects shows through both.
    EXPECT_EQ(clip, copy.GetClipPath());
    EXPECT_EQ(group, copy.GetTargetGroup());
    EXPECT_EQ(gray, copy.GetFillColorSpace());
    EXPECT_EQ(gray, copy.GetStrokeColorSpace());
}

TEST(PdfImportGraphicsState, ResetStartsContentInBlackWithoutClipOrTransform) {
    GraphicsState state;
    auto group = ZRN::DesignGroup::Create(0);
    auto cmyk = DeviceColorSpace::Create(DeviceColorSpace::Kind::CMYK);
    state.SetTargetGroup(group);
    state.SetClipPath(ZRN::Path::Create());
    state.ConcatMatrix(Matrix(2, 0, 0, 2, 5, 5));
    // The reference is taken before Reset and used after it, so Reset has to change the style in
    // place.
    ZRN::PathStyle& style = state.GetPathStyle();
    style.blendMode = "Multiply";
    style.renderingIntent = "Perceptual";
    style.softMaskKind = 2;
    style.clip = true;
    style.lineWidth = 4;
    state.GetTextStyle().matrix = Matrix(1, 0, 0, 1, 7, 7);
    state.GetTextStyle().continuesPrevious = true;

    auto gray = DeviceColorSpace::Create();
    state.Reset(gray);
    EXPECT_EQ(gray, state.GetFillColorSpace());
    EXPECT_EQ(gray, state.GetStrokeColorSpace());
    EXPECT_EQ(nullptr, state.GetClipPath());
    EXPECT_TRUE(state.GetMatrix().IsIdentity());
    EXPECT_EQ("Normal", style.blendMode);
    EXPECT_EQ("RelativeColorimetric", style.renderingIntent);
    EXPECT_EQ(0, style.softMaskKind);
    EXPECT_FALSE(style.clip);
    EXPECT_EQ(gray, style.fillColor.GetColorSpace());
    EXPECT_EQ(gray, style.strokeColor.GetColorSpace());
    // The gray space has one component, so the start colour is a single 0, which is black.
    EXPECT_EQ(std::vector<float>{0.0f}, style.fillColor.GetValue().components);
    EXPECT_EQ(std::vector<float>{0.0f}, style.strokeColor.GetValue().components);
    EXPECT_TRUE(state.GetTextStyle().matrix.IsIdentity());
    EXPECT_FALSE(state.GetTextStyle().continuesPrevious);
    // What content set beyond the graphics-state dictionary entries stays.
    EXPECT_EQ(4, style.lineWidth);
    EXPECT_EQ(group, state.GetTargetGroup());

    // The components follow the space; without a space the colours stay.
    state.Reset(cmyk);
    // The number of zeros comes from the space given, four for CMYK.
    EXPECT_EQ((std::vector<float>{0, 0, 0, 0}), style.fillColor.GetValue().components);
    // A null space is stored as the current one, but the colours in the style keep the CMYK space
    // from the call before.
    state.Reset(nullptr);
    EXPECT_EQ(nullptr, state.GetFillColorSpace());
    EXPECT_EQ(cmyk, style.fillColor.GetColorSpace());
}
