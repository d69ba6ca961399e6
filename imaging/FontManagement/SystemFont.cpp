/*
 * Reads a font file through FreeType in two stages. Construction takes the name, kind and style
 * from a face that is not kept. The first request that needs more opens a second face in LoadFace,
 * which stays in m_face. Metrics then come from that face, chosen by metricRule and scaled to
 * m_size, while glyph requests go through GetGlyphIndex, which also switches the active charmap.
 * Values scaled by the face itself depend on the size last set through setSize, so the size has to
 * be set before they are read.
 */
#include "imaging/FontManagement/SystemFont.h"

#include "common/Exception.h"
#include "common/File/File.h"
#include "common/Log/Log.h"
#include "common/MD5.h"
#include "imaging/FontManagement/FaceGlyph.h"
#include "imaging/FontManagement/LayoutManager.h"
#include "imaging/FontManagement/SystemCompositeFont.h"
#include "imaging/FontManagement/SystemSimpleFont.h"
#include "imaging/Objects/Text/IPathAccumulator.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_FONT_FORMATS_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TYPE1_TABLES_H

#include <sys/stat.h>

#include <algorithm>
#include <memory>

namespace ZRN {

namespace {

// The 32-bit float nearest to 1.195: line height per point of size under the
// fixed line-spacing rule.
const float kFixedLineHeight = 1.195f;

using FaceHolder = std::unique_ptr<FT_FaceRec_, FT_Error (*)(FT_Face)>;

// Lowers only the letters A to Z, so the result does not depend on the locale. A null pointer,
// which FreeType may give for a style name, becomes an empty string.
std::string lowered(const char* text) {
    std::string result = text ? text : "";
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}

// Gives -1 for an empty path or a file that stat cannot find, which keeps a missing file apart
// from an empty one of length 0.
long fileSize(const std::string& path) {
    struct stat status;
    if (path.empty() || stat(path.c_str(), &status) != 0)
        return -1;
    return static_cast<long>(status.st_size);
}

} // namespace

// The holder closes the face on every way out, also when readFacts fails. The face is not stored
// in m_face, so LoadFace opens its own later.
SystemFont::SystemFont(const std::vector<std::string>& files) : m_fontFiles(files) {
    VYT_TRY {
        if (m_fontFiles.empty())
            VYT_THROW("Empty font files list");
        FT_Face opened = nullptr;
        FT_Error error = FT_New_Face(GetFreeTypeLibrary(), m_fontFiles[0].c_str(), 0, &opened);
        if (error != 0) {
            LOG_ERROR("FT_New_Face: %i", error);
            VYT_THROW("Can't create TF_Face");
        }
        FaceHolder face(opened, FT_Done_Face);
        if (!readFacts(face.get()))
            VYT_THROW("Can't get PostScript name");
        LOG_TRACE("bold=%i italic=%i style='%s'", (face->style_flags & FT_STYLE_FLAG_BOLD) ? 1 : 0,
                  (face->style_flags & FT_STYLE_FLAG_ITALIC) ? 1 : 0, face->style_name ? face->style_name : "");
    }
    VYT_CATCH
}

// The face is only borrowed for the facts. Storing it in m_face would leave a dangling pointer
// once the caller closes it.
SystemFont::SystemFont(const std::vector<std::string>& files, FT_Face face) : m_fontFiles(files) {
    VYT_TRY {
        if (m_fontFiles.empty())
            VYT_THROW("Empty font files list");
        if (!readFacts(face))
            VYT_THROW("Can't get PostScript name");
        LOG_TRACE("bold=%i italic=%i style='%s'", (face->style_flags & FT_STYLE_FLAG_BOLD) ? 1 : 0,
                  (face->style_flags & FT_STYLE_FLAG_ITALIC) ? 1 : 0, face->style_name ? face->style_name : "");
    }
    VYT_CATCH
}

// Sets the members that later choices rest on: m_type picks the metric rule, the source of the
// italic angle and the way of kerning. It returns before changing anything if there is no
// PostScript name.
bool SystemFont::readFacts(FT_Face face) {
    const char* postScriptName = FT_Get_Postscript_Name(face);
    if (!postScriptName)
        return false;
    m_name = postScriptName;
    if (face->family_name)
        m_familyName = face->family_name;

    m_cidKeyed = (face->face_flags & FT_FACE_FLAG_CID_KEYED) != 0;
    m_hasGlyphNames = (face->face_flags & FT_FACE_FLAG_GLYPH_NAMES) != 0;

    const char* format = FT_Get_Font_Format(face);
    std::string formatName = format ? format : "";
    // For TrueType and CFF this is the same test by which Create picks the class: a face with
    // glyph names that is not CID-keyed gets a simple type, the others a CID type. The two tests
    // must change together, or a composite font would carry a simple type.
    bool named = m_hasGlyphNames && !m_cidKeyed;
    if (formatName == "TrueType") {
        m_type = named ? FontTypeTrueType : FontTypeCIDTrueType;
        m_subtype = named ? FontSubtypeTrueType : FontSubtypeCIDTrueType;
    } else if (formatName == "Type 1") {
        m_type = FontTypeType1;
        m_subtype = FontSubtypeType1;
    } else if (formatName == "CFF") {
        m_type = named ? FontTypeCFF : FontTypeCIDCFF;
        m_subtype = named ? FontSubtypeType1 : FontSubtypeCIDType1;
    } else {
        // Any other format name, or none at all, ends here.
        m_type = FontTypeUndetermined;
        m_subtype = 0;
    }

    bool boldFlag = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    bool italicFlag = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    // The style name outranks the style flags. "Bold Oblique" sets both bold and italic,
    // "Semibold" counts as bold because it contains the word, and "Regular" clears bold even if
    // the flag is set. "Medium" says nothing, so the flag decides. "Regular" has no effect on
    // italic.
    std::string style = lowered(face->style_name);
    if (style.find("bold") != std::string::npos)
        m_bold = true;
    else if (style.find("regular") != std::string::npos)
        m_bold = false;
    else
        m_bold = boldFlag;
    if (style.find("italic") != std::string::npos || style.find("oblique") != std::string::npos)
        m_italic = true;
    else
        m_italic = italicFlag;
    return true;
}

// The holder keeps the face open until the chosen class has been built from it, then closes it.
// The new font must therefore not hold on to the pointer.
std::shared_ptr<SystemFont> SystemFont::Create(const std::vector<std::string>& files) {
    VYT_TRY {
        if (files.empty())
            VYT_THROW("Empty font files list");
        FT_Face opened = nullptr;
        FT_Error error = FT_New_Face(GetFreeTypeLibrary(), files[0].c_str(), 0, &opened);
        if (error != 0) {
            LOG_ERROR("FT_New_Face: %i", error);
            VYT_THROW("Can't create TF_Face");
        }
        FaceHolder face(opened, FT_Done_Face);
        const char* format = FT_Get_Font_Format(face.get());
        std::string formatName = format ? format : "";
        bool cidKeyed = (face->face_flags & FT_FACE_FLAG_CID_KEYED) != 0;
        bool hasGlyphNames = (face->face_flags & FT_FACE_FLAG_GLYPH_NAMES) != 0;
        LOG_TRACE("fontType='%s' isCIDKeyed=%i hasGlyphNames=%i", formatName.c_str(), cidKeyed ? 1 : 0,
                  hasGlyphNames ? 1 : 0);
        // The font reads its facts from this face: opening a Type 1 program
        // decrypts all of it, so it is opened once.
        if (cidKeyed || ((formatName == "TrueType" || formatName == "CFF") && !hasGlyphNames))
            return SystemCompositeFont::Create(files, face.get());
        return SystemSimpleFont::Create(files, face.get());
    }
    VYT_CATCH
}

void SystemFont::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

// Later calls return at once. If the file cannot be opened, the throw comes before m_face is set,
// so the next call tries again.
void SystemFont::LoadFace() {
    VYT_TRY {
        if (m_face)
            return;
        FT_Face opened = nullptr;
        FT_Error error = FT_New_Face(GetFreeTypeLibrary(), m_fontFiles[0].c_str(), 0, &opened);
        if (error != 0)
            VYT_THROW("Can't create TF_Face (error=%i)", error);
        m_face = opened;

        if (m_fontFiles.size() >= 2) {
            const std::string& metrics = m_fontFiles[1];
            // An empty metrics path is turned into an error without asking FreeType. Either
            // failure is only logged: the glyphs remain usable, but data from the metrics file,
            // such as AFM kerning pairs, is absent.
            FT_Error attached = metrics.empty() ? FT_Err_Cannot_Open_Resource : FT_Attach_File(m_face, metrics.c_str());
            if (attached != 0) {
                LOG_ERROR("Can't attach metrics file [%s] to font [%s] fileSize=%i (error=%i)", metrics.c_str(),
                          m_name.c_str(), static_cast<int>(fileSize(metrics)), attached);
            }
        }
        for (FT_Int i = 0; i < m_face->num_charmaps; ++i) {
            // These flags set the search order in GetGlyphIndex. They are gathered once, as the
            // face stays open.
            FT_Encoding encoding = m_face->charmaps[i]->encoding;
            if (encoding == FT_ENCODING_ADOBE_CUSTOM)
                m_hasAdobeCustomCharmap = true;
            else if (encoding == FT_ENCODING_ADOBE_STANDARD)
                m_hasAdobeStandardCharmap = true;
        }
    }
    VYT_CATCH
}

// The test !(size > 0) also refuses NaN, which size <= 0 would let through. m_size and m_dpi are
// stored only after the face has accepted the size, so a failed call leaves the old values in
// place. Metrics scaled from m_size and those scaled by the face would disagree if the order were
// turned round.
void SystemFont::setSize(float size, int dpi) {
    VYT_TRY {
        if (!(size > 0))
            VYT_THROW("Invalid font size %f", size);
        if (dpi < 0)
            VYT_THROW("Invalid font dpi %i", dpi);
        if (size == m_size && dpi == m_dpi)
            return;
        LoadFace();
        if (!FaceGlyph::SetCharSize(m_face, size, static_cast<unsigned>(dpi)))
            VYT_THROW("Can't set font size");
        m_size = size;
        m_dpi = dpi;
    }
    VYT_CATCH
}

void SystemFont::SetSize(float size) {
    VYT_TRY {
        setSize(size, m_dpi);
    }
    VYT_CATCH
}

// Uses the character itself as the code in an Adobe charmap. With only the standard charmap this
// is limited to codes below 128: "A" (65) is looked up there first, but U+00E9 (233) goes straight
// to Unicode, since the upper half of Adobe's standard encoding differs from Unicode. A custom
// charmap takes precedence and has no such limit. The result 0 means that no charmap tried had a
// glyph.
int32_t SystemFont::GetGlyphIndex(char16_t ch) {
    VYT_TRY {
        LoadFace();
        if (!m_face)
            return 0;
        FT_UInt index = 0;
        FT_Encoding preferred = FT_ENCODING_NONE;
        if (m_hasAdobeCustomCharmap)
            preferred = FT_ENCODING_ADOBE_CUSTOM;
        else if (m_hasAdobeStandardCharmap)
            preferred = ch < 128 ? FT_ENCODING_ADOBE_STANDARD : FT_ENCODING_UNICODE;
        if (preferred != FT_ENCODING_NONE && FT_Select_Charmap(m_face, preferred) == 0) {
            index = FT_Get_Char_Index(m_face, ch);
            if (index > 0)
                return static_cast<int32_t>(index);
        }
        if (FT_Select_Charmap(m_face, FT_ENCODING_UNICODE) == 0) {
            index = FT_Get_Char_Index(m_face, ch);
            if (index > 0)
                return static_cast<int32_t>(index);
        }
        if (m_face->num_charmaps > 0 && FT_Select_Charmap(m_face, m_face->charmaps[0]->encoding) == 0)
            return static_cast<int32_t>(FT_Get_Char_Index(m_face, ch));
        return static_cast<int32_t>(index);
    }
    VYT_CATCH
}

// The order of the tests matters. The fixed rule overrides everything, and Type 1 must come before
// the test for 1000 units per em, because Type 1 faces usually have 1000 units as well and would
// otherwise be measured by their bounding box. The face must be open, as its units are read here.
SystemFont::MetricRule SystemFont::metricRule() {
    if (m_fixedLineSpacing)
        return MetricRule::FixedLineSpacing;
    if (m_type == FontTypeType1)
        return MetricRule::Type1;
    if (m_face->units_per_EM == 1000)
        return MetricRule::BoundingBox;
    return MetricRule::Height;
}

// Linear scaling without rounding to pixels: 512 units of a 2048-unit em at size 12 give 512 * 12
// / 2048 = 3.
float SystemFont::scaleFromUnits(float units) {
    return units * m_size / static_cast<float>(m_face->units_per_EM);
}

// y_scale belongs to the size set on the face, not to m_size. The product is in 26.6 fixed point,
// so 640 becomes 10.0, and results come in steps of 1/64.
float SystemFont::scaledByFace(long value) {
    return static_cast<float>(FT_MulFix(value, m_face->size->metrics.y_scale)) / 64.0f;
}

// Under each rule the ascent minus the descent equals GetLineHeight, apart from rounding. A change
// to one rule here needs the matching change in the other two methods.
float SystemFont::GetAscent() {
    VYT_TRY {
        LoadFace();
        float s = m_size;
        switch (metricRule()) {
        // The descender is normally negative, so adding it takes the part below the baseline off
        // the line height. At size 10 with a descent of -2 the ascent is 11.95 - 2 = 9.95.
        case MetricRule::FixedLineSpacing: return scaledByFace(m_face->descender) + kFixedLineHeight * s;
        case MetricRule::Type1: return scaleFromUnits(m_face->ascender);
        case MetricRule::BoundingBox: return scaleFromUnits(m_face->bbox.yMax);
        case MetricRule::Height: break;
        }
        return scaleFromUnits(static_cast<float>(m_face->height + m_face->descender));
    }
    VYT_CATCH
}

// Normally negative, as it is measured upwards from the baseline.
float SystemFont::GetDescent() {
    VYT_TRY {
        LoadFace();
        switch (metricRule()) {
        case MetricRule::FixedLineSpacing: return scaledByFace(m_face->descender);
        case MetricRule::BoundingBox: return scaleFromUnits(m_face->bbox.yMin);
        case MetricRule::Type1:
        case MetricRule::Height: break;
        }
        return scaleFromUnits(m_face->descender);
    }
    VYT_CATCH
}

float SystemFont::GetLineHeight() {
    VYT_TRY {
        LoadFace();
        switch (metricRule()) {
        case MetricRule::FixedLineSpacing: return kFixedLineHeight * m_size;
        case MetricRule::Type1: return scaleFromUnits(static_cast<float>(m_face->ascender - m_face->descender));
        case MetricRule::BoundingBox: return scaleFromUnits(static_cast<float>(m_face->bbox.yMax - m_face->bbox.yMin));
        case MetricRule::Height: break;
        }
        return scaleFromUnits(m_face->height);
    }
    VYT_CATCH
}

// How far ascent and descent together exceed the em. With ascender 1900, descender -500 and 2048
// units per em the gap is 352 units, or about 1.72 at size 10. It is negative when they fall
// short: 700 + 200 - 1000 gives -100 units.
float SystemFont::GetLineGap() {
    VYT_TRY {
        LoadFace();
        long ascender = m_face->ascender, descender = m_face->descender, units = m_face->units_per_EM;
        switch (metricRule()) {
        case MetricRule::FixedLineSpacing: return scaledByFace(ascender - descender - units);
        // The 1000 is the em itself, since this rule applies only to faces with 1000 units per em.
        case MetricRule::BoundingBox:
            return scaleFromUnits(static_cast<float>(m_face->bbox.yMax - m_face->bbox.yMin - 1000));
        case MetricRule::Type1:
        case MetricRule::Height: break;
        }
        return scaleFromUnits(static_cast<float>(ascender - descender - units));
    }
    VYT_CATCH
}

// The part of the line height that the face's own ascender and descender leave over. With height
// 2500, ascender 1900 and descender -500 it is 2500 - 1900 - 500 = 100 units.
float SystemFont::GetExternalLeading() {
    VYT_TRY {
        LoadFace();
        switch (metricRule()) {
        case MetricRule::FixedLineSpacing:
            return kFixedLineHeight * m_size - scaledByFace(m_face->ascender - m_face->descender);
        // Under these two rules the line height is exactly the distance from top to bottom, so
        // nothing is left over.
        case MetricRule::Type1:
        case MetricRule::BoundingBox: return 0;
        case MetricRule::Height: break;
        }
        return scaleFromUnits(static_cast<float>(m_face->height - m_face->ascender + m_face->descender));
    }
    VYT_CATCH
}

// The source depends on the kind of font. CID and undetermined types get 0, as does a font whose
// source cannot be read.
float SystemFont::GetItalicAngle() {
    VYT_TRY {
        LoadFace();
        if (m_type == FontTypeType1) {
            // Type 1 font information gives the angle in whole degrees.
            PS_FontInfoRec info;
            if (FT_Get_PS_Font_Info(m_face, &info) != 0)
                return 0;
            return static_cast<float>(info.italic_angle);
        }
        if (m_type == FontTypeTrueType || m_type == FontTypeCFF) {
            // The post table's angle is a 16.16 number.
            const TT_Postscript* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(m_face, FT_SFNT_POST));
            if (!post)
                return 0;
            // An angle of -12 degrees is stored as -786432, and -786432 / 65536 = -12.
            return static_cast<float>(post->italicAngle) / 65536.0f;
        }
        return 0;
    }
    VYT_CATCH
}

