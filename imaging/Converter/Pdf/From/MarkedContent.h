#pragma once

#include "imaging/Objects/ContentMark.h"

#include <memory>
#include <string>

namespace ZRN {
namespace ConverterFromPDF {

// One entered marked-content sequence of the content being imported.
struct MarkedContent {
    // A tagged sequence: visible, carrying the tag.
    explicit MarkedContent(const std::string& tag) : tag(tag) {}
    // An untagged sequence, visible (1) or hidden (0).
    explicit MarkedContent(int visibility) : visibility(visibility) {}

    int visibility = 1;
    std::string tag;
    // How many groups have taken the tag so far.
    int taggedGroupCount = 0;
    // The sequence as it is written back around what it brackets; null for
    // one that is not (its properties mean nothing without what import
    // does not keep, such as the structure tree).
    std::shared_ptr<const ContentMark> mark;
};

} // namespace ConverterFromPDF
} // namespace ZRN
