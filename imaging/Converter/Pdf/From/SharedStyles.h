#pragma once

#include "imaging/Objects/CopyOnChange.h"
#include "imaging/Objects/PathStyle.h"

#include <array>
#include <cstddef>

namespace ZRN {
namespace ConverterFromPDF {

// The path styles import made last, so that objects painted in an identical
// style share one style object: content paints long runs of paths and text
// in a few alternating styles (a page of 245,902 filled paths keeps a handful
// instead of one each). Styles that differ in anything are never shared.
class SharedStyles {
public:
    // A holder of a style identical to `style`: one of the last few made, or
    // a new one, which is then remembered in place of the oldest.
    const CopyOnChange<PathStyle>& Share(const PathStyle& style);

private:
    // Enough for a fill, a stroke, a text painting and a clip taking turns.
    std::array<CopyOnChange<PathStyle>, 4> m_recent;
    size_t m_next = 0;
};

} // namespace ConverterFromPDF
} // namespace ZRN
