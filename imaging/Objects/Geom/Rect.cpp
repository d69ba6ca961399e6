/*
 * Does rectangle arithmetic on two corners that are stored as given. Sizes are absolute
 * differences, while Contains, Intersect and Union compare x0 with x0 and x1 with x1, so they
 * expect x0 <= x1 and y0 <= y1. Intersect and Union sort out empty operands before comparing
 * corners.
 */
#include "imaging/Objects/Geom/Rect.h"

#include "common/Exception.h"
#include "common/Log/Log.h"

#include <algorithm>
#include <cmath>

namespace ZRN {

Rect::Rect(const std::vector<float>& values) {
    VYT_TRY {
        if (values.size() != 4)
            VYT_THROW("Bad rect array");
        x0 = values[0];
        y0 = values[1];
        x1 = values[2];
        y1 = values[3];
    }
    VYT_CATCH
}

void Rect::Clear() {
    x0 = y0 = x1 = y1 = 0;
}

float Rect::Width() const {
    return std::fabs(x0 - x1);
}

float Rect::Height() const {
    return std::fabs(y0 - y1);
}

bool Rect::IsEmpty() const {
    return Width() <= 0 || Height() <= 0;
}

bool Rect::Contains(const Rect& other) const {
    return other.x0 >= x0 && other.y0 >= y0 && x1 >= other.x1 && y1 >= other.y1;
}

// The size is read before x0 and y0 change. Swapped corners come out ordered: (5, 5, 1, 1) moved
// to (0, 0) becomes (0, 0, 4, 4).
void Rect::MoveTo(float x, float y) {
    float width = Width();
    float height = Height();
    x0 = x;
    y0 = y;
    x1 = x + width;
    y1 = y + height;
}

void Rect::Offset(float dx, float dy) {
    x0 += dx;
    x1 += dx;
    y0 += dy;
    y1 += dy;
}

void Rect::SetSize(float width, float height) {
    x1 = x0 + width;
    y1 = y0 + height;
}

void Rect::Grow(float left, float bottom, float right, float top) {
    x0 -= left;
    y0 -= bottom;
    x1 += right;
    y1 += top;
}

// dw and dh are totals, half for each side: Inflate(2, 2) turns (0, 0, 10, 10) into (-1, -1, 11,
// 11).
void Rect::Inflate(float dw, float dh) {
    x0 -= dw / 2;
    x1 += dw / 2;
    y0 -= dh / 2;
    y1 += dh / 2;
}

void Rect::Intersect(const Rect& other) {
    if (other.IsEmpty() || IsEmpty()) {
        x1 = x0;
        y1 = y0;
        return;
    }
    // The corner moves before the overlap is tested: (0, 0, 2, 2) with (5, 5, 6, 6) gives x0 = 5
    // and x1 = 2, and so collapses at (5, 5).
    x0 = std::max(x0, other.x0);
    y0 = std::max(y0, other.y0);
    x1 = std::min(x1, other.x1);
    y1 = std::min(y1, other.y1);
    // Touching rectangles keep their zero-width strip; it counts as empty.
    if (x0 > x1 || y0 > y1) {
        x1 = x0;
        y1 = y0;
    }
}

void Rect::Union(const Rect& other) {
    if (other.IsEmpty())
        return;
    if (IsEmpty()) {
        *this = other;
        return;
    }
    x0 = std::min(x0, other.x0);
    y0 = std::min(y0, other.y0);
    x1 = std::max(x1, other.x1);
    y1 = std::max(y1, other.y1);
}

void Rect::View() const {
    VYT_TRY {
        LOG_TRACE("Rect [%f, %f, %f, %f] %fx%f", x0, y0, x1, y1, Width(), Height());
    }
    VYT_CATCH
}

} // namespace ZRN
