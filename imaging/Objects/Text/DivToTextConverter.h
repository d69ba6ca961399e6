#pragma once

#include "imaging/FontManagement/FontSerializationProperties.h"
#include "imaging/Objects/Geom/Matrix.h"
#include "imaging/Objects/PathStyle.h"

#include <unicode/unistr.h>

#include <map>
#include <utility>
#include <memory>
#include <vector>

namespace ZRN {

class BaseDesignObject;
class Canvas;
class ColorManager;
class CompositePath;
class DesignGroup;
class Font;
class Path;
class RasterImage;
class SymbolSpan;
class Text;
class TextDiv;
class TextLine;
class TextOnPathIterator;
class TextParagraph;
class TextRange;

// Turns one laid-out text frame into ordinary output objects, in one design
// group: flat texts for fonts that are embedded, glyph outlines for fonts
// drawn as paths, underline rectangles, symbol groups and, for frames with a
// drop shadow, blurred shadow images placed behind everything else. Frames
// laid along a path get one text or outline placement per character.
//
// A converter serves one frame. The colour manager (the caller's, not owned)
// serves shadow canvases and symbol rasters only.
class DivToTextConverter {
public:
    DivToTextConverter(ColorManager* colorManager, const FontSerializationProperties& properties);
    ~DivToTextConverter();
    DivToTextConverter(const DivToTextConverter&) = delete;
    DivToTextConverter& operator=(const DivToTextConverter&) = delete;

    // Frame to page; only shadows use it, to keep their offsets and blur in
    // page units.
    void SetMatrix(const Matrix& value) { matrix = value; }
    const Matrix& GetMatrix() const { return matrix; }

    // "Can't output text with font '%s'" for a range whose font can be
    // neither embedded nor outlined, "Null symbol content" for a symbol
    // span without its symbol.
    std::shared_ptr<DesignGroup> Convert(const TextDiv& source);

    // One character as drawn: where it starts after the previous one's
    // advance, and its own advance. A unit that upper-cases into several
    // characters becomes several glyphs within its advance.
    struct Glyph {
        char16_t ch;
        float spaceBefore;
        float advance;
    };
    // The range's measured characters as they are drawn, upper-cased in
    // full under allCaps; the font is left at the range's size.
    static std::vector<Glyph> drawnGlyphs(TextRange& range);

    // Quantities every shadow canvas of the frame shares; see shadowScale.
    struct ShadowScale {
        float k = 0;
        float dpi = 0;
        float ppu = 0;
        float pad = 0;
        float sigma = 0;
        // Set when the canvas was made coarser to keep within the limits.
        bool reduced = false;
    };
    // The scale for a canvas of the given size in frame units, pad
    // included, lowered so that the canvas keeps within the image library's
    // current limits (a side, one image's pixels, the memory of the images a
    // shadow holds at once) and our own, and so that the blur spans at most
    // 64 pixels. False when the frame has no usable shadow.
    bool shadowScale(float widthUnits, float heightUnits, ShadowScale& scale) const;
    // The shadow image of a drawn canvas: the solid shadow colour with the
    // blurred silhouette of what was drawn as its soft mask.
    std::shared_ptr<RasterImage> createShadowImage(Canvas& canvas, float sigma);
    // A raster of the symbol's content: vector symbols rendered, raster
    // symbols as they are but without their soft mask (a copy: the symbol's
    // own image keeps its mask).
    std::shared_ptr<RasterImage> prepareSymbolImage(SymbolSpan& span, float resolution);

private:
    void convertParagraph(TextParagraph& paragraph);
    void convertLine(TextLine& line);
    void convertRange(TextRange& range, float ulPos, float ulThick);
    void convertRangeText(TextRange& range, float ulPos, float ulThick);
    void convertRangeOutline(TextRange& range, float ulPos, float ulThick);
    void convertNonSmallCapitalsRangeText(TextRange& range, float ulPos, float ulThick);
    void convertNonSmallCapitalsRangeOutline(TextRange& range, float ulPos, float ulThick);
    void convertNonSmallCapitalsRangeOnPathText(TextRange& range);
    void convertNonSmallCapitalsRangeOnPathOutline(TextRange& range);
    void convertSymbol(SymbolSpan& span, float ulPos, float ulThick);
    void convertSymbolOnPath(SymbolSpan& span);
    // One underline rectangle under a character of the given advance.
    void addUnderline(TextRange& range, float width, float ulPos, float ulThick, const Matrix& placement);

    void createRangeShadow(TextRange& range, float ulPos, float ulThick);
    void createRangeOnPathShadow(TextRange& range);
    void createSymbolShadow(SymbolSpan& span, float ulPos, float ulThick);
    void createSymbolOnPathShadow(SymbolSpan& span);
    // The symbol's raster thresholded to grey, with its drawn size; false
    // for a symbol without size.
    bool symbolShadowRaster(SymbolSpan& span, float resolution, std::shared_ptr<RasterImage>& raster,
                            float& width, float& height);
    void addShadow(const std::shared_ptr<RasterImage>& image, const Matrix& placement);

    // Small capitals as layout measured them: one plain range per run,
    // placed where the measurement put it; the range itself otherwise.
    std::vector<std::shared_ptr<TextRange>> drawnRanges(TextRange& range);

    Text& checkTextCreated();
    CompositePath& checkOutlineCreated();
    CompositePath& checkDecorationCreated();
    // The glyph outline at the size in the range's painting, shared by every
    // placement of that glyph in the frame.
    std::shared_ptr<Path> glyphPath(TextRange& range, char16_t ch, float size);

    const TextDiv* frame = nullptr;
    std::vector<std::shared_ptr<Text>> texts;
    std::vector<std::shared_ptr<DesignGroup>> symbols;
    std::shared_ptr<CompositePath> outlines;
    std::shared_ptr<CompositePath> decorations;
    std::shared_ptr<DesignGroup> shadows;
    std::shared_ptr<TextOnPathIterator> pathIterator;
    Matrix matrix;
    FontSerializationProperties properties;
    ColorManager* colorManager;

    // Glyph outlines drawn so far, by font, size, character and painting
    // (an index into m_paintings, the distinct paintings met).
    struct GlyphKey {
        const Font* font;
        float size;
        char16_t ch;
        size_t painting;
        bool operator<(const GlyphKey& other) const;
    };
    std::map<GlyphKey, std::shared_ptr<Path>> m_glyphPaths;
    std::vector<PathStyle> m_paintings;
    size_t m_lastPainting = 0;
    // Thresholded symbol rasters by symbol and resolution: a symbol placed
    // many times in the frame is rendered once.
    std::map<std::pair<const BaseDesignObject*, float>, std::shared_ptr<RasterImage>> m_symbolRasters;
};

} // namespace ZRN
