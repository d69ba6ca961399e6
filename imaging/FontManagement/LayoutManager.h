#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

typedef struct hb_font_t hb_font_t;
typedef struct hb_buffer_t hb_buffer_t;

namespace ZRN {

class HarfBuzzFontWrapper;
class SystemFont;

// Kerning of system fonts whose pairs live in OpenType layout tables: one
// process-wide object that keeps a HarfBuzz face and font for the font asked
// about last, so runs of requests for one font shape with one face, and each
// distinct pair once per size.
class LayoutManager {
public:
    // Bits of resetLayoutEngine.
    static constexpr int32_t KerningFlag = 1;
    static constexpr int32_t LigaturesFlag = 2;

    static LayoutManager* GetInstance();
    // Deletes the instance with its face and font; the next GetInstance makes
    // a new one.
    static void ReleaseInstance();

    // Answers for this font from now on; asking again about the same font
    // keeps its face.
    void SetFont(const std::shared_ptr<SystemFont>& font);
    // Makes the shaping font for the font set, with "kern" and "liga" switched
    // by the bits, unless it exists for the same bits; then clears the buffer.
    // A font whose tables give HarfBuzz no glyphs throws "Can't create layout
    // engine for font [%s]".
    void resetLayoutEngine(int32_t flags);
    // How far shaping the pair moves the second glyph beyond the first
    // glyph's plain advance, in points at the font's size; 0 for a font with
    // neither GPOS nor kern.
    float GetPairKerning(char16_t first, char16_t second);

    const std::shared_ptr<HarfBuzzFontWrapper>& GetFontWrapper() const { return m_fontWrapper; }

    LayoutManager(const LayoutManager&) = delete;
    LayoutManager& operator=(const LayoutManager&) = delete;

private:
    LayoutManager();
    ~LayoutManager();
    void dropEngine();

    std::shared_ptr<HarfBuzzFontWrapper> m_fontWrapper;
    hb_font_t* m_layoutEngine = nullptr;
    int32_t m_typoFlags = 0;
    hb_buffer_t* m_buffer = nullptr;
    // The kerning of each pair asked about, for the engine made last at the
    // size given: long texts ask about the same few pairs again and again.
    std::unordered_map<uint32_t, float> m_kerning;
    float m_kerningSize = 0;

    static LayoutManager* s_instance;
};

} // namespace ZRN