float SystemFont::GetUnderlinePosition() {
    VYT_TRY {
        LoadFace();
        return scaledByFace(m_face->underline_position);
    }
    VYT_CATCH
}

float SystemFont::GetUnderlineThickness() {
    VYT_TRY {
        LoadFace();
        return scaledByFace(m_face->underline_thickness);
    }
    VYT_CATCH
}

// A character without a glyph loads glyph 0, the font's missing-glyph shape, so it is measured by
// that shape and does not fail. The caller must have opened the face, and the loaded glyph stays
// in the face's slot until the next load.
bool SystemFont::loadGlyph(char16_t ch, int32_t loadFlags) {
    int32_t index = GetGlyphIndex(ch);
    return FT_Load_Glyph(m_face, static_cast<FT_UInt>(index < 0 ? 0 : index), loadFlags) == 0;
}

// Loading without scaling gives the advance in font units, so the width is not rounded to the
// pixel grid. 500 units of a 1000-unit em at size 12 make 6.
float SystemFont::GetCharWidth(char16_t ch) {
    VYT_TRY {
        LoadFace();
        if (!loadGlyph(ch, FT_LOAD_NO_SCALE))
            return 0;
        return scaleFromUnits(static_cast<float>(m_face->glyph->metrics.horiAdvance));
    }
    VYT_CATCH
}

