/*
 * Builds the object tree of a font with two-byte codes from the leaves up and registers its root
 * with the document. The descriptor and widths hang on a CIDFont dictionary, which sits in an
 * array under the Type0 dictionary, next to the ToUnicode stream. Under Identity-H a code is the
 * CID itself, so the widths and the ToUnicode map must use the same numbers as the text; both take
 * them from glyphsByCode. Measuring widths sets the font's size to 1000 and leaves it there, after
 * the descriptor has been created.
 */
#include "imaging/Converter/Pdf/ToNew/Fonts/SystemCompositeFontsConverter.h"

#include "common/Exception.h"
#include "imaging/Converter/Pdf/ToNew/Context.h"
#include "imaging/Converter/Pdf/ToNew/Fonts/FontDescriptorWriter.h"
#include "imaging/Converter/Pdf/ToNew/Utils.h"
#include "imaging/FontManagement/SystemCompositeFont.h"
#include "imaging/FontManagement/ToUnicodeMap.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/CharString.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/CrossReferenceTable.h"
#include "pdf/Document/Document.h"
#include "pdf/Document/Font.h"
#include "pdf/Filters/Filter.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <cmath>
#include <map>

namespace ZRN {
namespace ConverterToPDFNew {

namespace {

// Makes the object indirect; callers put the returned reference in the parent dictionary instead
// of the object itself.
std::shared_ptr<PDF::Reference> addObject(Context* context, const std::shared_ptr<PDF::Object>& object) {
    return context->document->GetCrossReferenceTable()->AddObject(object);
}

// The used glyphs by the code text writing gives them, in ascending code
// order: for a CID-keyed CFF program codes are CIDs, which need not follow
// glyph order.
std::map<uint16_t, std::pair<uint16_t, icu::UnicodeString>> glyphsByCode(SystemCompositeFont& font) {
    std::map<uint16_t, std::pair<uint16_t, icu::UnicodeString>> glyphs;
    // The source map goes from glyph index to text, the result from code to both. emplace keeps
    // the first entry for a code, so a second glyph with the same code would be dropped and not
    // written twice in the widths.
    for (const auto& entry : font.GetGlyphMap())
        glyphs.emplace(font.GetGlyphCode(entry.first), std::make_pair(entry.first, entry.second));
    return glyphs;
}

int32_t roundHalfAwayFromZero(double value) {
    return static_cast<int32_t>(value < 0 ? value - 0.5 : value + 0.5);
}

} // namespace

void SystemCompositeFontsConverter::Convert(SystemCompositeFont& font) {
    VYT_TRY {
        std::shared_ptr<PDF::Dictionary> dictionary = createType0FontDictionary(font);
        PDF::FontType kind;
        switch (font.GetSubtype()) {
        // The registered kind is that of the descendant CIDFont, although the dictionary behind
        // the reference has the subtype Type0.
        case FontSubtypeCIDType1:
            kind = PDF::FontType::CIDFontType0;
            break;
        case FontSubtypeCIDTrueType:
            kind = PDF::FontType::CIDFontType2;
            break;
        // createType0FontDictionary adds DescendantFonts for the two subtypes above only, so this
        // throw keeps a Type0 font without a descendant from being registered.
        default:
            VYT_THROW("Invalid system composite font [%s] PDF type %i", font.GetName().c_str(),
                      int(font.GetSubtype()));
        }
        std::shared_ptr<PDF::Reference> reference = addObject(m_context, dictionary);
        PDF::Document* document = m_context->document.get();
        document->AddFont(PDF::Font::Create(document, kind, font.GetName(), font.GetGlobalResourceID(), reference));
    }
    VYT_CATCH
}

std::shared_ptr<PDF::Dictionary> SystemCompositeFontsConverter::createType0FontDictionary(SystemCompositeFont& font) {
    VYT_TRY {
        std::shared_ptr<PDF::Dictionary> dictionary = PDF::Dictionary::Create();
        dictionary->Set("Type", PDF::Name::Create("Font"));
        dictionary->Set("Subtype", PDF::Name::Create("Type0"));
        dictionary->Set("BaseFont", PDF::Name::Create(Utils::encodeName(font.GetName())));
        dictionary->Set("Encoding", PDF::Name::Create("Identity-H"));
        std::shared_ptr<PDF::Dictionary> descendant;
        if (font.GetSubtype() == FontSubtypeCIDType1)
            descendant = createCIDType0FontDictionary(font);
        else if (font.GetSubtype() == FontSubtypeCIDTrueType)
            descendant = createCIDType2FontDictionary(font);
        if (descendant) {
            // A Type0 font has exactly one descendant, so the array holds a single reference.
            std::shared_ptr<PDF::Array> descendants = PDF::Array::Create();
            descendants->Add(addObject(m_context, descendant));
            dictionary->Set("DescendantFonts", addObject(m_context, descendants));
        }
        dictionary->Set("ToUnicode", addObject(m_context, createToUnicodeStream(font)));
        return dictionary;
    }
    VYT_CATCH
}

// No CIDToGIDMap is set here: that entry belongs to CIDFontType2 only, and a CFF program finds the
// glyph for a CID by itself.
std::shared_ptr<PDF::Dictionary> SystemCompositeFontsConverter::createCIDType0FontDictionary(SystemCompositeFont& font) {
    VYT_TRY {
        return createCIDFontDictionary(font, "CIDFontType0");
    }
    VYT_CATCH
}

// The Identity map makes the CID the glyph index, so code 0x0024 shows glyph 36 of the TrueType
// program.
std::shared_ptr<PDF::Dictionary> SystemCompositeFontsConverter::createCIDType2FontDictionary(SystemCompositeFont& font) {
    VYT_TRY {
        std::shared_ptr<PDF::Dictionary> dictionary = createCIDFontDictionary(font, "CIDFontType2");
        dictionary->Set("CIDToGIDMap", PDF::Name::Create("Identity"));
        return dictionary;
    }
    VYT_CATCH
}

// No DW entry is written, so a reader gives any CID missing from W the default width of 1000. W
// therefore has to cover each glyph the texts use, which it does by walking the font's glyph map.
std::shared_ptr<PDF::Dictionary> SystemCompositeFontsConverter::createCIDFontDictionary(SystemCompositeFont& font,
                                                                                        const char* subtype) {
    VYT_TRY {
        std::shared_ptr<PDF::Dictionary> dictionary = PDF::Dictionary::Create();
        dictionary->Set("Type", PDF::Name::Create("Font"));
        dictionary->Set("Subtype", PDF::Name::Create(subtype));
        dictionary->Set("BaseFont", PDF::Name::Create(Utils::encodeName(font.GetName())));
        std::shared_ptr<PDF::Dictionary> systemInfo = PDF::Dictionary::Create();
        systemInfo->Set("Registry", PDF::CharString::Create("Adobe"));
        systemInfo->Set("Ordering", PDF::CharString::Create("Identity"));
        systemInfo->Set("Supplement", PDF::Integer::Create(0));
        dictionary->Set("CIDSystemInfo", systemInfo);
        dictionary->Set("FontDescriptor", addObject(m_context, createFontDescriptor(font)));
        dictionary->Set("W", addObject(m_context, createWidthsArray(font)));
        return dictionary;
    }
    VYT_CATCH
}

// Advances are read in font units and scaled by the em size, not by the size set on the font: with
// 2048 units per em an advance of 1139 gives 556.15 and is written as 556. Without a face, or with
// an em size of 0, the scale is 0 and each width is written as 0.
std::shared_ptr<PDF::Array> SystemCompositeFontsConverter::createWidthsArray(SystemCompositeFont& font) {
    VYT_TRY {
        std::shared_ptr<PDF::Array> widths = PDF::Array::Create();
        font.SetSize(1000);
        font.LoadFace();
        FT_Face face = font.GetFace();
        const double scale = face && face->units_per_EM > 0 ? 1000.0 / face->units_per_EM : 0;
        // Each glyph's own advance, in glyph space: a glyph may stand for a
        // text whose first unit shows another glyph (a surrogate pair).
        for (const auto& entry : glyphsByCode(font)) {
            FT_Fixed advance = 0;
            // FT_LOAD_NO_SCALE makes FreeType return plain font units, which the scale above
            // expects. A non-zero result means failure, and the width then falls back to 0 instead
            // of ending the export.
            if (face && FT_Get_Advance(face, entry.second.first, FT_LOAD_NO_SCALE, &advance) != 0)
                advance = 0;
            // Each code gets its own one-element array, the "c [w]" form of W: code 36 with width
            // 667 is written as 36 [667]. Neighbouring codes are not merged into one run.
            std::shared_ptr<PDF::Array> width = PDF::Array::Create();
            width->Add(PDF::Integer::Create(roundHalfAwayFromZero(advance * scale)));
            widths->Add(PDF::Integer::Create(entry.first));
            widths->Add(width);
        }
        return widths;
    }
    VYT_CATCH
}

// A code maps to the glyph's whole text, not to a single character, so a glyph that stands for
// several UTF-16 units can still be searched and copied as all of them.
std::shared_ptr<PDF::Stream> SystemCompositeFontsConverter::createToUnicodeStream(SystemCompositeFont& font) {
    VYT_TRY {
        std::shared_ptr<PDF::Stream> stream = PDF::Stream::Create();
        ToUnicodeMap map("Adobe-Identity-UCS", "Adobe", "UCS", 0);
        for (const auto& entry : glyphsByCode(font))
            map.AddMapping(entry.first, entry.second.second);
        std::shared_ptr<PDF::MemoryDataSource> data = PDF::MemoryDataSource::Create();
        map.Write(data->GetOutputStream());
        data->AddFilter(PDF::Filter::Create(PDF::FilterType::FlateDecode, false));
        stream->SetDataSource(data);
        return stream;
    }
    VYT_CATCH
}

std::shared_ptr<PDF::Dictionary> SystemCompositeFontsConverter::createFontDescriptor(SystemCompositeFont& font) {
    VYT_TRY {
        return FontDescriptorWriter(m_context, FontDescriptorWriter::Messages::Composite).createFontDescriptor(font);
    }
    VYT_CATCH
}

} // namespace ConverterToPDFNew
} // namespace ZRN
