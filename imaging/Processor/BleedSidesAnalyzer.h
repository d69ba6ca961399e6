#pragma once

#include "imaging/Objects/Geom/Rect.h"

#include <string>

namespace ZRN {

class DesignPage;

// Tells on which sides the printed content of a page reaches the edges of a
// rectangle: the sides that need bleed.
class BleedSidesAnalyzer {
public:
    // The rectangle is relative to the MediaBox's lower-left corner. Sides
    // where it sticks out of the MediaBox are not tested. The page is
    // rendered clipped to the rectangle (144 dpi RGB, no antialiasing) and
    // a side is reached when a sample of its outermost pixel row or column
    // is below 240. Answers "t", "b", "l", "r" in that order, each at most
    // once. After a rendering the page's CropBox stays at the tested
    // rectangle clipped to the MediaBox; a failure puts the old one back.
    // The page needs a default layout: "Page layout not a
    // DefaultDesignPageLayout".
    static std::string testBleedSides(DesignPage& page, Rect rect);
};

} // namespace ZRN
