#pragma once

#include <memory>

namespace ZRN {

class ColorSpace;
class Shading;
class ShadingFill;

namespace ConverterToPDFNew {

class Context;

// Paints written shadings with "sh" in the current content, the shading
// registered under "Shading" in the current target's resources.
class ShadingFillConverter {
public:
    explicit ShadingFillConverter(Context* context) : m_context(context) {}

    // A fill without a shading, or whose shading has no colour space, is
    // logged and skipped. The fill's clip is not written here: the clipping
    // paths before it in its group stand for it.
    void Convert(ShadingFill& fill);
    // Paints the shading a shading colour space stands for, over the clip
    // just set. Fails with "Null shading in color space" when the space holds
    // no shading.
    void ConvertSpace(const std::shared_ptr<ColorSpace>& space);

private:
    // Fails with "Can't get PDF shading" when the shading was not written.
    void paint(Shading& shading);

    Context* m_context;
};

} // namespace ConverterToPDFNew
} // namespace ZRN
