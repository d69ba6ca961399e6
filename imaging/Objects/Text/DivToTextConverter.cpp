/*
 * Turns a laid-out text frame into a group of drawable objects. Convert walks paragraphs, lines
 * and units: a range becomes live text or glyph outlines as its font permits, a symbol becomes a
 * group, and straight underlines become rectangles. The results gather in members that Convert
 * puts into the output at the end. If the frame has a path, the on-path methods all move one
 * iterator along it, and each starts with MoveTo, so none depends on where the last one stopped.
 * Shadows are blurred images made right after their unit, as long as the shadows group exists.
 */
#include "imaging/Objects/Text/DivToTextConverter.h"

#include "common/Exception.h"
#include "common/File/File.h"
#include "common/Log/Log.h"
#include "common/String/String.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/DesignNamedColorSpace.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/FontManagement/Font.h"
#include "imaging/Objects/CompositePath.h"
#include "imaging/Objects/Path.h"
#include "imaging/Objects/PathSegment.h"
#include "imaging/Objects/RasterImage/Canvas.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Objects/RasterImage/RasterImageAccessor.h"
#include "imaging/Objects/RasterImage/SoftMaskImage.h"
#include "imaging/Objects/Text.h"
#include "imaging/Objects/Text/MagickPathAccumulator.h"
#include "imaging/Objects/Text/PathAccumulator.h"
#include "imaging/Objects/Text/SymbolSpan.h"
#include "imaging/Objects/Text/TextDiv.h"
#include "imaging/Objects/Text/TextLine.h"
#include "imaging/Objects/Text/TextOnPathIterator.h"
#include "imaging/Objects/Text/TextParagraph.h"
#include "imaging/Objects/Text/TextRange.h"
#include "imaging/Objects/Text/TextServiceSpan.h"
#include "imaging/Objects/TextStyle.h"
#include "imaging/Processor/PageRasterizer.h"
#include "imaging/Processor/Thresholder.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/Filters/DataSourceEncoder.h"

#include <unicode/locid.h>

#include <algorithm>
#include <initializer_list>
#include <cctype>
#include <cmath>
#include <string>
#include <tuple>

