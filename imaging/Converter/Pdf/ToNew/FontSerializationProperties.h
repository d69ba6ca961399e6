#pragma once

#include <memory>

namespace ZRN {

class Font;

// Decides per font whether text is shown with the embedded font or drawn as
// its glyph outlines.
class FontSerializationProperties {
public:
    explicit FontSerializationProperties(bool outlineMode) : m_outlineMode(outlineMode) {}
    virtual ~FontSerializationProperties() = default;

    virtual bool CanEmbed(Font& font) const;
    // Whether the font's glyph outlines are available.
    virtual bool CanOutline(Font& font) const;
    virtual bool IsOutlineMode() const { return m_outlineMode; }

private:
    bool m_outlineMode;
};

} // namespace ZRN
