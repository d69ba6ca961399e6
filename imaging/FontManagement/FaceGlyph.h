#pragma once

#include <cstdint>
#include <string>

typedef struct FT_FaceRec_* FT_Face;

namespace ZRN {

class IPathAccumulator;

// Reads of one glyph of a FreeType face shared by the font kinds that have a
// face, at the size last set on it (points, 72 dpi).
namespace FaceGlyph {

// Sets the face's character size in points at the resolution (0: FreeType's
// default of 72 dpi). False when FreeType refuses it, and for a size beyond
// what FreeType's 26.6 fixed point carries (about 33.5 million points),
// which a conversion would wrap into some other size.
bool SetCharSize(FT_Face face, float size, unsigned dpi);

// The glyph's outline, every point divided by 64, to the accumulator's
// MoveTo/LineTo/QuadraticTo/CubicTo (no Begin, no Close). A glyph that can't
// be loaded gives nothing.
void Outline(FT_Face face, int32_t index, IPathAccumulator& accumulator);
// The glyph's top as ascent when above the baseline, and its depth below the
// baseline as a positive descent; otherwise the outputs stay. Logs "Can't
// find glyph for %i" for an index of 0 or less, and the load and copy errors.
void AscentDescent(FT_Face face, int32_t index, char16_t ch, const std::string& fontName, float& ascent,
                   float& descent);

} // namespace FaceGlyph
} // namespace ZRN
