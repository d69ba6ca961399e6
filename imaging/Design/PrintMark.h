#pragma once

#include "imaging/Objects/Geom/Rect.h"

#include <array>

namespace ZRN {

class ColorManager;
class DesignGroup;

// Printer's marks drawn into a design group.
class PrintMark {
public:
    // Side and edge indices of the arrays: 0 left, 1 right, 2 top, 3 bottom.
    // `offsets` and `lengths` are per side: how far outside the rectangle a
    // mark starts and how long it is; a side whose length is not positive
    // gets no marks. `flags` are per edge of the rectangle: 0 unmarked,
    // 1 solid marks, 2 dashed marks.
    //
    // Each corner gets a horizontal mark in the left or right margin along
    // the top or bottom edge, and a vertical one in the top or bottom margin
    // along the left or right edge. Marks are stroked 0.25 wide in the
    // registration colour and appended to the group, each as a design object,
    // side by side: left, right, top, bottom. The rectangle's corners may be
    // given in any order.
    static void CreateRectCropMarks(ColorManager& colorManager, const Rect& rect, const std::array<float, 4>& offsets,
                                    const std::array<float, 4>& lengths, const std::array<int, 4>& flags,
                                    DesignGroup& group);
};

} // namespace ZRN
