/*
 * Builds the font object that fits a PDF font dictionary and supplies the loading steps and metric
 * answers its kinds share. Create picks the subclass by Subtype and then runs
 * InitializeInternalData, which can call on ParseFontDescriptor, loadProgram, loadToUnicode and
 * setPostScriptName. Metric getters prefer the FreeType face that loadProgram opened and fall back
 * to descriptor values scaled from 1/1000 em. The face reads m_fontProgram in place, so those
 * bytes must stay unchanged while it is open.
 */
#include "imaging/FontManagement/PDFFont.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "imaging/Converter/Pdf/From/Utils.h"
#include "imaging/FontManagement/FaceGlyph.h"
#include "imaging/FontManagement/PDFCompositeFont.h"
#include "imaging/FontManagement/PDFSimpleFont.h"
#include "imaging/FontManagement/ToUnicodeMap.h"
#include "imaging/Processor/BaseObjectsProcessor.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/DetachedCopy.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Real.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Filters/DataSourceDecoder.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <exception>
#include <sstream>

namespace ZRN {

namespace {

// A number's value; other kinds leave the field as it was.
void readNumber(const std::shared_ptr<PDF::Dictionary>& dictionary, const char* key, float& field) {
    // A missing key keeps the field's earlier value, which is 0 for the descriptor metrics of a
    // new font.
    if (!dictionary->Has(key, false))
        return;
    std::shared_ptr<PDF::Object> value = dictionary->Get(key, true, false);
    // PDF numbers come as reals or integers, so both are tried: an Ascent written as 750 becomes
    // 750.0.
    if (auto real = PDF::ObjectCast<PDF::Real>(value))
        field = real->GetValue();
    else if (auto integer = PDF::ObjectCast<PDF::Integer>(value))
        field = static_cast<float>(integer->GetValue());
}

} // namespace

PDFFont::PDFFont(const std::shared_ptr<PDF::Dictionary>& dictionary) : m_fontDictionary(dictionary) {
    VYT_TRY {
        if (!m_fontDictionary)
            VYT_THROW("Null PDF font dictionary");
        m_hasFace = false;
    }
    VYT_CATCH
}

PDFFont::~PDFFont() {
    // The face reads the program's bytes: it goes first.
    if (m_face) {
        FT_Done_Face(m_face);
        // m_face is inherited and base destructors run after this one, so it must not be left
        // pointing at a released face.
        m_face = nullptr;
    }
}

// Initialisation is a separate step because a virtual call made inside the PDFFont constructor
// would not reach the subclass's InitializeInternalData.
std::shared_ptr<PDFFont> PDFFont::Create(const std::shared_ptr<PDF::Dictionary>& dictionary) {
    VYT_TRY {
        if (!dictionary)
            VYT_THROW("Null pdf font's dictionary");
        auto subtypeName = PDF::ObjectCast<PDF::Name>(dictionary->Get("Subtype", true, false));
        const std::string subtype = subtypeName ? subtypeName->GetValue() : std::string();
        std::shared_ptr<PDFFont> font;
        if (subtype == "TrueType" || subtype == "Type1" || subtype == "MMType1" || subtype == "Type3")
            font = PDFSimpleFont::Create(dictionary);
        else if (subtype == "Type0")
            font = PDFCompositeFont::Create(dictionary);
        if (font)
            font->InitializeInternalData();
        return font;
    }
    VYT_CATCH
}

// The Process overload is chosen by the static type of *this, here PDFFont, so a subclass needs
// its own override to be processed as its own type.
void PDFFont::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

// The dictionary is shared and read again, so changes made to it since loading show up in the
// clone. Only m_sourceObjects is copied; a size given to the original by SetSize is not carried
// over, and the flag is ignored.
std::shared_ptr<BaseObject> PDFFont::Clone(bool) const {
    VYT_TRY {
        std::shared_ptr<PDFFont> clone = Create(m_fontDictionary);
        if (clone)
            clone->m_sourceObjects = m_sourceObjects;
        return clone;
    }
    VYT_CATCH
}

void PDFFont::InitializeInternalData() {}

const std::string& PDFFont::GetPostScriptName() { return m_postScriptName; }

// A null descriptor changes nothing. The box comes last, so numbers already read stay set when
// converting it throws.
void PDFFont::ParseFontDescriptor(const std::shared_ptr<PDF::Dictionary>& descriptor) {
    VYT_TRY {
        if (!descriptor)
            return;
        readNumber(descriptor, "Ascent", m_ascent);
        readNumber(descriptor, "Descent", m_descent);
        readNumber(descriptor, "Leading", m_leading);
        if (auto box = PDF::ObjectCast<PDF::Array>(descriptor->Get("FontBBox", true, false))) {
            std::vector<float> values;
            ConverterFromPDF::Utils::ConvertToFloatArray(box, values);
            m_fontBBox = Rect(values);
        }
    }
    VYT_CATCH
}

// A null stream or one without a data source gives empty bytes, while decoding errors go on to the
// caller; loadProgram and loadToUnicode catch and log them.
std::vector<uint8_t> PDFFont::decodeStream(const std::shared_ptr<PDF::Stream>& stream) {
    VYT_TRY {
        std::vector<uint8_t> bytes;
        if (!stream || !stream->GetDataSource())
            return bytes;
        auto plain = PDF::MemoryDataSource::Create();
        PDF::DataSourceDecoder().Decode(stream->GetDataSource(), plain);
        plain->SwapData(bytes);
        return bytes;
    }
    VYT_CATCH
}

// m_canBeEmbedded is set before decoding and stays true when the program can't be read or opened.
void PDFFont::loadProgram(const std::shared_ptr<PDF::Stream>& program) {
    VYT_TRY {
        m_canBeEmbedded = true;
        try {
            m_fontProgram = decodeStream(program);
        } catch (const std::exception& error) {
            LOG_ERROR("Can't read the font program of [%s]: %s", m_name.c_str(), error.what());
            m_fontProgram.clear();
            return;
        }
        FT_Face opened = nullptr;
        FT_Error error = FT_New_Memory_Face(GetFreeTypeLibrary(), m_fontProgram.data(),
                                            static_cast<FT_Long>(m_fontProgram.size()), 0, &opened);
        if (error != 0) {
            // The decoded bytes stay in m_fontProgram here, unlike after a decoding error, so
            // GetFontProgram can return data for a font without a face.
            LOG_ERROR("FT_New_Face: %i", error);
            return;
        }
        m_face = opened;
        m_hasFace = true;
    }
    VYT_CATCH
}

std::unique_ptr<ToUnicodeMap> PDFFont::loadToUnicode(const std::shared_ptr<PDF::Stream>& stream,
                                                     std::vector<uint8_t>& bytes) {
    VYT_TRY {
        auto map = std::make_unique<ToUnicodeMap>();
        try {
            // The bytes are handed out before parsing, so the caller has them even when Load
            // throws. If decoding itself throws, the caller's vector keeps its old content.
            bytes = decodeStream(stream);
            std::istringstream text(std::string(bytes.begin(), bytes.end()));
            map->Load(text);
        } catch (const std::exception& error) {
            LOG_ERROR("Can't read the ToUnicode map of [%s]: %s", m_name.c_str(), error.what());
        }
        return map;
    }
    VYT_CATCH
}

// Needs m_name, and the face if there is one, to be set beforehand.
void PDFFont::setPostScriptName() {
    if (m_face) {
        if (const char* name = FT_Get_Postscript_Name(m_face))
            m_postScriptName = name;
    }
    if (m_postScriptName.empty())
        m_postScriptName = m_name;
    // Everything up to the first plus goes: "ABCDEF+Serif" becomes "Serif".
    size_t plus = m_postScriptName.find('+');
    if (plus != std::string::npos)
        m_postScriptName.erase(0, plus + 1);
}

// Faces without units per em (bitmap programs) answer like fonts without one.
bool PDFFont::scalableFace() const { return m_face && m_face->units_per_EM > 0; }

// Face units are scaled by the em: an ascender of 1900 in a 2048-unit em at size 12 gives about
// 11.13. A descriptor Ascent of 750 at size 12 gives 9.
float PDFFont::GetAscent() {
    if (scalableFace())
        return static_cast<float>(m_face->ascender) * m_size / m_face->units_per_EM;
    return m_ascent * m_size / 1000.0f;
}

float PDFFont::GetDescent() {
    if (scalableFace())
        return static_cast<float>(m_face->descender) * m_size / m_face->units_per_EM;
    return m_descent * m_size / 1000.0f;
}

float PDFFont::GetLineHeight() {
    if (scalableFace())
        return static_cast<float>(m_face->height) * m_size / m_face->units_per_EM;
    if (m_leading > 0)
        return m_leading * m_size / 1000.0f;
    // Descent is normally negative, so subtracting adds its depth: 750 and -250 at size 12 give 9
    // + 3 = 12.
    return GetAscent() - GetDescent();
}

float PDFFont::GetLineGap() {
    if (scalableFace())
        return static_cast<float>(m_face->ascender - m_face->descender - m_face->units_per_EM) * m_size /
               m_face->units_per_EM;
    return 0;
}

// What the line height leaves beyond ascent and descent: height 1200, ascender 900 and descender
// -200 leave 100 units, or 1 at size 10 with a 1000-unit em.
float PDFFont::GetExternalLeading() {
    if (scalableFace())
        return static_cast<float>(m_face->height - m_face->ascender + m_face->descender) * m_size /
               m_face->units_per_EM;
    return 0;
}

float PDFFont::GetItalicAngle() { return 0; }

float PDFFont::scaledByFace(long value) {
    if (!m_face || !m_face->size)
        return 0;
    // y_scale is a 16.16 factor from font units to 1/64 pixel, hence the division by 64. The
    // result follows the size last set on the face, not m_size.
    return static_cast<float>(FT_MulFix(value, m_face->size->metrics.y_scale)) / 64.0f;
}

// The face is tested here too, because the argument is evaluated before scaledByFace makes its own
// check.
float PDFFont::GetUnderlinePosition() { return scaledByFace(m_face ? m_face->underline_position : 0); }

float PDFFont::GetUnderlineThickness() { return scaledByFace(m_face ? m_face->underline_thickness : 0); }

float PDFFont::GetCharWidth(char16_t) { return 0; }

float PDFFont::GetCharVerticalAdvance(char16_t) { return GetAscent() - GetDescent(); }

// The font-wide values are stored first, so a font without a face still gives an answer.
void PDFFont::GetCharAscentDescent(char16_t ch, float& ascent, float& descent) {
    VYT_TRY {
        ascent = GetAscent();
        descent = GetDescent();
        if (!m_face)
            return;
        FaceGlyph::AscentDescent(m_face, GetGlyphIndex(ch), ch, m_name, ascent, descent);
    }
    VYT_CATCH
}

// The box is in 1/1000 em whatever the font size: an xMax of 2048 in a 2048-unit em becomes 1000.
Rect PDFFont::GetFontBBox() {
    if (scalableFace()) {
        const float units = static_cast<float>(m_face->units_per_EM);
        const FT_BBox& box = m_face->bbox;
        return Rect(box.xMin * 1000.0f / units, box.yMin * 1000.0f / units, box.xMax * 1000.0f / units,
                    box.yMax * 1000.0f / units);
    }
    return m_fontBBox;
}

float PDFFont::GetPairKerning(char16_t, char16_t) { return 0; }

void PDFFont::GetGlyphOutline(char16_t ch, IPathAccumulator& accumulator) {
    VYT_TRY {
        if (m_face)
            FaceGlyph::Outline(m_face, GetGlyphIndex(ch), accumulator);
    }
    VYT_CATCH
}

// GetGlyphOutline and GetCharAscentDescent ask for the index through this virtual method, so a
// subclass must override it to give them real glyphs.
int32_t PDFFont::GetGlyphIndex(char16_t) { return -1; }

// The test is written as a negation so that NaN is turned away as well.
void PDFFont::SetSize(float size) {
    VYT_TRY {
        // The face is set first so that a refusal leaves font and face at the
        // size they had; sizes of 0 or less change neither.
        if (!(size > 0))
            return;
        if (m_face && !FaceGlyph::SetCharSize(m_face, size, 0))
            VYT_THROW("Can't set font size");
        Font::SetSize(size);
    }
    VYT_CATCH
}

} // namespace ZRN
