/*
 * Builds minimal page content for layout tests and compares rectangles side by side. Layers are
 * given a line object so that they are not empty.
 */
#pragma once

// Small builders shared by the page layout tests.

#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/Objects/Geom/Rect.h"
#include "imaging/Objects/Path.h"

#include <gtest/gtest.h>

#include <memory>

namespace VytTest {

// Each call builds a new object, so two results can be told apart by pointer.
inline std::shared_ptr<ZRN::DesignObject> LineObject() {
    auto path = ZRN::Path::Create();
    path->AddSegment(ZRN::PathSegment(ZRN::PathSegmentMoveTo, 0, 0));
    path->AddSegment(ZRN::PathSegment(ZRN::PathSegmentLineTo, 10, 10));
    return ZRN::DesignObject::Create(path);
}

// A layer group (kind 1), display-only when asked.
inline std::shared_ptr<ZRN::DesignGroup> Layer(bool displayOnly) {
    auto layer = ZRN::DesignGroup::Create(1);
    layer->SetDisplayOnly(displayOnly);
    layer->AddObject(LineObject());
    return layer;
}

// Compares exactly, without a tolerance, so the coordinates should be values a float holds
// exactly, such as whole numbers.
inline void ExpectRect(const ZRN::Rect& actual, float x0, float y0, float x1, float y1) {
    EXPECT_EQ(actual.x0, x0);
    EXPECT_EQ(actual.y0, y0);
    EXPECT_EQ(actual.x1, x1);
    EXPECT_EQ(actual.y1, y1);
}

} // namespace VytTest
