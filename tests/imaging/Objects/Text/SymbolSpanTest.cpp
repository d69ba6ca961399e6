/*
 * Checks how a picture standing in a line of text gets its size and its matrix. CalcSize scales
 * the picture's box to the capital height of the font and takes the height from the line space;
 * GetSymbolMatrix then fits the picture into that measured size, so it is called after CalcSize.
 * The other cases cover fonts without a capital H, boxes without extent, cloning, and the
 * exceptions for a span that lacks its picture or its font.
 */
#include "TestSupport.h"
#include "TextTestFont.h"

#include "common/Exception.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/Objects/Path.h"
#include "imaging/Objects/Text/SymbolSpan.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ZRN;
using VytTest::TextTestFont;

namespace {

// A picture whose box is width x height after its own matrix.
std::shared_ptr<DesignObject> picture(float width, float height, const Matrix& matrix = Matrix()) {
    // A single diagonal from the origin to (width, height) is enough to give the path a box of
    // that size. The object's matrix is applied on top: 50 x 25 with a scale of 2 measures as 100
    // x 50.
    auto path = Path::Create();
    path->AddSegment(PathSegment(PathSegmentMoveTo, 0, 0));
    path->AddSegment(PathSegment(PathSegmentLineTo, width, height));
    auto object = DesignObject::Create(path);
    object->SetMatrix(matrix);
    return object;
}

class SymbolSpanFixture : public ::testing::Test {
protected:
    void SetUp() override { VytTest::EnsureLog(); }
    std::shared_ptr<SymbolSpan> span(const std::shared_ptr<DesignObject>& symbol) {
        auto s = SymbolSpan::Create(u"star", 0);
        s->GetStyleParameters().font = m_font;
        s->GetStyleParameters().fontSize = 10;
        s->SetSymbol(symbol);
        return s;
    }
    // Built anew for each test, since the test framework creates a fixture object per test. A
    // glyph marked as missing in one test does not carry over to the next.
    std::shared_ptr<TextTestFont> m_font = TextTestFont::Create();
};

} // namespace

TEST_F(SymbolSpanFixture, SizedToTheCapitalHeight) {
    struct Case {
        float width, height;
        Matrix matrix;
        float measured;
    };
    // At size 10 the capital height is 7, so the width is 7 times the box's width over its height:
    // 100 / 50 * 7 = 14, and 7 for a square box. The shift by (3, 4) in the second matrix does not
    // change the box's size.
    const Case cases[] = {{100, 50, Matrix(), 14}, {50, 25, Matrix(2, 0, 0, 2, 3, 4), 14}, {50, 50, Matrix(), 7}};
    for (const Case& c : cases) {
        auto s = span(picture(c.width, c.height, c.matrix));
        s->CalcSize();
        EXPECT_FLOAT_EQ(s->GetWidth(), c.measured);
        EXPECT_FLOAT_EQ(s->GetHeight(), 12);
        Matrix m = s->GetSymbolMatrix();
        // One factor for both axes keeps the proportions, and the smaller one keeps the picture
        // inside. For 100 x 50 these are 12 / 50 = 0.24 and 14 / 100 = 0.14, so 0.14 is used.
        float expected = std::min(12 / s->GetSymbolHeight(), c.measured / s->GetSymbolWidth());
        EXPECT_FLOAT_EQ(m.a, expected);
        EXPECT_FLOAT_EQ(m.d, expected);
        EXPECT_EQ(m.e, 0);
    }
    // Scales enter both the size and the matrix.
    auto scaled = span(picture(100, 50));
    scaled->GetStyleParameters().horizontalScale = 2;
    scaled->GetStyleParameters().verticalScale = 0.5f;
    scaled->CalcSize();
    EXPECT_FLOAT_EQ(scaled->GetWidth(), 28);
    EXPECT_FLOAT_EQ(scaled->GetHeight(), 6);
    // Width 14 * 2 = 28 and height 12 * 0.5 = 6, yet the factor is the 0.14 of the unscaled
    // picture. Applying the minimum directly to the scaled sizes would give 6 / 50 = 0.12.
    EXPECT_FLOAT_EQ(scaled->GetSymbolMatrix().a, 0.14f);
}

