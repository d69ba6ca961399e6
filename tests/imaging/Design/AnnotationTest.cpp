/*
 * Covers what an annotation stores and how it behaves when its page is copied. The annotation
 * returns itself when cloned, so a page and its copy refer to one object and a change made through
 * either is seen by both.
 */
#include "TestPageLayout.h"

#include "imaging/Design/Design.h"
#include "imaging/Design/DesignPage.h"
#include "imaging/Design/PDFAnnotation.h"

#include <gtest/gtest.h>

using namespace ZRN;

TEST(PDFAnnotation, KeepsItsImportedFacts) {
    auto design = Design::Create();
    auto annotation = PDFAnnotation::Create(design.get(), "Link");
    EXPECT_EQ(annotation->GetKind(), 2);
    EXPECT_EQ(annotation->GetDesign(), design.get());
    EXPECT_EQ(annotation->GetSubtype(), "Link");
    EXPECT_TRUE(annotation->GetRect().IsEmpty());
    EXPECT_FALSE(annotation->GetAppearance());

    annotation->SetContents("see page 2");
    // Setting the contents from the object's own getter must not lose the text.
    annotation->SetContents(annotation->GetContents());
    EXPECT_EQ(annotation->GetContents(), "see page 2");
    annotation->SetRect(Rect(1, 2, 3, 4));
    // The rectangle is given by two corners, so x1 is the third argument and not a width added to
    // x0.
    EXPECT_EQ(annotation->GetRect().x1, 3);
}

TEST(PDFAnnotation, PageCopiesShareThem) {
    auto design = Design::Create();
    auto page = DesignPage::Create(design.get());
    VytTest::TestPageLayout::Attach(*page);
    auto annotation = PDFAnnotation::Create(design.get(), "Text");
    page->AddAnnotation(annotation);

    // Even with sharing turned off, the clone is the same object.
    EXPECT_EQ(annotation->Clone(false), annotation);
    auto copy = page->Clone(design.get(), false);
    ASSERT_EQ(copy->GetAnnotations().size(), 1u);
    EXPECT_EQ(copy->GetAnnotations()[0], annotation);
}
