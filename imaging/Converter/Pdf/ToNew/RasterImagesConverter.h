#pragma once

#include <memory>

namespace ZRN {

class RasterImage;

namespace ConverterToPDFNew {

class Context;

// Writes each used raster image once as an image XObject and draws written
// images. Nothing is written yet.
class RasterImagesConverter {
public:
    explicit RasterImagesConverter(Context* context) : m_context(context) {}

    void ConvertDefinition(const std::shared_ptr<RasterImage>& image);
    // Draws a written image in the current content.
    void ConvertUsing(RasterImage& image);

private:
    Context* m_context;
};

} // namespace ConverterToPDFNew
} // namespace ZRN
