#pragma once

#include <memory>

namespace PDF {
class Group;
}

namespace ZRN {

class DesignGroup;

namespace ConverterToPDFNew {

class Context;

// Writes a form group of the design as a form XObject and records it in the
// context, for the content that paints it with "Do". Every form the group's
// content uses must be written before it.
class FormsConverter {
public:
    explicit FormsConverter(Context* context) : m_context(context) {}

    // A soft mask's group without a colour space of its own takes the
    // blending space (else DeviceRGB): a luminosity mask is measured in one.
    std::shared_ptr<PDF::Group> Convert(DesignGroup& group, bool softMask = false);

private:
    Context* m_context;
};

} // namespace ConverterToPDFNew
} // namespace ZRN