namespace ZRN {

namespace {

// Outlines are taken at no less than this size and scaled down, for
// precision.
constexpr float OutlineSize = 100.0f;
// Shadow canvases: 600 dpi at page scale 1, an image type of grey.
constexpr float ShadowDpi = 600.0f;
constexpr int32_t GrayCanvas = 2;
// Our own bounds on a shadow canvas, below whatever the image library would
// allow: a single letter's shadow needs no more.
constexpr double MaxCanvasSide = 16384.0;
constexpr double MaxCanvasPixels = 4.0 * 1024.0 * 1024.0;
// Images of a canvas's size the library holds at once while a shadow is made:
// the canvas and its processed copies, the silhouette and its blurred copy,
// and the library's own work images while it filters.
constexpr double ImagesAtOnce = 8;
// The widest blur drawn at full resolution, in canvas pixels; a wider one
// is drawn on a coarser canvas, whose pixels it smooths over anyway.
constexpr double MaxSigmaPixels = 64.0;

// The root locale keeps the result the same on every machine; under Turkish rules i would become a
// dotted capital. The result can be longer than the input, as ß gives SS, so indexes into the
// range's own text do not fit it. drawnGlyphs deals with that case.
icu::UnicodeString upperCased(const icu::UnicodeString& text) {
    icu::UnicodeString upper(text);
    upper.toUpper(icu::Locale::getRoot());
    return upper;
}

// The range's text as straight output draws it.
icu::UnicodeString drawnText(const TextRange& range) {
    const icu::UnicodeString& text = range.GetUnicodeText();
    return range.GetStyleParameters().allCaps ? upperCased(text) : text;
}

// The call sites list the transforms from the object's own space outwards, for example the scale
// of an image, then its shift by the blur margin, then its place in the frame.
Matrix product(std::initializer_list<Matrix> matrices) {
    Matrix result;
    for (const Matrix& m : matrices)
        result.Multiply(m);
    return result;
}

// Rounds to the nearest pixel but gives at least one: 10 units at 8.333 pixels a unit give 83, and
// 0.01 units give 1. The cast needs a value that fits the integer, so shadowScale has to limit the
// size before this is called.
int32_t pixels(float units, float ppu) {
    return std::max(1, static_cast<int32_t>(units * ppu + 0.5f));
}

// A grey canvas of the given size at the scale's resolution.
std::unique_ptr<Canvas> makeCanvas(const ColorManager& manager, int32_t width, int32_t height, float dpi) {
    auto canvas = std::make_unique<Canvas>(manager, width, height, GrayCanvas);
    const int32_t resolution = static_cast<int32_t>(dpi + 0.5f);
    canvas->SetResolution(resolution, resolution, 1);
    return canvas;
}

// One pixel of the shadow colour in `space`: empty when the colour has no
// single value that an image can carry.
std::vector<uint8_t> shadowPixel(const ColorInstance& color, std::shared_ptr<ColorSpace>& space) {
    space = color.GetColorSpace();
    ColorInstance value(color);
    // A design-named colour stands for its own colour.
    for (int depth = 0; space && space->GetType() == ColorSpace::Type::DesignNamed && depth < 8; ++depth) {
        // The colour is fetched before space is replaced, as it comes out of the space being left.
        // The bound of 8 steps ends the walk when named colours refer to each other in a circle.
        value = static_cast<DesignNamedColorSpace&>(*space).GetColor();
        space = value.GetColorSpace();
    }
    std::vector<uint8_t> pixel;
    if (!space || value.IsEmpty())
        return pixel;
    const std::vector<float>& components = value.GetValue().components;
    auto byteOf = [](float v) {
        // Cuts the fraction off, so 0.5 gives 127, and clamps, so 1.2 gives 255. The negated test
        // sends NaN to 0 before it can reach the cast, which is undefined for it.
        float scaled = v * 255.0f;
        if (!(scaled > 0))
            return uint8_t(0);
        return scaled >= 255.0f ? uint8_t(255) : static_cast<uint8_t>(scaled);
    };
    switch (space->GetType()) {
    case ColorSpace::Type::Separation:
        pixel.push_back(255);
        break;
    case ColorSpace::Type::DeviceN:
        for (float v : components)
            pixel.push_back(byteOf(v));
        break;
    case ColorSpace::Type::Indexed: {
        // An index is stored as it is, not stretched to 0..255 like a colour component: entry 3
        // gives the byte 3.
        float index = components.empty() ? 0 : components[0];
        pixel.push_back(index > 0 ? static_cast<uint8_t>(std::min(255.0f, index)) : uint8_t(0));
        break;
    }
    case ColorSpace::Type::Pattern:
    case ColorSpace::Type::Shading:
        break;
    default:
        if (space->GetFamily() == ColorSpace::Family::Device || space->GetFamily() == ColorSpace::Family::CIEBased)
            for (float v : components)
                pixel.push_back(byteOf(v));
        break;
    }
    // The pixel is later repeated for each image sample, so it must hold exactly one byte per
    // component of the space, or the raster would be out of step. Four components expected and
    // three found give no pixel, and the shadow turns black. The max keeps a negative count from
    // becoming a huge unsigned one.
    if (pixel.size() != static_cast<size_t>(std::max(0, space->GetComponentsNumber())))
        pixel.clear();
    return pixel;
}

// The samples Flate-compressed now rather than when the file is written:
// a frame keeps all its shadow images until export, and their solid colour
// and mostly empty masks shrink to almost nothing.
std::shared_ptr<PDF::DataSource> compressedSamples(std::vector<uint8_t>& samples) {
    return PDF::DataSourceEncoder().Encoded(RasterImage::CreateSampleData(samples));
}

std::vector<uint8_t> grayBytes(RasterImage& image, const ColorManager& manager) {
    std::vector<uint8_t> bytes;
    RasterImageAccessor(image, manager).WriteRaster("g", bytes);
    return bytes;
}

} // namespace

DivToTextConverter::DivToTextConverter(ColorManager* colorManager, const FontSerializationProperties& properties)
    : properties(properties), colorManager(colorManager) {}

DivToTextConverter::~DivToTextConverter() = default;

// The frame is remembered first because shadowScale and createShadowImage read blur, offsets and
// colour from it. The walk over the paragraphs only fills the collecting members; the output is
// put together afterwards, so all outlines come before all underlines, whatever order the ranges
// had.
std::shared_ptr<DesignGroup> DivToTextConverter::Convert(const TextDiv& source) {
    VYT_TRY {
        frame = &source;
        // A copy: walking it must not move the frame's own iterator.
        std::shared_ptr<TextOnPathIterator> shared = source.GetTextOnPathIterator();
        pathIterator = shared ? shared->Clone() : nullptr;
        if (pathIterator) {
            pathIterator->SetTextLength(source.GetWidth());
            pathIterator->Start();
        }
        std::shared_ptr<DesignGroup> output = DesignGroup::Create(0);
        if (source.HasDropShadow()) {
            // Tries a shadow of zero size once, which leaves only the frame's own values and the
            // canvas limits to fail on. A failure gives one warning for the whole frame and leaves
            // shadows null, which turns off the shadow branches in convertLine and convertRange.
            ShadowScale probe;
            if (shadowScale(0, 0, probe))
                shadows = DesignGroup::Create(0);
            else
                LOG_WARNING("Text frame shadow left out: frame scale %g, blur %g, offsets %g %g", probe.k,
                            source.GetShadowBlur(), source.GetShadowOffsetX(), source.GetShadowOffsetY());
        }

        for (const std::shared_ptr<TextParagraph>& paragraph : source.GetChildren())
            convertParagraph(*paragraph);

        for (const std::shared_ptr<Text>& text : texts)
            output->AddObject(DesignObject::Create(text));
        if (outlines)
            output->AddObject(DesignObject::Create(outlines));
        if (decorations)
            output->AddObject(DesignObject::Create(decorations));
        for (const std::shared_ptr<DesignGroup>& symbol : symbols)
            output->AddObject(symbol);

        if (shadows && !shadows->GetChildren().empty()) {
            // The offset applies after the frame's matrix, so it is wrapped between the matrix and
            // its inverse: at a frame scale of 2 an offset of 6 becomes 3 in frame units, and the
            // frame's scale brings it back to 6. The inverse exists because shadowScale refuses a
            // matrix that cannot be inverted.
            Matrix inverse(matrix);
            inverse.Invert();
            shadows->SetMatrix(product(
                {matrix, Matrix(1, 0, 0, 1, source.GetShadowOffsetX(), -source.GetShadowOffsetY()), inverse}));
            output->InsertObject(shadows, -1);
        }
        return output;
    }
    VYT_CATCH
}

void DivToTextConverter::convertParagraph(TextParagraph& paragraph) {
    VYT_TRY {
        for (const std::shared_ptr<TextLine>& line : paragraph.GetChildren())
            convertLine(*line);
    }
    VYT_CATCH
}

void DivToTextConverter::convertLine(TextLine& line) {
    VYT_TRY {
        float ulPos = 0, ulThick = 0;
        for (const std::shared_ptr<TextUnit>& child : line.GetChildren()) {
            // A first pass gives all underlined ranges of the line one common underline, with the
            // lowest position and the greatest thickness. Positions -1 and -2.5 with thicknesses
            // 0.5 and 1.2 give -2.5 and 1.2. Both start at 0, so a position above the baseline has
            // no effect.
            auto* range = dynamic_cast<TextRange*>(child.get());
            if (!range || range->IsEmpty() || !range->GetStyleParameters().underline)
                continue;
            ulPos = std::min(ulPos, range->GetUnderlinePosition());
            ulThick = std::max(ulThick, range->GetUnderlineThickness());
        }

        const std::vector<std::shared_ptr<TextUnit>>& children = line.GetChildren();
        TextRange* previous = nullptr;
        // Leaders live as long as the line: a later fill point may clone one.
        std::vector<std::shared_ptr<TextRange>> leaders;
        for (size_t i = 0; i < children.size(); ++i) {
            TextUnit* child = children[i].get();
            // A symbol is also a TextRange, so it has to be picked out before the range test
            // further down, which would draw it as text.
            if (auto* symbol = dynamic_cast<SymbolSpan*>(child)) {
                if (pathIterator)
                    convertSymbolOnPath(*symbol);
                else
                    convertSymbol(*symbol, ulPos, ulThick);
                if (shadows) {
                    if (pathIterator)
                        createSymbolOnPathShadow(*symbol);
                    else
                        createSymbolShadow(*symbol, ulPos, ulThick);
                }
                continue;
            }
            if (auto* service = dynamic_cast<TextServiceSpan*>(child)) {
                // A fill of spaces shows nothing and is left as a gap. Without a range before it
                // there is no font or style to draw a leader in.
                if (service->GetKind() != TextServiceSpan::KindFill || service->GetFillChar() == u' ' || !previous)
                    continue;
                // The leader fills the room between the end of the range
                // before the fill point and the next unit.
                auto leader = BaseObject::CloneAs<TextRange>(*previous, false);
                const float start = previous->GetX() + previous->GetWidth();
                const float end = i + 1 < children.size() ? children[i + 1]->GetX()
                                                          : line.GetX() + line.GetLayoutWidth();
                // With the range before at x 10 and 40 wide, and the next unit at 200, the leader
                // gets 150 units. The negated test below also stops NaN.
                const float room = end - start;
                if (!(room > 0) || !leader->GetStyleParameters().font)
                    continue;
                if (!leader->FillWith(service->GetFillChar(), room))
                    continue;
                // What the leader leaves free is split evenly: a leader of 144 units in a room of
                // 150 that starts at 50 is put at 53.
                leader->SetPosition(start + (room - leader->GetWidth()) / 2, previous->GetY());
                leaders.push_back(leader);
                previous = leader.get();
                convertRange(*leader, ulPos, ulThick);
                continue;
            }
            if (auto* range = dynamic_cast<TextRange*>(child)) {
                // An empty range counts as well: it draws nothing but can still lend its style and
                // position to a leader.
                previous = range;
                if (!range->IsEmpty())
                    convertRange(*range, ulPos, ulThick);
            }
        }
    }
    VYT_CATCH
}

// In outline mode a font goes out as outlines if that is allowed and otherwise as text; in the
// other mode text comes first and outlines are the way out. So a font that may be outlined but not
// embedded gives outlines in both modes, and one that allows neither throws. A range without a
// font is passed over silently.
void DivToTextConverter::convertRange(TextRange& range, float ulPos, float ulThick) {
    VYT_TRY {
        const std::shared_ptr<Font>& font = range.GetStyleParameters().font;
        if (!font)
            return;
        const bool canOutline = properties.CanOutline(*font);
        const bool canEmbed = properties.CanEmbed(*font);
        bool asOutline;
        if (properties.IsOutlineMode() ? canOutline : !canEmbed && canOutline)
            asOutline = true;
        else if (canEmbed)
            asOutline = false;
        else
            VYT_THROW("Can't output text with font '%s'", font->GetName().c_str());

        std::vector<std::shared_ptr<TextRange>> parts = drawnRanges(range);
        std::vector<TextRange*> drawn;
        if (parts.empty())
            drawn.push_back(&range);
        for (const std::shared_ptr<TextRange>& part : parts)
            drawn.push_back(part.get());
        for (TextRange* part : drawn) {
            if (asOutline)
                convertRangeOutline(*part, ulPos, ulThick);
            else
                convertRangeText(*part, ulPos, ulThick);
            if (shadows) {
                if (pathIterator)
                    createRangeOnPathShadow(*part);
                else
                    createRangeShadow(*part, ulPos, ulThick);
            }
        }
    }
    VYT_CATCH
}

// An empty result means the range has no small capitals and is drawn as it stands. Otherwise the
// parts are split into a temporary line and placed here. When their characters add up to the
// number of metrics, the range's own measurement places them, so they stay where the layout put
// them. If the counts differ, metrics cannot be matched to parts, and the parts are set side by
// side by their own widths.
std::vector<std::shared_ptr<TextRange>> DivToTextConverter::drawnRanges(TextRange& range) {
    VYT_TRY {
        std::vector<std::shared_ptr<TextRange>> parts;
        if (!range.GetStyleParameters().smallCaps)
            return parts;
        std::shared_ptr<TextLine> line = TextLine::Create();
        range.SplitSmallCapitals(*line);
        const TextRange::Metrics metrics = range.GetMetrics();
        size_t total = 0;
        for (const std::shared_ptr<TextUnit>& child : line->GetChildren())
            total += static_cast<size_t>(static_cast<TextRange&>(*child).GetUnicodeText().length());
        const bool measured = total == metrics.size();

        float x = range.GetX();
        size_t index = 0;
        for (const std::shared_ptr<TextUnit>& child : line->GetChildren()) {
            auto part = std::static_pointer_cast<TextRange>(child);
            part->CalcSize();
            const size_t length = static_cast<size_t>(part->GetUnicodeText().length());
            if (measured) {
                // Where the range's measurement put the part's first unit.
                const float start = x + (index < metrics.size() ? metrics[index].spaceBefore : 0);
                // Take metrics of space 0, advance 6 and space 0.5, advance 4: a second part that
                // begins at the second unit starts 6.5 after the range's x. The space is not added
                // to x here because the loop below adds it together with the advance.
                part->SetPosition(start, range.GetY());
                for (size_t k = index; k < index + length && k < metrics.size(); ++k)
                    x += metrics[k].spaceBefore + metrics[k].advance;
            } else {
                part->SetPosition(x, range.GetY());
                x += part->GetWidth();
            }
            index += length;
            parts.push_back(part);
        }
        return parts;
    }
    VYT_CATCH
}

// Gives the glyphs as drawn, with the room the layout measured for them. Without all capitals the
// metrics pass through unchanged; with them, a character whose upper-case form is also one
// character keeps its metrics and only changes its code. The on-path methods and the range shadows
// work from this list.
std::vector<DivToTextConverter::Glyph> DivToTextConverter::drawnGlyphs(TextRange& range) {
    VYT_TRY {
        const TextStyleParameters& params = range.GetStyleParameters();
        std::vector<Glyph> glyphs;
        glyphs.reserve(range.GetMetrics().size());
        for (const TextRange::CharMetrics& metrics : range.GetMetrics()) {
            if (!params.allCaps) {
                glyphs.push_back({metrics.ch, metrics.spaceBefore, metrics.advance});
                continue;
            }
            const icu::UnicodeString form = upperCased(icu::UnicodeString(static_cast<UChar>(metrics.ch)));
            if (form.length() <= 1 || !params.font || !(params.fontSize > 0)) {
                glyphs.push_back({form.length() == 1 ? static_cast<char16_t>(form.charAt(0)) : metrics.ch,
                                  metrics.spaceBefore, metrics.advance});
                continue;
            }
            // Each character of the full upper-case form by its own width and
            // kerning; the last takes what is left of the unit's advance.
            Font& font = *params.font;
            // The font object keeps its size between calls and other methods here change it, so it
            // is set before widths are read.
            font.SetSize(params.fontSize);
            const float scale = params.horizontalScale;
            float used = 0;
            for (int32_t k = 0; k < form.length(); ++k) {
                const char16_t ch = static_cast<char16_t>(form.charAt(k));
                const float before =
                    k == 0 ? metrics.spaceBefore
                           : font.GetPairKerning(static_cast<char16_t>(form.charAt(k - 1)), ch) * scale;
                float advance = font.GetCharWidth(ch) * scale;
                if (k > 0)
                    used += before;
                // Suppose ß has an advance of 12 and S is 7 wide, with a kerning of -0.5 between
                // two of them: the first S takes 7, the second starts at 6.5 and gets 5.5, and
                // together they end at 12. Otherwise the text after them would drift from its
                // measured place. The space before the first is not part of used, as it lies
                // outside the advance.
                if (k + 1 == form.length())
                    advance = metrics.advance - used;
                used += advance;
                glyphs.push_back({ch, before, advance});
            }
        }
        return glyphs;
    }
    VYT_CATCH
}

// The on-path form takes no underline values: text on a path is drawn without an underline.
void DivToTextConverter::convertRangeText(TextRange& range, float ulPos, float ulThick) {
    VYT_TRY {
        if (pathIterator)
            convertNonSmallCapitalsRangeOnPathText(range);
        else
            convertNonSmallCapitalsRangeText(range, ulPos, ulThick);
    }
    VYT_CATCH
}

void DivToTextConverter::convertRangeOutline(TextRange& range, float ulPos, float ulThick) {
    VYT_TRY {
        if (pathIterator)
            convertNonSmallCapitalsRangeOnPathOutline(range);
        else
            convertNonSmallCapitalsRangeOutline(range, ulPos, ulThick);
    }
    VYT_CATCH
}

// The rectangle is in the text's own units with the baseline at 0, and placement carries it into
// the frame. It takes the range's painting, so an underline looks like its text. All underlines of
// the frame end in one composite path.
void DivToTextConverter::addUnderline(TextRange& range, float width, float ulPos, float ulThick,
                                      const Matrix& placement) {
    VYT_TRY {
        std::shared_ptr<Path> path = Path::Create();
        path->GetPathStyle() = range.GetPathStyle();
        path->AddSegment(PathSegment(PathSegmentRect, 0, ulPos, width, ulThick));
        checkDecorationCreated().AddPath(path, placement);
    }
    VYT_CATCH
}

// Works in two passes because the text needs kerning at size 1, as a fraction of the font size,
// while the underline needs widths at the real size. The font's size is changed between them, so
// the loops cannot simply be merged.
void DivToTextConverter::convertNonSmallCapitalsRangeText(TextRange& range, float ulPos, float ulThick) {
    VYT_TRY {
        const TextStyleParameters& params = range.GetStyleParameters();
        TextStyle flat;
        range.FillTextStyle(flat, params.yDown);
        Text& text = checkTextCreated();
        text.SetPathStyle(range.GetPathStyle());
        text.SetTextStyle(flat, false);
        if (!params.font)
            return;
        const icu::UnicodeString shown = drawnText(range);
        if (shown.isEmpty())
            return;
        Font& font = *params.font;
        font.SetSize(1);
        for (int32_t i = 0; i < shown.length(); ++i) {
            // Characters are appended one by one so that each can carry its own kerning. The sign
            // is turned because an offset pulls the next glyph back, as in a PDF text array: a
            // kerning of -0.08 gives an offset of 0.08.
            const icu::UnicodeString unit(shown.charAt(i));
            const float offset =
                i == 0 ? 0.0f
                       : -font.GetPairKerning(static_cast<char16_t>(shown.charAt(i - 1)),
                                              static_cast<char16_t>(shown.charAt(i)));
            text.AppendText(&unit, offset);
        }
        if (!params.underline)
            return;

        font.SetSize(params.fontSize);
        const float hScale = params.horizontalScale;
        const float dir = params.yDown ? -1.0f : 1.0f;
        float x = range.GetX();
        const float y = range.GetY();
        for (int32_t i = 0; i < shown.length(); ++i) {
            const char16_t ch = static_cast<char16_t>(shown.charAt(i));
            const float advance = font.GetCharWidth(ch);
            if (i >= 1)
                x += font.GetPairKerning(static_cast<char16_t>(shown.charAt(i - 1)), ch) * hScale;
            addUnderline(range, advance, ulPos, ulThick, Matrix(hScale, 0, 0, params.verticalScale * dir, x, y));
            // With size 10, letter spacing 0.1, an advance of 5 and a horizontal scale of 0.8 the
            // pen moves (1 + 5) * 0.8 = 4.8; a space with word spacing 0.2 moves it 1.6 more. The
            // rectangle above takes the unscaled advance because its matrix holds the scale.
            x += (params.letterSpacing * params.fontSize + advance) * hScale;
            if (ch == u' ')
                x += params.wordSpacing * params.fontSize * hScale;
        }
    }
    VYT_CATCH
}

bool DivToTextConverter::GlyphKey::operator<(const GlyphKey& other) const {
    // The painting takes part as an index into m_paintings. A NaN size would break the ordering
    // the map needs; both outline methods turn away a font size that is not finite before a key is
    // built.
    return std::tie(font, size, ch, painting) < std::tie(other.font, other.size, other.ch, other.painting);
}

namespace {

bool samePainting(const PathStyle& a, const PathStyle& b) {
    return a.Equals(b, [](const ColorInstance& x, const ColorInstance& y) { return x == y; });
}

} // namespace

// Paths are kept per font, size, character and painting, because each use has its own placement
// and one path can serve them all. So a path must not be changed after it is handed out: other
// placements draw it too. On a miss the font is left at the outline size, on a hit its size is
// untouched, so callers set the size they need afterwards.
std::shared_ptr<Path> DivToTextConverter::glyphPath(TextRange& range, char16_t ch, float size) {
    VYT_TRY {
        const TextStyleParameters& params = range.GetStyleParameters();
        const PathStyle& painting = params.pathStyle;
        // Glyphs of one range follow each other: the last painting first.
        size_t index = m_lastPainting;
        if (index >= m_paintings.size() || !samePainting(m_paintings[index], painting)) {
            index = 0;
            while (index < m_paintings.size() && !samePainting(m_paintings[index], painting))
                ++index;
            // New paintings go to the end and none is removed, so an index stored in a key keeps
            // its meaning.
            if (index == m_paintings.size())
                m_paintings.push_back(painting);
            m_lastPainting = index;
        }
        const GlyphKey key{params.font.get(), size, ch, index};
        auto found = m_glyphPaths.find(key);
        if (found != m_glyphPaths.end())
            return found->second;
        Font& font = *params.font;
        font.SetSize(size);
        PathAccumulator accumulator;
        accumulator.Begin();
        font.GetGlyphOutline(ch, accumulator);
        std::shared_ptr<Path> path = accumulator.GetPath();
        path->GetPathStyle() = painting;
        m_glyphPaths.emplace(key, path);
        return path;
    }
    VYT_CATCH
}

// A font size of 12 takes the outline at 100 with a reduction of 100 / 12 = 8.33, and the matrix
// divides by that; a size of 150 is used as it is, with a reduction of 1. Widths and kerning are
// read at the true size and need no reduction.
void DivToTextConverter::convertNonSmallCapitalsRangeOutline(TextRange& range, float ulPos, float ulThick) {
    VYT_TRY {
        const TextStyleParameters& params = range.GetStyleParameters();
        const icu::UnicodeString shown = drawnText(range);
        if (!params.font || shown.isEmpty() || !(params.fontSize > 0) || !std::isfinite(params.fontSize))
            return;
        Font& font = *params.font;
        const float size = params.fontSize <= OutlineSize ? OutlineSize : params.fontSize;
        const float reduction = size / params.fontSize;
        const float hScale = params.horizontalScale;
        const float vScale = params.verticalScale;
        const float dir = params.yDown ? -1.0f : 1.0f;
        float x = range.GetX();
        const float y = range.GetY();
        for (int32_t i = 0; i < shown.length(); ++i) {
            const char16_t ch = static_cast<char16_t>(shown.charAt(i));
            std::shared_ptr<Path> path = glyphPath(range, ch, size);
            // glyphPath may just have set the outline size; without this line a text of size 12
            // would advance by widths of size 100.
            font.SetSize(params.fontSize);
            const float advance = font.GetCharWidth(ch);
            if (i >= 1)
                x += hScale * font.GetPairKerning(static_cast<char16_t>(shown.charAt(i - 1)), ch);
            // A space has no segments and adds no path, but its underline and the pen still go on
            // below.
            if (!path->GetSegments().empty())
                checkOutlineCreated().AddPath(path,
                                              Matrix(hScale / reduction, 0, 0, vScale * dir / reduction, x, y));
            if (params.underline)
                addUnderline(range, advance, ulPos, ulThick, Matrix(hScale, 0, 0, vScale * dir, x, y));
            x += hScale * advance;
            if (params.letterSpacing != 0 && i + 1 < shown.length())
                x += params.letterSpacing * params.fontSize * hScale;
            if (ch == u' ')
                x += params.wordSpacing * params.fontSize * hScale;
        }
    }
    VYT_CATCH
}

// Every glyph becomes a text of its own because each has its own matrix along the path. The matrix
// from FillTextStyle only gives the start position and the baseline and is then replaced.
void DivToTextConverter::convertNonSmallCapitalsRangeOnPathText(TextRange& range) {
    VYT_TRY {
        const TextStyleParameters& params = range.GetStyleParameters();
        TextStyle flat;
        range.FillTextStyle(flat, params.yDown);
        const float x0 = flat.matrix.e;
        const float y0 = flat.matrix.f;
        pathIterator->MoveTo(x0);
        float previousAdvance = 0;
        for (const Glyph& glyph : drawnGlyphs(range)) {
            // The iterator still stands at the glyph before, so it moves by that glyph's advance
            // plus the space before this one: advances 6 and 5 with spaces 0 and 0.5 move it by 0,
            // then by 6.5.
            pathIterator->Offset(glyph.spaceBefore + previousAdvance);
            previousAdvance = glyph.advance;
            TextStyle style(flat);
            style.matrix = product({Matrix(1, 0, 0, -1, 0, 0), pathIterator->GetCharMatrix(glyph.advance, y0)});
            style.continuesPrevious = false;
            std::shared_ptr<Text> text = Text::Create();
            texts.push_back(text);
            text->SetPathStyle(range.GetPathStyle());
            text->SetTextStyle(style, false);
            const icu::UnicodeString unit(static_cast<UChar>(glyph.ch));
            text->AppendText(&unit, 0);
        }
    }
    VYT_CATCH
}

// Walks like the text form, but the glyph's scale has to go into the matrix, since a path has no
// font size: the outline is first brought down from the size it was taken at and then placed along
// the path. A glyph without segments is skipped only after the iterator has moved, so a space
// keeps its room.
void DivToTextConverter::convertNonSmallCapitalsRangeOnPathOutline(TextRange& range) {
    VYT_TRY {
        const TextStyleParameters& params = range.GetStyleParameters();
        if (!params.font || !(params.fontSize > 0) || !std::isfinite(params.fontSize))
            return;
        const float size = params.fontSize <= OutlineSize ? OutlineSize : params.fontSize;
        const float reduction = size / params.fontSize;
        const float dir = params.yDown ? -1.0f : 1.0f;
        const Matrix glyphMatrix(params.horizontalScale / reduction, 0, 0, params.verticalScale * dir / reduction, 0,
                                 0);
        TextStyle flat;
        range.FillTextStyle(flat, params.yDown);
        const float y0 = flat.matrix.f;
        std::vector<Glyph> glyphs = drawnGlyphs(range);
        pathIterator->MoveTo(flat.matrix.e);
        float previousAdvance = 0;
        for (const Glyph& glyph : glyphs) {
            pathIterator->Offset(glyph.spaceBefore + previousAdvance);
            previousAdvance = glyph.advance;
            const Matrix placement = product({glyphMatrix, pathIterator->GetCharMatrix(glyph.advance, y0)});
            std::shared_ptr<Path> path = glyphPath(range, glyph.ch, size);
            if (!path->GetSegments().empty())
                checkOutlineCreated().AddPath(path, placement);
        }
    }
    VYT_CATCH
}

namespace {

float ascentOfH(const TextRange& span) {
    const TextStyleParameters& params = span.GetStyleParameters();
    float ascent = 0, descent = 0;
    if (params.font && params.fontSize > 0) {
        params.font->SetSize(params.fontSize);
        params.font->GetCharAscentDescent(u'H', ascent, descent);
    }
    return ascent;
}

// The comparisons fail for NaN and the finite tests stop infinity. Both symbol converters and
// symbolShadowRaster use this test, so a symbol that is not drawn casts no shadow.
bool hasDrawnSize(const SymbolSpan& span) {
    return span.GetSymbolWidth() > 0 && span.GetSymbolHeight() > 0 && std::isfinite(span.GetSymbolWidth()) &&
           std::isfinite(span.GetSymbolHeight()) && span.GetSymbolMatrix().GetValue(0) > 0;
}

} // namespace

// A symbol without content throws, but one without a drawable size is only left out and still gets
// its underline. The symbol is moved by the ascent of H against y: at y 100 with an ascent of 7
// its origin lies at 93. The underline matrix has no horizontal scale because the span's width
// already includes it.
void DivToTextConverter::convertSymbol(SymbolSpan& span, float ulPos, float ulThick) {
    VYT_TRY {
        if (!span.GetSymbol())
            VYT_THROW("Null symbol content");
        const TextStyleParameters& params = span.GetStyleParameters();
        const float x = span.GetX();
        const float y = span.GetY();
        if (hasDrawnSize(span)) {
            const float ascent = ascentOfH(span);
            std::shared_ptr<DesignGroup> group = DesignGroup::Create(0);
            group->AddObject(span.GetSymbol());
            group->SetMatrix(product({span.GetSymbolMatrix(),
                                      Matrix(params.horizontalScale, 0, 0, params.verticalScale, x, y - ascent)}));
            symbols.push_back(group);
        }
        if (params.underline)
            addUnderline(span, span.GetWidth(), ulPos, ulThick, Matrix(1, 0, 0, -1, x, y));
    }
    VYT_CATCH
}

// The path matrix brings the position, so the middle matrix holds only the style's scale and the
// shift by the ascent.
void DivToTextConverter::convertSymbolOnPath(SymbolSpan& span) {
    VYT_TRY {
        if (!span.GetSymbol())
            VYT_THROW("Null symbol content");
        if (!hasDrawnSize(span))
            return;
        const TextStyleParameters& params = span.GetStyleParameters();
        const float ascent = ascentOfH(span);
        pathIterator->MoveTo(span.GetX());
        std::shared_ptr<DesignGroup> group = DesignGroup::Create(0);
        group->AddObject(span.GetSymbol());
        group->SetMatrix(product({span.GetSymbolMatrix(),
                                  Matrix(params.horizontalScale, 0, 0, params.verticalScale, 0, -ascent),
                                  pathIterator->GetCharMatrix(span.GetWidth(), span.GetY())}));
        symbols.push_back(group);
    }
    VYT_CATCH
}

Text& DivToTextConverter::checkTextCreated() {
    if (texts.empty())
        texts.push_back(Text::Create());
    return *texts.back();
}

// Made on first use, so Convert can tell from the null pointer that no outlines were drawn; the
// decorations work the same way.
CompositePath& DivToTextConverter::checkOutlineCreated() {
    if (!outlines)
        outlines = CompositePath::Create();
    return *outlines;
}

CompositePath& DivToTextConverter::checkDecorationCreated() {
    if (!decorations)
        decorations = CompositePath::Create();
    return *decorations;
}

// Shadows

bool DivToTextConverter::shadowScale(float widthUnits, float heightUnits, ShadowScale& scale) const {
    // Works out the canvas scale for a unit of the given size, or returns false when no shadow can
    // be drawn. Blur is divided by the frame scale k to get frame units. With k 1 and blur 3, dpi
    // is 600, ppu 8.333, the margin 6 and sigma 25 pixels; a unit 10 wide needs (10 + 12) * 8.333
    // = 183 pixels. With k 2, dpi is 1200 and the margin 3, but sigma is still 25. k is set before
    // the first return because Convert logs it.
    VYT_TRY {
        float sx = 0, sy = 0;
        matrix.GetScale(sx, sy);
        scale.k = std::max(sx, sy);
        if (!frame || !std::isfinite(scale.k) || !(scale.k > 0) || !std::isfinite(frame->GetShadowBlur()) ||
            !std::isfinite(frame->GetShadowOffsetX()) || !std::isfinite(frame->GetShadowOffsetY()) ||
            !matrix.IsInvertible())
            return false;
        const float blur = std::max(0.0f, frame->GetShadowBlur());
        scale.dpi = ShadowDpi * scale.k;
        scale.ppu = scale.dpi / 72.0f;
        scale.pad = 2.0f * blur / scale.k;
        scale.sigma = scale.ppu * blur / scale.k;
        scale.reduced = false;
        const double width = (double(widthUnits) + 2.0 * scale.pad) * scale.ppu;
        const double height = (double(heightUnits) + 2.0 * scale.pad) * scale.ppu;
        if (!std::isfinite(width) || !std::isfinite(height))
            return false;

        // Within what the image library allows now: a canvas past its limits
        // fails the export, and one past its memory goes to a slow disk cache.
        const Canvas::Limits limits = Canvas::CurrentLimits();
        const double bytes = double(std::max<uint64_t>(1, limits.bytesPerPixel)) * ImagesAtOnce;
        const double maxPixels =
            std::min({MaxCanvasPixels, double(limits.area), double(limits.memory) / bytes}) * 0.999;
        // A little below the limits, so rounding to whole pixels stays within.
        const double maxWidth = std::min(MaxCanvasSide, double(limits.width)) - 2;
        const double maxHeight = std::min(MaxCanvasSide, double(limits.height)) - 2;
        if (!(maxPixels >= 1) || !(maxWidth >= 1) || !(maxHeight >= 1))
            return false;
        double factor = 1.0;
        if (width > maxWidth)
            factor = std::min(factor, maxWidth / width);
        if (height > maxHeight)
            factor = std::min(factor, maxHeight / height);
        if (width * height > maxPixels)
            factor = std::min(factor, std::sqrt(maxPixels / (width * height)));
        // A wide blur leaves no detail that a finer canvas would show.
        if (scale.sigma > MaxSigmaPixels)
            factor = std::min(factor, MaxSigmaPixels / double(scale.sigma));
        if (factor < 1.0) {
            // One factor shrinks all three, so the canvas covers the same area with fewer pixels;
            // the margin is in frame units and stays. Blur 10 at k 1 gives sigma 83.3 and a factor
            // of 64 / 83.3 = 0.768, hence dpi 460.8, ppu 6.4 and sigma 64. For the pixel count the
            // root is taken because both sides shrink. On memory: with 8 bytes a pixel and 8
            // images, 128 MiB allow 2,097,152 pixels.
            scale.dpi = float(scale.dpi * factor);
            scale.ppu = float(scale.ppu * factor);
            scale.sigma = float(scale.sigma * factor);
            scale.reduced = true;
        }
        return scale.ppu > 0;
    }
    VYT_CATCH
}

// Turns the drawing into a solid image of the shadow colour whose soft mask carries the shape.
// Drawn pixels are first forced to black, so a pale symbol casts as strong a shadow as a dark one;
// this must come before the blur, whose soft edges it would destroy. The inversion then makes the
// shape opaque: a grey of 200 becomes 0 and, without blur, 255 in the mask, while an untouched 255
// becomes 0. Work images are released once read, as each is as large as the canvas.
std::shared_ptr<RasterImage> DivToTextConverter::createShadowImage(Canvas& canvas, float sigma) {
    VYT_TRY {
        if (!colorManager)
            VYT_THROW("Null color manager");
        const ColorManager& manager = *colorManager;
        canvas.Process();
        std::shared_ptr<RasterImage> drawn = canvas.GetRasterImage();
        RasterImageDescriptor descriptor = drawn->GetDescriptor();
        descriptor.colorSpace = manager.GetColorSpace("DeviceGray");
        descriptor.bitsPerComponent = 8;
        descriptor.imageMask = false;

        // Anything drawn, antialiased edges included, becomes black.
        std::vector<uint8_t> bytes = grayBytes(*drawn, manager);
        for (uint8_t& byte : bytes)
            if (byte != 255)
                byte = 0;
        std::shared_ptr<RasterImage> binary = RasterImage::Create(descriptor);
        binary->SetData(RasterImage::CreateSampleData(bytes));
        drawn.reset();

        std::vector<uint8_t> silhouette;
        {
            Canvas blurring(manager, *binary);
            if (sigma > 0)
                blurring.Blur(0, sigma);
            std::shared_ptr<RasterImage> blurred = blurring.GetRasterImage();
            silhouette = grayBytes(*blurred, manager);
        }
        binary.reset();
        for (uint8_t& byte : silhouette)
            byte = static_cast<uint8_t>(255 - byte);

        const size_t count = size_t(descriptor.width) * size_t(descriptor.height);
        silhouette.resize(count, 0);
        std::shared_ptr<SoftMaskImage> mask = SoftMaskImage::Create(descriptor);
        mask->SetData(compressedSamples(silhouette));

        std::shared_ptr<ColorSpace> space;
        const ColorInstance color = frame ? frame->GetShadowColor() : ColorInstance();
        std::vector<uint8_t> pixel = shadowPixel(color, space);
        if (pixel.empty()) {
            // A colour without a space falls back to black silently; only a space that cannot give
            // a pixel is reported. The fallback replaces the space along with the value, since a
            // single byte needs a space with one component.
            if (space)
                LOG_WARNING("Shadow colour in a %s space has no single value: the shadow is black",
                            space->GetFamilyName().c_str());
            space = descriptor.colorSpace;
            pixel.assign(1, 0);
        }
        RasterImageDescriptor colorDescriptor = descriptor;
        colorDescriptor.colorSpace = space;
        std::vector<uint8_t> samples(count * pixel.size());
        for (size_t i = 0; i < count; ++i)
            std::copy(pixel.begin(), pixel.end(), samples.begin() + std::ptrdiff_t(i * pixel.size()));
        std::shared_ptr<RasterImage> image = RasterImage::Create(colorDescriptor);
        image->SetData(compressedSamples(samples));
        image->SetSoftMask(mask);
        return image;
    }
    VYT_CATCH
}

// The image fills a unit square, so each placement starts with the scale to its size in frame
// units. shadows is not tested here: convertLine and convertRange start the shadow methods only
// when it is set.
void DivToTextConverter::addShadow(const std::shared_ptr<RasterImage>& image, const Matrix& placement) {
    VYT_TRY {
        std::shared_ptr<DesignObject> holder = DesignObject::Create(image);
        holder->SetMatrix(placement);
        shadows->AddObject(holder);
    }
    VYT_CATCH
}

namespace {

bool usableUnit(const TextRange& unit, const char* what) {
    const float width = unit.GetWidth(), height = unit.GetHeight(), size = unit.GetStyleParameters().fontSize;
    if (width > 0 && height > 0 && std::isfinite(width) && std::isfinite(height) && std::isfinite(size))
        return true;
    LOG_WARNING("No shadow for %s of size %g x %g at font size %g", what, width, height, size);
    return false;
}

} // namespace

// Draws the whole range on one canvas. d is the depth below the baseline, and D is deeper when an
// underline reaches lower: with height 12, descent -2 and an underline at -3 that is 1 thick, D is
// 3.5 and the canvas covers 13.5 units plus margins, with the baseline 10 + pad below its top.
// drawnGlyphs must run before SetSize, as it may set the font to the text size, while the outlines
// are wanted in canvas pixels.
void DivToTextConverter::createRangeShadow(TextRange& range, float ulPos, float ulThick) {
    VYT_TRY {
        const TextStyleParameters& params = range.GetStyleParameters();
        if (!params.font || !usableUnit(range, "text"))
            return;
        const float W = range.GetWidth(), H = range.GetHeight();
        const float d = -range.GetDescent();
        float D = d;
        if (params.underline)
            D = std::max(d, ulThick / 2 - ulPos);
        ShadowScale s;
        if (!shadowScale(W, H - d + D, s))
            return;
        const float ppu = s.ppu, pad = s.pad;
        const int32_t widthPx = pixels(W + 2 * pad, ppu);
        const int32_t heightPx = pixels(D > d ? H - d + D + 2 * pad : H + 2 * pad, ppu);

        std::vector<Glyph> glyphs = drawnGlyphs(range);
        Font& font = *params.font;
        font.SetSize(params.fontSize * ppu);
        std::unique_ptr<Canvas> canvas = makeCanvas(*colorManager, widthPx, heightPx, s.dpi);
        const float baseline = (H - d + pad) * ppu;
        const float hScale = params.horizontalScale, vScale = params.verticalScale;
        MagickPathAccumulator accumulator;
        float x = pad;
        for (const Glyph& glyph : glyphs) {
            accumulator.Begin();
            font.GetGlyphOutline(glyph.ch, accumulator);
            x += glyph.spaceBefore;
            if (!accumulator.GetDrawingList().empty()) {
                // The transform applies to the shapes queued after it.
                canvas->Clear().SetMatrix(Matrix(hScale, 0, 0, -vScale, x * ppu, baseline));
                canvas->AddPath(accumulator.GetDrawingList()).Draw();
            }
            if (params.underline && ulThick > 0) {
                // The advance already holds the horizontal scale.
                canvas->Clear().SetMatrix(Matrix(hScale, 0, 0, -vScale, x * ppu, baseline - ulPos * ppu));
                canvas->AddRectangle(Rect(0, -ppu * ulThick / 2, glyph.advance / hScale * ppu, ppu * ulThick / 2))
                    .Draw();
            }
            x += glyph.advance;
        }
        std::shared_ptr<RasterImage> image = createShadowImage(*canvas, s.sigma);
        canvas.reset();
        addShadow(image, product({Matrix(widthPx / ppu, 0, 0, heightPx / ppu, 0, 0), Matrix(1, 0, 0, 1, -pad, -pad),
                                  Matrix(1, 0, 0, -1, range.GetX(), range.GetY() + D)}));
    }
    VYT_CATCH
}

// Each glyph gets its own image because each is turned by its own path matrix. The scale is chosen
// once for the widest glyph, so all images share one resolution and height and the narrower ones
// stay within the same limits.
void DivToTextConverter::createRangeOnPathShadow(TextRange& range) {
    VYT_TRY {
        const TextStyleParameters& params = range.GetStyleParameters();
        if (!params.font || !usableUnit(range, "text"))
            return;
        const float H = range.GetHeight();
        const float d = -range.GetDescent();
        std::vector<Glyph> glyphs = drawnGlyphs(range);
        float widest = 0;
        for (const Glyph& glyph : glyphs)
            widest = std::max(widest, glyph.advance);
        ShadowScale s;
        if (!shadowScale(widest, H, s))
            return;
        const float ppu = s.ppu, pad = s.pad;
        const int32_t heightPx = pixels(H + 2 * pad, ppu);
        Font& font = *params.font;
        TextStyle flat;
        range.FillTextStyle(flat, params.yDown);
        const float y0 = flat.matrix.f;
        pathIterator->MoveTo(flat.matrix.e);
        const Matrix glyphMatrix(params.horizontalScale, 0, 0, -params.verticalScale, pad * ppu, (H - d + pad) * ppu);
        MagickPathAccumulator accumulator;
        float previousAdvance = 0;
        for (const Glyph& glyph : glyphs) {
            pathIterator->Offset(glyph.spaceBefore + previousAdvance);
            previousAdvance = glyph.advance;
            const Matrix place = pathIterator->GetCharMatrix(glyph.advance, y0);
            font.SetSize(params.fontSize * ppu);
            accumulator.Begin();
            font.GetGlyphOutline(glyph.ch, accumulator);
            // Tested after the iterator has moved, so a space takes its room but costs no canvas.
            if (accumulator.GetDrawingList().empty())
                continue;
            const int32_t widthPx = pixels(glyph.advance + 2 * pad, ppu);
            std::shared_ptr<RasterImage> image;
            {
                std::unique_ptr<Canvas> canvas = makeCanvas(*colorManager, widthPx, heightPx, s.dpi);
                canvas->SetMatrix(glyphMatrix).AddPath(accumulator.GetDrawingList()).Draw();
                image = createShadowImage(*canvas, s.sigma);
            }
            // The size is taken back from whole pixels, so the image is not stretched: 83 pixels
            // at 8.333 are 9.96 units, not 10. The negative height turns the image over. With H
            // 12, d 2 and pad 6 it reaches from y 8, below the baseline, to -16 at its top, and
            // the baseline falls on 0.
            addShadow(image, product({Matrix(widthPx / ppu, 0, 0, -heightPx / ppu, 0, d + pad),
                                      Matrix(1, 0, 0, 1, -pad, 0), place}));
        }
    }
    VYT_CATCH
}

// Rasters are kept per symbol and resolution, so a symbol repeated down a list is rendered once.
// Width and height come from the span each time, as two spans may show one symbol at different
// sizes. When rendering throws, the map keeps an empty entry and the next call tries again.
bool DivToTextConverter::symbolShadowRaster(SymbolSpan& span, float resolution, std::shared_ptr<RasterImage>& raster,
                                            float& width, float& height) {
    VYT_TRY {
        if (!span.GetSymbol())
            VYT_THROW("Null symbol content");
        if (!hasDrawnSize(span))
            return false;
        std::shared_ptr<RasterImage>& known = m_symbolRasters[{span.GetSymbol().get(), resolution}];
        if (!known) {
            raster = prepareSymbolImage(span, resolution);
            if (!raster)
                VYT_THROW("Can't obtain symbol content's raster");
            // The thresholder may put a new raster into the holder.
            std::shared_ptr<DesignObject> holder = DesignObject::Create(raster);
            {
                // This shared pointer has no owner behind it, so the thresholder can hold the
                // colour manager without deleting it.
                Thresholder thresholder(1, nullptr, std::shared_ptr<ColorManager>(std::shared_ptr<ColorManager>(),
                                                                                 colorManager));
                holder->Apply(thresholder);
            }
            known = std::dynamic_pointer_cast<RasterImage>(holder->GetObject());
            if (!known)
                VYT_THROW("Can't obtain symbol content's raster");
        }
        raster = known;
        const float scale = span.GetSymbolMatrix().GetValue(0);
        width = span.GetSymbolWidth() * scale;
        height = span.GetSymbolHeight() * scale;
        return width > 0 && height > 0;
    }
    VYT_CATCH
}

// Width and height are divided by the style's scales because the last matrix multiplies by them
// again: 10 wide at a scale of 0.5 is drawn as 20. The division needs scales above zero, so a
// mirrored symbol gets no shadow. The raster is fetched after shadowScale, which settles the dpi
// it is rendered at.
void DivToTextConverter::createSymbolShadow(SymbolSpan& span, float ulPos, float ulThick) {
    VYT_TRY {
        const TextStyleParameters& params = span.GetStyleParameters();
        if (!usableUnit(span, "symbol"))
            return;
        const float hScale = params.horizontalScale, vScale = params.verticalScale;
        if (!(hScale > 0) || !(vScale > 0))
            return;
        const float W = span.GetWidth() / hScale, H = span.GetHeight() / vScale;
        const float d = -span.GetDescent();
        float D = d;
        if (params.underline)
            D = std::max(d, ulThick / 2 - ulPos);
        ShadowScale s;
        if (!shadowScale(W, H - d + D, s))
            return;
        const float ppu = s.ppu, pad = s.pad;
        std::shared_ptr<RasterImage> raster;
        float wS = 0, hS = 0;
        if (!symbolShadowRaster(span, s.dpi, raster, wS, hS))
            return;
        const int32_t widthPx = pixels(W + 2 * pad, ppu);
        const int32_t heightPx = pixels(D > d ? H - d + D + 2 * pad : H + 2 * pad, ppu);
        const float baseline = (H - d + pad) * ppu;

        std::shared_ptr<RasterImage> image;
        {
            std::unique_ptr<Canvas> canvas = makeCanvas(*colorManager, widthPx, heightPx, s.dpi);
            // The symbol stands on the baseline, as the frame draws it.
            canvas->AddImage(pad * ppu, baseline - hS * ppu, wS * ppu, hS * ppu, *raster).Draw();
            if (params.underline && ulThick > 0) {
                canvas->Clear().SetMatrix(Matrix(1, 0, 0, -1, 0, baseline - ulPos * ppu));
                canvas->AddRectangle(Rect(pad * ppu, -ppu * ulThick / 2, (wS + pad) * ppu, ppu * ulThick / 2)).Draw();
            }
            image = createShadowImage(*canvas, s.sigma);
        }
        addShadow(image, product({Matrix(widthPx / ppu, 0, 0, heightPx / ppu, 0, 0), Matrix(1, 0, 0, 1, -pad, -pad),
                                  Matrix(hScale, 0, 0, -vScale, span.GetX(), span.GetY() + D)}));
    }
    VYT_CATCH
}

// Uses the box of createSymbolShadow without room for an underline. The symbol's lower edge stands
// on the baseline, d above the bottom margin, so its top is at H + pad - d - hS. The scale matrix
// holds no position, since the path matrix brings it.
void DivToTextConverter::createSymbolOnPathShadow(SymbolSpan& span) {
    VYT_TRY {
        const TextStyleParameters& params = span.GetStyleParameters();
        if (!usableUnit(span, "symbol"))
            return;
        const float hScale = params.horizontalScale, vScale = params.verticalScale;
        if (!(hScale > 0) || !(vScale > 0))
            return;
        const float W = span.GetWidth() / hScale, H = span.GetHeight() / vScale;
        const float d = -span.GetDescent();
        ShadowScale s;
        if (!shadowScale(W, H, s))
            return;
        const float ppu = s.ppu, pad = s.pad;
        std::shared_ptr<RasterImage> raster;
        float wS = 0, hS = 0;
        if (!symbolShadowRaster(span, s.dpi, raster, wS, hS))
            return;
        const int32_t widthPx = pixels(W + 2 * pad, ppu);
        const int32_t heightPx = pixels(H + 2 * pad, ppu);
        std::shared_ptr<RasterImage> image;
        {
            std::unique_ptr<Canvas> canvas = makeCanvas(*colorManager, widthPx, heightPx, s.dpi);
            canvas->AddImage(pad * ppu, (H + pad - d - hS) * ppu, wS * ppu, hS * ppu, *raster).Draw();
            canvas->Process();
            image = createShadowImage(*canvas, s.sigma);
        }
        pathIterator->MoveTo(span.GetX());
        const Matrix place = pathIterator->GetCharMatrix(wS, span.GetY() + d);
        addShadow(image, product({Matrix(widthPx / ppu, 0, 0, heightPx / ppu, 0, 0), Matrix(1, 0, 0, 1, -pad, -pad),
                                  Matrix(hScale, 0, 0, -vScale, 0, 0), place}));
    }
    VYT_CATCH
}

// The extension of the span's name decides how the symbol is rendered. Page formats must be a
// group and are rasterized at the canvas resolution; an image keeps the pixels it has, and
// AddImage gets the drawn size for it. Content of the wrong kind throws, while a design object
// without a raster gives null, which symbolShadowRaster turns into an error.
std::shared_ptr<RasterImage> DivToTextConverter::prepareSymbolImage(SymbolSpan& span, float resolution) {
    VYT_TRY {
        std::string extension = CommonUtils::File::GetExtension(CommonUtils::String::UTF16ToUTF8(span.GetName()));
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        const std::shared_ptr<BaseDesignObject>& symbol = span.GetSymbol();
        if (extension == "pdf" || extension == "eps" || extension == "ps") {
            auto group = std::dynamic_pointer_cast<DesignGroup>(symbol);
            if (!group || group->GetKind() != 3)
                VYT_THROW("Invalid symbol content (not a group)");
            PageRasterizer rasterizer(colorManager);
            rasterizer.dpi = resolution;
            return rasterizer.RasterizeGroup(*group);
        }
        auto object = std::dynamic_pointer_cast<DesignObject>(symbol);
        if (!object)
            VYT_THROW("Invalid symbol content (not a design object)");
        auto raster = std::dynamic_pointer_cast<RasterImage>(object->GetObject());
        if (!raster)
            return nullptr;
        if (!raster->GetSoftMask())
            return raster;
        // The symbol's own image keeps its soft mask for the frame's output.
        auto copy = BaseObject::CloneAs<RasterImage>(*raster, true);
        copy->SetSoftMask(nullptr);
        return copy;
    }
    VYT_CATCH
}

} // namespace ZRN
