#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>

namespace ZRN {

class Font;

// Character widths, glyph extents and pair kerning of one font at one size,
// each read from the font once. Text ranges measure the same few characters
// and pairs over and over; fonts answer them through glyph loading or shaping.
//
// One store per thread, keyed by font object: a font's metrics at a size do
// not change during its life, and a store whose font is gone is dropped when
// its address comes back.
class FontMeasureCache {
public:
    // The store of the font at the size; the caller has checked both.
    static FontMeasureCache& For(const std::shared_ptr<Font>& font, float size);

    // Both ask the font on a miss, after setting its size back when someone
    // changed it in between.
    float GetCharWidth(char16_t ch);
    float GetPairKerning(char16_t first, char16_t second);
    // The glyph's ascent and its depth below the baseline as a positive
    // number, whichever sign the font gives it; 0 for what the font does not
    // write.
    void GetCharExtent(char16_t ch, float& ascent, float& depth);

    FontMeasureCache(Font* font, float size);
    FontMeasureCache(const FontMeasureCache&) = delete;
    FontMeasureCache& operator=(const FontMeasureCache&) = delete;

private:
    void prepareFont();

    Font* m_font;
    float m_size;
    // Latin-1 widths in a table, NaN until read; other units in the map.
    std::array<float, 256> m_latinWidths;
    std::unordered_map<char16_t, float> m_widths;
    std::unordered_map<uint32_t, float> m_pairs;
    std::unordered_map<char16_t, std::pair<float, float>> m_extents;
};

} // namespace ZRN
