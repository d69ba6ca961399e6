#pragma once

#include <memory>

namespace PDF {
class Reference;
} // namespace PDF

namespace ZRN {

class PathStyle;

namespace ConverterToPDFNew {

class Context;

// Writes the painting state of an object (colours, line settings, ExtGState)
// into the current content as far as it differs from the state written
// there, sharing one ExtGState dictionary among equal states of a target.
class PathStyleConverter {
public:
    explicit PathStyleConverter(Context* context) : m_context(context) {}

    void Convert(const PathStyle& requested);
    // A new indirect ExtGState dictionary for the style. A soft mask must
    // have been written before ("Can't find PDF soft mask").
    std::shared_ptr<PDF::Reference> CreateExtGS(const PathStyle& style);

private:
    // The indirect mask dictionary whose "G" is the mask's written form.
    std::shared_ptr<PDF::Reference> createSoftMask(const PathStyle& style);

    Context* m_context;
};

// Whether the two styles need the same ExtGState dictionary: equal overprint
// settings, alphas, alpha-is-shape, blend mode, rendering intent, flatness,
// stroke adjustment, text knockout, smoothness, soft-mask kind and, where a soft mask applies, the same soft-mask group.
bool equalExtGState(const PathStyle& first, const PathStyle& second);

} // namespace ConverterToPDFNew
} // namespace ZRN
