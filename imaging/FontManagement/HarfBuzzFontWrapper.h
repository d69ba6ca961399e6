#pragma once

#include <memory>

typedef struct hb_face_t hb_face_t;

namespace ZRN {

class SystemFont;

// The HarfBuzz face of one system font, made over the font's SFNT tables. It
// knows the font by weak reference: once the font is gone the face reads no
// more tables, and a new font at the same address is not taken for it.
class HarfBuzzFontWrapper {
public:
    // Opens the font's face; the face's units per em are the font's.
    static std::shared_ptr<HarfBuzzFontWrapper> Create(const std::shared_ptr<SystemFont>& font);
    ~HarfBuzzFontWrapper();
    HarfBuzzFontWrapper(const HarfBuzzFontWrapper&) = delete;
    HarfBuzzFontWrapper& operator=(const HarfBuzzFontWrapper&) = delete;

    // The wrapped font, or empty once it is gone.
    std::shared_ptr<SystemFont> GetFont() const { return m_font.lock(); }
    // The very font object this wrapper was made for (not merely one at the
    // same address).
    bool Wraps(const std::shared_ptr<SystemFont>& font) const;
    hb_face_t* GetFace() const { return m_face; }
    int GetUnitsPerEm() const { return m_unitsPerEm; }
    // Whether the font has GPOS or kern, the tables kerning can come from.
    bool HasKerningTables() const { return m_hasKerningTables; }

private:
    HarfBuzzFontWrapper() = default;

    std::weak_ptr<SystemFont> m_font;
    hb_face_t* m_face = nullptr;
    int m_unitsPerEm = 0;
    bool m_hasKerningTables = false;
};

} // namespace ZRN
