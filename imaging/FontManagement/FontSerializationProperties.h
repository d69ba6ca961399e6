#pragma once

#include <memory>

namespace ZRN {

class Font;

// Decides per font how text in it reaches output: embedded as a font program
// or drawn as glyph outlines. Font export, text writing and text-frame output
// all ask the same record, so their choices agree.
class FontSerializationProperties {
public:
    explicit FontSerializationProperties(bool outlineFonts = false) : m_outlineFonts(outlineFonts) {}
    virtual ~FontSerializationProperties() = default;

    // The font may be written into the output: its program may be embedded,
    // or it is a font taken from a PDF, which is copied as it stands.
    virtual bool CanEmbed(Font& font) const;
    // The font's glyph outlines are available.
    virtual bool CanOutline(Font& font) const;
    // Text is drawn as outlines wherever the font allows.
    virtual bool IsOutlineMode() const { return m_outlineFonts; }

private:
    bool m_outlineFonts;
};

} // namespace ZRN
