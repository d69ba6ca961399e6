#pragma once

#include <memory>

namespace PDF {
class Object;
}

namespace ZRN {

class DesignPage;

namespace ConverterToPDFNew {

class Context;

// Writes one design page into the output document: its boxes, its content
// and its page transparency group.
class PageConverter {
public:
    explicit PageConverter(Context* context) : m_context(context) {}

    // Throws "Null page layout" for a page without a layout, and "Can't get
    // PDF color space for blending color space" when a blending space that
    // is not a device space was not written.
    void Convert(DesignPage& page);

private:
    Context* m_context;
};

// The CS entry naming the design's blending colour space, as the page group
// writes it; empty when the design has none or its shape has no entry.
std::shared_ptr<PDF::Object> BlendingSpaceEntry(Context& context);

} // namespace ConverterToPDFNew
} // namespace ZRN