// Unlike GetCharWidth this loads the glyph at the size set on the face, so it follows the face and
// not m_size.
float SystemFont::GetCharVerticalAdvance(char16_t ch) {
    VYT_TRY {
        LoadFace();
        if (!loadGlyph(ch, FT_LOAD_DEFAULT))
            return 0;
        // A 16.16 number of pixels, and a pixel is a point at 72 dpi.
        return static_cast<float>(m_face->glyph->linearVertAdvance) / 65536.0f;
    }
    VYT_CATCH
}

// In thousandths of the em, whatever the font size: 1024 units of a 2048-unit em become 500.
Rect SystemFont::GetFontBBox() {
    VYT_TRY {
        LoadFace();
        float units = static_cast<float>(m_face->units_per_EM);
        const FT_BBox& box = m_face->bbox;
        return Rect(box.xMin * 1000.0f / units, box.yMin * 1000.0f / units, box.xMax * 1000.0f / units,
                    box.yMax * 1000.0f / units);
    }
    VYT_CATCH
}

void SystemFont::GetCharAscentDescent(char16_t ch, float& ascent, float& descent) {
    VYT_TRY {
        LoadFace();
        FaceGlyph::AscentDescent(m_face, GetGlyphIndex(ch), ch, m_name, ascent, descent);
    }
    VYT_CATCH
}

