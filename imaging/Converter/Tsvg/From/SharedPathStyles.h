#pragma once

#include "imaging/Objects/CopyOnChange.h"
#include "imaging/Objects/PathStyle.h"

#include <cstddef>
#include <unordered_map>

namespace ZRN {
namespace ConverterFromTSVG {

// Every path style a template's paths were given, so that paths painted in
// an identical style share one style object, whatever order the styles come
// in (a template of 100,000 paths in a few dozen styles keeps a few dozen).
// Styles that differ in anything are never shared; a path that changes its
// style later gets a copy of its own.
class SharedPathStyles {
public:
    // A holder of a style identical to `style`: the one made for an earlier
    // path, or a new one, then remembered.
    const CopyOnChange<PathStyle>& Share(const PathStyle& style);

private:
    // By a hash of a few fields; styles of one hash are told apart by
    // PathStyle::Identical.
    std::unordered_multimap<size_t, CopyOnChange<PathStyle>> m_styles;
};

} // namespace ConverterFromTSVG
} // namespace ZRN