TEST_F(SymbolSpanFixture, FontWithoutCapitalHUsesItsAscent) {
    m_font->missing.insert(u'H');
    auto s = span(picture(100, 50));
    s->CalcSize();
    // The ascent at size 10 is 8, so the width is 100 / 50 * 8 = 16 where the capital height would
    // have given 14.
    EXPECT_FLOAT_EQ(s->GetWidth(), 16);
}

TEST_F(SymbolSpanFixture, ZeroBoxKeepsItsWidthAndScalesToNothing) {
    for (auto box : {std::make_pair(100.0f, 0.0f), std::make_pair(0.0f, 0.0f), std::make_pair(0.0f, 50.0f)}) {
        auto s = span(picture(box.first, box.second));
        // A width set beforehand shows whether CalcSize overwrites it. With a box height of 0
        // there is no ratio to compute a width from, so 9 must survive.
        s->SetSize(9, 0);
        s->CalcSize();
        Matrix m = s->GetSymbolMatrix();
        EXPECT_FLOAT_EQ(s->GetHeight(), 12);
        if (box.second == 0) {
            EXPECT_FLOAT_EQ(s->GetWidth(), 9);
        }
        EXPECT_EQ(m.a, 0);
        EXPECT_EQ(m.d, 0);
        // A division by a zero side would show up here as infinity or NaN in one of the six matrix
        // values.
        for (int i = 0; i < 6; ++i)
            EXPECT_TRUE(std::isfinite(m.GetValue(i)));
    }
    // Nothing measured yet: no NaN either.
    EXPECT_TRUE(SymbolSpan::Create()->GetSymbolMatrix().IsNull() || SymbolSpan::Create()->GetSymbolMatrix().a == 0);
}

TEST_F(SymbolSpanFixture, StoredLineSpaceGivesTheHeight) {
    auto s = span(picture(100, 50));
    s->GetStyleParameters().lineSpace = 20;
    s->GetStyleParameters().verticalScale = 2;
    s->CalcSize();
    // The stored 20 replaces the font's own line space of 12 and is still multiplied by the
    // vertical scale: 20 * 2 = 40.
    EXPECT_FLOAT_EQ(s->GetHeight(), 40);
}

TEST_F(SymbolSpanFixture, ClonesShareTheSymbol) {
    auto symbol = picture(100, 50);
    auto s = SymbolSpan::Create(u"star", 7);
    s->GetStyleParameters().font = m_font;
    s->GetStyleParameters().fontSize = 10;
    s->SetSymbol(symbol);
    s->CalcSize();
    auto copy = std::static_pointer_cast<SymbolSpan>(s->Clone(false));
    EXPECT_EQ(copy->GetName(), u"star");
    EXPECT_EQ(copy->GetFlag(), 7);
    // The same object, not an equal one: a clone refers to the picture of its source. The measured
    // sizes come along too, so the copy needs no CalcSize of its own.
    EXPECT_EQ(copy->GetSymbol(), symbol);
    EXPECT_FLOAT_EQ(copy->GetSymbolWidth(), 100);
    EXPECT_FLOAT_EQ(copy->GetWidth(), 14);
    // copyContentFrom leaves name and flag alone.
    auto other = SymbolSpan::Create(u"moon", 1);
    other->copyContentFrom(s.get(), false);
    EXPECT_EQ(other->GetName(), u"moon");
    EXPECT_EQ(other->GetFlag(), 1);
    EXPECT_EQ(other->GetSymbol(), symbol);
}

TEST_F(SymbolSpanFixture, BadInput) {
    // A span without a picture can be built and filled in; the missing picture is reported when it
    // is measured.
    auto s = span(nullptr);
    try {
        s->CalcSize();
        FAIL() << "no exception";
    } catch (const CommonUtils::Exception& e) {
        EXPECT_EQ(e.getMessageUtf8(), "Null symbol image object.");
    }
    // The picture is present here, so measuring gets past that check and stops at the font.
    auto noFont = span(picture(10, 10));
    noFont->GetStyleParameters().font.reset();
    try {
        noFont->CalcSize();
        FAIL() << "no exception";
    } catch (const CommonUtils::Exception& e) {
        EXPECT_EQ(e.getMessageUtf8(), "Null font");
    }
}