void SystemFont::GetGlyphOutline(char16_t ch, IPathAccumulator& accumulator) {
    VYT_TRY {
        LoadFace();
        FaceGlyph::Outline(m_face, GetGlyphIndex(ch), accumulator);
    }
    VYT_CATCH
}

float SystemFont::GetPairKerning(char16_t first, char16_t second) {
    VYT_TRY {
        if (m_type != FontTypeType1 && m_type != FontTypeTrueType) {
            // The manager is not owned by this font, so it is told which font to use before each
            // query.
            LayoutManager* layout = LayoutManager::GetInstance();
            layout->SetFont(std::static_pointer_cast<SystemFont>(SharedFromThis()));
            return layout->GetPairKerning(first, second);
        }
        try {
            LoadFace();
            FT_UInt left = static_cast<FT_UInt>(GetGlyphIndex(first));
            FT_UInt right = static_cast<FT_UInt>(GetGlyphIndex(second));
            FT_Vector kerning;
            FT_Error error = FT_Get_Kerning(m_face, left, right, FT_KERNING_UNSCALED, &kerning);
            if (error != 0) {
                LOG_ERROR("Can't obtain kerning value. FT_Get_Kerning error %i", error);
                return 0;
            }
            // Kerning is asked for in font units and scaled here: -80 units of a 1000-unit em at
            // size 10 move the second glyph by -0.8.
            return scaleFromUnits(static_cast<float>(kerning.x));
        } catch (...) {
            // Kerning is a refinement, so even a face that cannot be opened yields 0 here and the
            // caller can carry on. The layout branch above lies outside this inner catch.
            LOG_ERROR("Can't obtain kerning value.");
            return 0;
        }
    }
    VYT_CATCH
}

