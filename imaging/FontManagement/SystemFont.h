#pragma once

#include "imaging/FontManagement/Font.h"

#include <map>
#include <string>
#include <vector>

namespace ZRN {

// A font whose program comes from a font file of the font directory or a
// template, read through FreeType at 72 dpi (one point is one pixel). The
// face is opened for good by the first metric, glyph or size request.
class SystemFont : public Font {
public:
    // A SystemCompositeFont for a CID-keyed face or a TrueType or CFF face
    // without glyph names, else a SystemSimpleFont; made from the same files.
    // Throws "Empty font files list", or "Can't create TF_Face" after the
    // log "FT_New_Face: %i".
    static std::shared_ptr<SystemFont> Create(const std::vector<std::string>& files);

    void Apply(BaseObjectsProcessor& processor) override;

    // The font program's path first; a Type 1 program has its metrics file
    // (PFM or AFM, possibly empty) second. Paths are UTF-8.
    const std::vector<std::string>& GetFontFiles() const { return m_fontFiles; }
    // The open face, or null before the first LoadFace.
    FT_Face GetFace() const { return m_face; }
    // The bytes of an SFNT table, read once and kept as long as the font; null
    // when the face is not open or has no such table.
    const std::vector<uint8_t>* GetFontTable(uint32_t tag);

    float GetAscent() override;
    float GetDescent() override;
    float GetLineHeight() override;
    float GetLineGap() override;
    float GetExternalLeading() override;
    float GetItalicAngle() override;
    float GetUnderlinePosition() override;
    float GetUnderlineThickness() override;
    float GetCharWidth(char16_t ch) override;
    float GetCharVerticalAdvance(char16_t ch) override;
    void GetCharAscentDescent(char16_t ch, float& ascent, float& descent) override;
    Rect GetFontBBox() override;
    // Type 1 and named TrueType fonts kern through FreeType (AFM pairs, kern
    // table); the others through the layout manager's OpenType shaping.
    float GetPairKerning(char16_t first, char16_t second) override;
    void GetGlyphOutline(char16_t ch, IPathAccumulator& accumulator) override;
    // Adobe charmaps first when the face has them, then Unicode, then the
    // first charmap. The charmap chosen last stays active on the face.
    int32_t GetGlyphIndex(char16_t ch) override;
    // Refuses sizes of 0 or less ("Invalid font size %f").
    void SetSize(float size) override;

    virtual void LoadFace();
    // Keeps this identifier exactly (no "_" in front, no digest): the font
    // manager loads fonts under identifiers their callers give.
    void SetGlobalResourceID(const std::string& identifier) { m_globalResourceID = identifier; }
    // Whether the identifier is already known (given, or its digest read):
    // asking for it then reads no file.
    bool HasGlobalResourceID() const { return !m_globalResourceID.empty(); }
    // The byte length of all the files together (a file that cannot be
    // looked at counts 0): fonts of other lengths have other digests.
    int64_t GetFilesLength();
    // Whether a file of the font is not there (a Type 1 program without
    // metrics): reading the digest logs it.
    bool HasMissingFile();

protected:
    // Reads the font's facts from the first file and closes the face again.
    explicit SystemFont(const std::vector<std::string>& files);
    // Reads them from the face already open on the first file, left open.
    SystemFont(const std::vector<std::string>& files, FT_Face face);

    // MD5 over the bytes of every file, so equal files share an identifier.
    void CalcGlobalResourceID() override;
    void setSize(float size, int dpi);

private:
    enum class MetricRule { FixedLineSpacing, Type1, BoundingBox, Height };
    // Name, family, kind and style from the face; false when the face has
    // no PostScript name.
    bool readFacts(FT_Face face);
    MetricRule metricRule();
    float scaleFromUnits(float units);
    float scaledByFace(long value);
    bool loadGlyph(char16_t ch, int32_t loadFlags);

    std::vector<std::string> m_fontFiles;
    int64_t m_filesLength = -1;
    bool m_missingFile = false;
    std::map<uint32_t, std::vector<uint8_t>> m_fontTables;
    bool m_hasAdobeCustomCharmap = false;
    bool m_hasAdobeStandardCharmap = false;
    int m_dpi = 0;
};

} // namespace ZRN
