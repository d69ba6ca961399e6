/*
 * Reads outlines and vertical extents of single glyphs through FreeType. SetCharSize fixes the
 * scale at which the other two functions load a glyph into the face's slot. Each then takes its
 * own copy with FT_Get_Glyph, which a GlyphHolder frees on every way out. FreeType gives
 * coordinates in 26.6 fixed point, so they are divided by 64.
 */
#include "imaging/FontManagement/FaceGlyph.h"

#include "common/Log/Log.h"
#include "imaging/Objects/Text/IPathAccumulator.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H

#include <memory>

namespace ZRN {
namespace FaceGlyph {

namespace {

using GlyphHolder = std::unique_ptr<FT_GlyphRec_, void (*)(FT_Glyph)>;

// The user pointer is the accumulator that Outline passes to FT_Outline_Decompose. Returning 0
// lets the walk go on; another value would stop it. A coordinate of 96 arrives as 1.5.
int moveTo(const FT_Vector* to, void* user) {
    static_cast<IPathAccumulator*>(user)->MoveTo(to->x / 64.0f, to->y / 64.0f);
    return 0;
}

int lineTo(const FT_Vector* to, void* user) {
    static_cast<IPathAccumulator*>(user)->LineTo(to->x / 64.0f, to->y / 64.0f);
    return 0;
}

int conicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    static_cast<IPathAccumulator*>(user)->QuadraticTo(control->x / 64.0f, control->y / 64.0f, to->x / 64.0f,
                                                      to->y / 64.0f);
    return 0;
}

int cubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user) {
    static_cast<IPathAccumulator*>(user)->CubicTo(control1->x / 64.0f, control1->y / 64.0f, control2->x / 64.0f,
                                                  control2->y / 64.0f, to->x / 64.0f, to->y / 64.0f);
    return 0;
}

} // namespace

bool SetCharSize(FT_Face face, float size, unsigned dpi) {
    // 26.6 fixed point in 32 bits, as FreeType computes with it.
    const double largest = 2147483647.0 / 64.0;
    // The comparisons are negated so that NaN, which fails both, is refused along with zero and
    // negative sizes.
    if (!(size > 0) || !(static_cast<double>(size) <= largest))
        return false;
    // A width of 0 tells FreeType to use the height for both. A size of 12.5 is passed as 800.
    return FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(static_cast<double>(size) * 64.0), dpi, dpi) == 0;
}

void Outline(FT_Face face, int32_t index, IPathAccumulator& accumulator) {
    // A negative index loads glyph 0, the font's missing-glyph shape.
    if (!face || FT_Load_Glyph(face, static_cast<FT_UInt>(index < 0 ? 0 : index), FT_LOAD_FORCE_AUTOHINT) != 0)
        return;
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(face->glyph, &glyph) != 0)
        return;
    GlyphHolder held(glyph, FT_Done_Glyph);
    // A bitmap glyph has no outline, and the cast below is valid only for the outline format.
    if (glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return;
    FT_Outline_Funcs funcs = {};
    funcs.move_to = moveTo;
    funcs.line_to = lineTo;
    funcs.conic_to = conicTo;
    funcs.cubic_to = cubicTo;
    // Zero shift and delta leave the points in 26.6 units, which the callbacks expect.
    funcs.shift = 0;
    funcs.delta = 0;
    FT_Outline_Decompose(&reinterpret_cast<FT_OutlineGlyph>(glyph)->outline, &funcs, &accumulator);
}

void AscentDescent(FT_Face face, int32_t index, char16_t ch, const std::string& fontName, float& ascent,
                   float& descent) {
    unsigned code = static_cast<unsigned>(ch);
    // Only for the %c in the messages: U+0141 shows as "A", its low byte being 0x41.
    char low = static_cast<char>(code & 0xFF);
    if (index <= 0) {
        LOG_ERROR("Can't find glyph for %i", code);
        return;
    }
    if (!face)
        return;
    FT_Error error = FT_Load_Glyph(face, static_cast<FT_UInt>(index), FT_LOAD_NO_HINTING);
    if (error != 0) {
        LOG_ERROR("Can't load glyph %i for symbol %i(%c) font '%s' err %i", index, code, low, fontName.c_str(), error);
        return;
    }
    FT_Glyph glyph = nullptr;
    error = FT_Get_Glyph(face->glyph, &glyph);
    if (error != 0) {
        LOG_ERROR("Can't get glyph %i for symbol %i(%c) font '%s' err %i", index, code, low, fontName.c_str(), error);
        return;
    }
    GlyphHolder held(glyph, FT_Done_Glyph);
    FT_BBox box;
    // The control box also counts off-curve control points, so it may reach beyond the drawn
    // shape. Unscaled here means 26.6 units, not whole pixels.
    FT_Glyph_Get_CBox(glyph, FT_GLYPH_BBOX_UNSCALED, &box);
    // A yMax of 704 gives an ascent of 11, and a yMin of -192 a descent of 3.
    if (box.yMax > 0)
        ascent = box.yMax / 64.0f;
    if (box.yMin < 0)
        descent = -box.yMin / 64.0f;
}

} // namespace FaceGlyph
} // namespace ZRN