// Does not open the face itself. FreeType is first asked with a null buffer, which gives only the
// length, and then fills the bytes. The pointer stays valid while other tables are added, because
// a std::map does not move its elements. A table that is not found is not remembered, so the next
// request asks FreeType again.
const std::vector<uint8_t>* SystemFont::GetFontTable(uint32_t tag) {
    VYT_TRY {
        auto cached = m_fontTables.find(tag);
        if (cached != m_fontTables.end())
            return &cached->second;
        if (!m_face)
            return nullptr;
        FT_ULong length = 0;
        if (FT_Load_Sfnt_Table(m_face, tag, 0, nullptr, &length) != 0 || length == 0)
            return nullptr;
        std::vector<uint8_t> bytes(length);
        if (FT_Load_Sfnt_Table(m_face, tag, 0, bytes.data(), &length) != 0)
            return nullptr;
        return &m_fontTables.emplace(tag, std::move(bytes)).first->second;
    }
    VYT_CATCH
}

// The negative start value means that nothing has been measured yet. One pass sets both the sum
// and m_missingFile, and later changes to the files go unnoticed. A program of 1000 bytes with
// missing metrics gives 1000 and sets the flag.
int64_t SystemFont::GetFilesLength() {
    VYT_TRY {
        if (m_filesLength < 0) {
            int64_t length = 0;
            for (const std::string& file : m_fontFiles) {
                const long size = fileSize(file);
                if (size < 0)
                    m_missingFile = true;
                length += std::max<long>(size, 0);
            }
            m_filesLength = length;
        }
        return m_filesLength;
    }
    VYT_CATCH
}

bool SystemFont::HasMissingFile() {
    // Called for its side effect: m_missingFile means nothing until the files have been looked at.
    VYT_TRY {
        GetFilesLength();
        return m_missingFile;
    }
    VYT_CATCH
}

// One digest object takes the files in list order, so the font program comes before its metrics.
void SystemFont::CalcGlobalResourceID() {
    VYT_TRY {
        CommonUtils::MD5 md5;
        for (const std::string& file : m_fontFiles)
            CommonUtils::File::CalcFileHash(file, &md5);
        m_globalResourceID = md5.getHash();
    }
    VYT_CATCH
}

} // namespace ZRN
