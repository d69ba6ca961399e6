/*
 * Turns a PDF font dictionary with one-byte character codes into a working font: name, face,
 * encoding, widths, ToUnicode map and an identifier hashed from them. InitializeInternalData runs
 * the stages in a fixed order, since loading the face needs the decoded name, the encoding needs
 * the face and subtype, and the hash needs what was read before it. Afterwards the encoding is the
 * hub: text becomes codes through it for Encode and GetCharWidth, and codes become text in Decode
 * when the ToUnicode map has no answer. The face carries shared state as well, because the charmap
 * selected on it decides whether GetGlyphIndex must look up a character or a byte code.
 */
#include "imaging/FontManagement/PDFSimpleFont.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "common/MD5.h"
#include "imaging/Converter/Pdf/From/Utils.h"
#include "imaging/FontManagement/EncodingTable.h"
#include "imaging/FontManagement/GlyphList.h"
#include "imaging/FontManagement/SymbolFontEncodings.h"
#include "imaging/FontManagement/ToUnicodeMap.h"
#include "imaging/Objects/ResourceHash.h"
#include "imaging/Processor/BaseObjectsProcessor.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Stream.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TYPE1_TABLES_H

#include <initializer_list>
#include <iterator>
#include <map>
#include <set>
#include <string>

namespace ZRN {

namespace {

// Names are matched exactly, so a tagged name such as "ABCDEF+Symbol" isn't found here, although
// SymbolFontEncodings::Find would accept it. The set is built on the first call and shared from
// then on.
const std::set<std::string>& standardFontNames() {
    static const std::set<std::string> names{"Times-Roman",
                                             "Times-Bold",
                                             "Times-Italic",
                                             "Times-BoldItalic",
                                             "Helvetica",
                                             "Helvetica-Bold",
                                             "Helvetica-Oblique",
                                             "Helvetica-BoldOblique",
                                             "Courier",
                                             "Courier-Bold",
                                             "Courier-Oblique",
                                             "Courier-BoldOblique",
                                             "Symbol",
                                             "ZapfDingbats"};
    return names;
}

// A null dictionary gives null too, so callers need to test nothing but the result.
std::shared_ptr<PDF::Stream> streamOf(const std::shared_ptr<PDF::Dictionary>& dictionary, const char* key) {
    return dictionary ? PDF::ObjectCast<PDF::Stream>(dictionary->Get(key, true, false)) : nullptr;
}

} // namespace

// The fields of this class keep their header defaults until InitializeInternalData runs.
PDFSimpleFont::PDFSimpleFont(const std::shared_ptr<PDF::Dictionary>& dictionary) : PDFFont(dictionary) {}

// Defined here and not in the header, where ToUnicodeMap is only declared: the unique_ptr needs
// the complete type to delete it.
PDFSimpleFont::~PDFSimpleFont() = default;

// The constructor is protected, so std::make_shared couldn't reach it; the object is created with
// new inside the class instead.
std::shared_ptr<PDFSimpleFont> PDFSimpleFont::Create(const std::shared_ptr<PDF::Dictionary>& dictionary) {
    VYT_TRY {
        return std::shared_ptr<PDFSimpleFont>(new PDFSimpleFont(dictionary));
    }
    VYT_CATCH
}

// Passing *this from the override gives the processor the concrete type, so overload resolution
// sees a PDFSimpleFont and not its base class.
void PDFSimpleFont::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

// Each dictionary entry is optional, and an absent one leaves its default: first code 0, no
// widths, missing width 0. The name comes before LoadFace, which looks it up among the standard
// fonts, and the identifier comes last, because a font without a name is called after it.
void PDFSimpleFont::InitializeInternalData() {
    VYT_TRY {
        if (auto baseFont = PDF::ObjectCast<PDF::Name>(m_fontDictionary->Get("BaseFont", true, false))) {
            // PDF names may write characters as "#xx" escapes: "Times#2DRoman" has to become
            // "Times-Roman" before it can match a standard name.
            m_name = ConverterFromPDF::Utils::DecodeName(baseFont->GetValue());
            // A subset carries a tag before a plus sign, as in "ABCDEF+Helvetica". A plus sign
            // anywhere in the name counts.
            m_subset = m_name.find('+') != std::string::npos;
        }
        LoadFace();
        if (auto descriptor = PDF::ObjectCast<PDF::Dictionary>(m_fontDictionary->Get("FontDescriptor", true, false))) {
            ParseFontDescriptor(descriptor);
            if (descriptor->Has("MissingWidth", false)) {
                // A value that can't be converted costs the font only its missing width; without
                // this inner handler the exception would leave the encoding and widths unread.
                try {
                    m_missingWidth = ConverterFromPDF::Utils::ConvertToFloat(descriptor->Get("MissingWidth", true, false));
                } catch (const std::exception&) {
                    m_missingWidth = 0;
                }
            }
        }
        ParseInputEncoding(m_fontDictionary->Get("Encoding", true, false));
        if (auto firstChar = PDF::ObjectCast<PDF::Integer>(m_fontDictionary->Get("FirstChar", true, false)))
            m_firstChar = static_cast<uint8_t>(firstChar->GetValue() & 0xFF);
        if (auto widths = PDF::ObjectCast<PDF::Array>(m_fontDictionary->Get("Widths", true, false)))
            ConverterFromPDF::Utils::ConvertToFloatArray(widths, m_widths);

        CommonUtils::MD5 md5;
        if (m_encoding) {
            // The identifier depends on the order of the updates as well as on their content, so
            // moving one of them gives the same font a different identifier.
            const std::string& digest = m_encoding->GetDigest();
            md5.updateAll(digest.data(), digest.size());
        }
        if (!m_name.empty())
            md5.updateAll(m_name.data(), m_name.size());
        if (auto toUnicode = streamOf(m_fontDictionary, "ToUnicode")) {
            // The map's bytes belong in the hash: two fonts that differ only in their ToUnicode
            // maps decode the same codes to different text and must not share an identifier.
            std::vector<uint8_t> bytes;
            m_toUnicodeMap = loadToUnicode(toUnicode, bytes);
            md5.updateAll(bytes.data(), bytes.size());
        }
        if (!m_fontProgram.empty())
            md5.updateAll(m_fontProgram.data(), m_fontProgram.size());
        // Fonts alike in all the above still differ by their metrics and, for
        // Type 3, by the glyphs they draw. (A missing width of 0, the most
        // common, leaves the identifier as it was without one.)
        ResourceHash(md5).Integer(m_firstChar).SizedFloats(m_widths);
        if (m_missingWidth != 0)
            ResourceHash(md5).Float(m_missingWidth);
        if (m_subtype == FontSubtypeType3)
            digestGlyphProcedures(md5);
        const std::string identifier = md5.getHash();
        setResourceID(identifier);
        if (m_name.empty())
            m_name = "FNT_" + identifier;
        setPostScriptName();
    }
    VYT_CATCH
}

// A Type 3 font draws its glyphs with content streams and has no font program to hash, so the
// procedures have to tell such fonts apart. Both `digest` and `hash` feed the same MD5, which
// makes the order of their calls part of the result. Without a FontMatrix an empty list is hashed;
// without CharProcs the work ends after the matrix.
void PDFSimpleFont::digestGlyphProcedures(CommonUtils::MD5& hash) {
    VYT_TRY {
        ResourceHash digest(hash);
        std::vector<float> matrix;
        if (auto fontMatrix = PDF::ObjectCast<PDF::Array>(m_fontDictionary->Get("FontMatrix", true, false)))
            ConverterFromPDF::Utils::ConvertToFloatArray(fontMatrix, matrix);
        digest.SizedFloats(matrix);
        auto procedures = PDF::ObjectCast<PDF::Dictionary>(m_fontDictionary->Get("CharProcs", true, false));
        if (!procedures)
            return;
        for (const auto& entry : procedures->GetEntries()) {
            // The lengths written with the name and before the bytes keep neighbouring values
            // apart: without them the name "a" with the data "bc" would hash like the name "ab"
            // with the data "c".
            digest.SizedText(entry.first);
            // Declared outside the try block so that a failed read leaves it empty: the entry then
            // adds its name and a length of 0, and the remaining procedures are still hashed.
            std::vector<uint8_t> bytes;
            try {
                bytes = decodeStream(PDF::ObjectCast<PDF::Stream>(procedures->Get(entry.first, true, false)));
            } catch (const std::exception& error) {
                LOG_ERROR("Can't read the glyph procedure [%s] of [%s]: %s", entry.first.c_str(), m_name.c_str(),
                          error.what());
            }
            digest.Integer(static_cast<int32_t>(bytes.size()));
            hash.updateAll(bytes.data(), bytes.size());
        }
    }
    VYT_CATCH
}

// Clears the face flags first, so that each way out without a program leaves the font faceless.
// The subtype decides which descriptor entry may hold the program; a missing Subtype ends the
// search at once, and an unknown one leaves m_subtype as it was.
void PDFSimpleFont::LoadFace() {
    VYT_TRY {
        m_canBeEmbedded = false;
        m_hasFace = false;
        auto subtype = PDF::ObjectCast<PDF::Name>(m_fontDictionary->Get("Subtype", true, false));
        auto descriptor = PDF::ObjectCast<PDF::Dictionary>(m_fontDictionary->Get("FontDescriptor", true, false));
        if (!subtype)
            return;
        const std::string& kind = subtype->GetValue();
        if (kind == "TrueType")
            m_subtype = FontSubtypeTrueType;
        else if (kind == "Type1" || kind == "MMType1")
            m_subtype = FontSubtypeType1;
        else if (kind == "Type3")
            m_subtype = FontSubtypeType3;

        std::shared_ptr<PDF::Stream> program;
        if (descriptor && m_subtype == FontSubtypeTrueType) {
            // FontFile2 is the descriptor entry for TrueType programs; the other two entries
            // aren't consulted for this subtype.
            program = streamOf(descriptor, "FontFile2");
        } else if (descriptor && m_subtype == FontSubtypeType1) {
            // FontFile3 takes precedence over FontFile and is accepted only as Type1C. With
            // another format `program` stays null, and the font goes on to the check by name.
            if (auto compact = streamOf(descriptor, "FontFile3")) {
                auto format = PDF::ObjectCast<PDF::Name>(compact->Get("Subtype", true, false));
                if (format && format->GetValue() == "Type1C")
                    program = compact;
            } else {
                program = streamOf(descriptor, "FontFile");
            }
        }
        if (program) {
            // An embedded program wins over the name: a font called Helvetica that brings its own
            // program never reaches the standard font check.
            loadProgram(program);
            return;
        }
        LOG_TRACE("Check for standard font [%s]", m_name.c_str());
        if (standardFontNames().count(m_name)) {
            // Decided by the name alone, with no program loaded: "Helvetica" gets the flag,
            // "Arial" doesn't.
            m_canBeEmbedded = true;
            LOG_TRACE("Found as standard");
        }
    }
    VYT_CATCH
}

// Accepts the forms Encoding can take: absent, a name, or a dictionary with an optional base and
// differences. LoadFace must have run, because the default encoding depends on the face and
// subtype. The charmap is selected only after m_encoding is set, since selectCharmap may add the
// face's own name-to-character pairs to it.
void PDFSimpleFont::ParseInputEncoding(const std::shared_ptr<PDF::Object>& encoding) {
    VYT_TRY {
        if (!encoding) {
            m_encoding = defaultEncoding();
        } else if (auto name = PDF::ObjectCast<PDF::Name>(encoding)) {
            m_encoding = EncodingTable::Create(name->GetValue());
        } else if (auto dictionary = PDF::ObjectCast<PDF::Dictionary>(encoding)) {
            // Differences without a BaseEncoding change the font's default
            // encoding (a program's own, for one).
            std::shared_ptr<EncodingTable> table;
            if (auto base = PDF::ObjectCast<PDF::Name>(dictionary->Get("BaseEncoding", true, false))) {
                LOG_TRACE("Base encoding [%s]", base->GetValue().c_str());
                table = EncodingTable::Create(base->GetValue());
            } else {
                table = defaultEncoding();
            }
            auto differences = PDF::ObjectCast<PDF::Array>(dictionary->Get("Differences", true, false));
            // Differences over a table that doesn't exist have nowhere to go.
            if (differences && !differences->IsEmpty()) {
                if (table)
                    ApplyDifferences(*table, differences);
            } else {
                LOG_TRACE("Null or empty Differences entry");
            }
            // This may be null, when the base named has no table. Encode then gives no bytes and
            // GetCharWidth gives 0.
            m_encoding = table;
        } else {
            // An object of any other type leaves m_encoding as it was, and the steps below cope
            // with a null one.
            LOG_TRACE("Strange encoding entry");
        }
        selectCharmap();
        // Differences of ZapfDingbats name its glyphs as the font does,
        // by names the glyph list leaves out.
        if (m_encoding && SymbolFontEncodings::IsDingbats(m_name))
            m_encoding->AddDingbatUnicodes();
    }
    VYT_CATCH
}

// Tries the program's charmap, then the standard symbol tables by font name. For TrueType, names
// that neither the glyph list nor the dingbat table knows are dropped, and the Windows names fill
// the gaps: map insertion keeps existing keys, so a code the program named keeps its name. The
// Windows names are added only if some name survived; otherwise the result would hide the symbol
// tables. In the table's name the tag is cut off, "ABCDEF+Symbol" giving "SymbolEncoding"; without
// a plus sign npos + 1 wraps to 0 and the whole name stays.
std::shared_ptr<EncodingTable> PDFSimpleFont::ownEncoding() {
    VYT_TRY {
        std::map<uint8_t, std::string> names;
        if (m_face && m_subtype == FontSubtypeType1)
            names = programEncoding({FT_ENCODING_ADOBE_CUSTOM, FT_ENCODING_ADOBE_EXPERT, FT_ENCODING_ADOBE_LATIN_1}, 0);
        else if (m_face && m_subtype == FontSubtypeTrueType && !hasCharmap(FT_ENCODING_UNICODE))
            names = programEncoding({FT_ENCODING_MS_SYMBOL}, 0xF000);
        if (m_subtype == FontSubtypeTrueType) {
            // Subset programs may name their glyphs by number only: such
            // names tell nothing, and the codes keep the standard meaning.
            for (auto it = names.begin(); it != names.end();)
                it = GlyphList::GlyphNameToUnicode(it->second).isEmpty() && !SymbolFontEncodings::DingbatUnicode(it->second)
                         ? names.erase(it)
                         : std::next(it);
            // Codes the program gives no glyph (or no telling name) keep
            // their Windows meaning, as readers take them.
            if (!names.empty())
                if (std::shared_ptr<EncodingTable> windows = EncodingTable::Create("WinAnsiEncoding"))
                    names.insert(windows->GetBaseEncoding().begin(), windows->GetBaseEncoding().end());
        }
        if (!names.empty())
            return EncodingTable::CreateFromGlyphNames("BuiltInEncoding", names);
        // The standard symbol fonts: their encoding is their own, whether
        // the program is embedded without one of its own or not at all.
        if (const std::map<uint8_t, std::string>* standard = SymbolFontEncodings::Find(m_name))
            return EncodingTable::CreateFromGlyphNames(m_name.substr(m_name.find('+') + 1) + "Encoding", *standard);
        return nullptr;
    }
    VYT_CATCH
}

// The fallback asks for a face as well as the subtype: a TrueType font that isn't embedded gets
// StandardEncoding, not the Windows one.
std::shared_ptr<EncodingTable> PDFSimpleFont::defaultEncoding() {
    VYT_TRY {
        if (std::shared_ptr<EncodingTable> own = ownEncoding())
            return own;
        // An embedded TrueType program's codes are those of Windows: the
        // meaning readers give them when the dictionary names none.
        return EncodingTable::Create(m_face && m_subtype == FontSubtypeTrueType ? "WinAnsiEncoding"
                                                                                : "StandardEncoding");
    }
    VYT_CATCH
}

// Gives false without a face, because the loop condition tests m_face before reading the charmap
// count.
bool PDFSimpleFont::hasCharmap(int encoding) const {
    for (FT_Int i = 0; m_face && i < m_face->num_charmaps; ++i)
        if (m_face->charmaps[i]->encoding == static_cast<FT_Encoding>(encoding))
            return true;
    return false;
}

// Asks the face for a glyph index per code and then for that glyph's name, which needs the charmap
// switched for the duration. Codes without a glyph or a usable name are left out of the map, so
// callers can fill them from elsewhere.
std::map<uint8_t, std::string> PDFSimpleFont::programEncoding(std::initializer_list<int> encodings,
                                                              uint32_t symbolBase) {
    std::map<uint8_t, std::string> names;
    if (!m_face || !FT_HAS_GLYPH_NAMES(m_face))
        return names;
    FT_CharMap chosen = nullptr;
    // The list is in order of preference: an earlier encoding wins even if the face lists its
    // charmap after that of a later one.
    for (int encoding : encodings) {
        for (FT_Int i = 0; !chosen && i < m_face->num_charmaps; ++i)
            if (m_face->charmaps[i]->encoding == static_cast<FT_Encoding>(encoding))
                chosen = m_face->charmaps[i];
        if (chosen)
            break;
    }
    // The charmap in force is given back afterwards: reading the encoding
    // changes nothing of the face.
    FT_CharMap previous = m_face->charmap;
    // A charmap that can't be set leaves the previous one in force, so this return has nothing to
    // restore.
    if (!chosen || FT_Set_Charmap(m_face, chosen) != 0)
        return names;
    char glyphName[256];
    for (uint32_t code = 0; code < 256; ++code) {
        // A symbol charmap lists its codes from U+F000 on, or from 0.
        FT_UInt index = symbolBase ? FT_Get_Char_Index(m_face, symbolBase + code) : 0;
        // With a base of 0xF000, code 0x41 is looked up at 0xF041 and, if nothing is there, at
        // 0x41. With a base of 0 only 0x41 is tried.
        if (!index)
            index = FT_Get_Char_Index(m_face, code);
        // Index 0 is FreeType's answer for a character the charmap doesn't have, so it must not be
        // read as a real glyph.
        if (!index || FT_Get_Glyph_Name(m_face, index, glyphName, sizeof glyphName) != 0)
            continue;
        glyphName[sizeof glyphName - 1] = '\0';
        if (glyphName[0] && std::string(glyphName) != ".notdef")
            names.emplace(static_cast<uint8_t>(code), glyphName);
    }
    if (previous)
        FT_Set_Charmap(m_face, previous);
    return names;
}

// Selects the charmap GetGlyphIndex will use and records what kind of code it takes. With a
// Unicode charmap it also walks the face's characters, so that the encoding learns which character
// each glyph name stands for in this very font.
void PDFSimpleFont::selectCharmap() {
    if (!m_face)
        return;
    // Collected over all charmaps before choosing, so the choice doesn't depend on the order in
    // which the face lists them.
    bool custom = false, standard = false, unicode = false;
    for (FT_Int i = 0; i < m_face->num_charmaps; ++i) {
        switch (m_face->charmaps[i]->encoding) {
        case FT_ENCODING_ADOBE_CUSTOM:
            custom = true;
            LOG_TRACE("Font [%s] has ADBC charmap", m_name.c_str());
            break;
        case FT_ENCODING_ADOBE_STANDARD:
            standard = true;
            LOG_TRACE("Font [%s] has ADOB charmap", m_name.c_str());
            break;
        case FT_ENCODING_UNICODE:
            unicode = true;
            LOG_TRACE("Font [%s] has Unicode charmap", m_name.c_str());
            break;
        default: break;
        }
    }
    // A face with both an Adobe custom and a Unicode charmap gets the custom one, and
    // GetGlyphIndex must then go through the encoding.
    FT_Encoding chosen = custom ? FT_ENCODING_ADOBE_CUSTOM
                                : standard ? FT_ENCODING_ADOBE_STANDARD : unicode ? FT_ENCODING_UNICODE : FT_ENCODING_NONE;
    // A face with none of the three, such as one with only a symbol charmap, keeps the charmap it
    // has, and m_codeCharmap keeps its value.
    if (chosen == FT_ENCODING_NONE || FT_Select_Charmap(m_face, chosen) != 0)
        return;
    m_codeCharmap = chosen != FT_ENCODING_UNICODE;
    // An Adobe charmap's codes are bytes, not characters: the glyph names
    // then decode through the glyph list alone.
    if (m_codeCharmap || !m_encoding || !FT_Has_PS_Glyph_Names(m_face))
        return;
    std::map<std::string, char16_t> glyphUnicodes;
    FT_UInt index = 0;
    char glyphName[255];
    // The index ends the walk, not the code: FreeType sets it to 0 when no character is left.
    for (FT_ULong code = FT_Get_First_Char(m_face, &index); index != 0; code = FT_Get_Next_Char(m_face, code, &index)) {
        if (FT_Get_Glyph_Name(m_face, index, glyphName, sizeof glyphName) != 0 || !glyphName[0])
            continue;
        glyphUnicodes[glyphName] = static_cast<char16_t>(code);
    }
    // An empty collection isn't handed over, so the encoding keeps the meanings it already has.
    if (!glyphUnicodes.empty())
        m_encoding->SetGlyphUnicodes(glyphUnicodes);
}

// A number sets the current code and each name after it takes the next one: [65 /alpha /beta 97
// /gamma] puts alpha at 65, beta at 66 and gamma at 97. Names before the first number start at 0,
// and elements of other types are passed over without moving the code.
void PDFSimpleFont::ApplyDifferences(EncodingTable& table, const std::shared_ptr<PDF::Array>& differences) {
    VYT_TRY {
        if (!differences)
            return;
        uint8_t code = 0;
        for (int i = 0; i < differences->GetSize(); ++i) {
            std::shared_ptr<PDF::Object> element = differences->Get(i, true);
            if (auto number = PDF::ObjectCast<PDF::Integer>(element)) {
                // Only the low byte counts, so 321 is taken as 65.
                code = static_cast<uint8_t>(number->GetValue() & 0xFF);
            } else if (auto name = PDF::ObjectCast<PDF::Name>(element)) {
                // Glyph names are looked up as written, so "#xx" escapes go.
                table.SetDifference(code, ConverterFromPDF::Utils::DecodeName(name->GetValue()));
                // After 255 the code wraps to 0.
                code = static_cast<uint8_t>(code + 1);
            }
        }
    }
    VYT_CATCH
}

// The choice between map and encoding is made per byte, so one string can mix both sources.
// Without either the text is empty.
icu::UnicodeString PDFSimpleFont::Decode(const std::vector<uint8_t>& bytes) {
    VYT_TRY {
        if (m_toUnicodeMap) {
            // A ToUnicode map may cover some codes only (producers write
            // what they know): the others read through the encoding.
            icu::UnicodeString text;
            // AppendUnicode reports whether the map covers the code. If it doesn't and there is no
            // encoding, the code adds nothing to the text.
            for (uint8_t code : bytes)
                if (!m_toUnicodeMap->AppendUnicode(code, text) && m_encoding)
                    m_encoding->AppendDecoded(code, text);
            return text;
        }
        if (m_encoding)
            return m_encoding->Decode(bytes);
        return icu::UnicodeString();
    }
    VYT_CATCH
}

// The output is cleared before anything else, so without an encoding the caller gets no bytes
// instead of those of an earlier call.
void PDFSimpleFont::Encode(const icu::UnicodeString& text, std::vector<uint8_t>& bytes) {
    VYT_TRY {
        bytes.clear();
        if (!m_encoding)
            return;
        m_encoding->Encode(text, bytes);
        for (size_t i = 0; i < bytes.size(); ++i) {
            // A zero byte marks a unit without a code. The byte's index also finds the character
            // in the text, because the encoding writes one byte per unit.
            if (bytes[i] == 0)
                LOG_ERROR("Can't obtain glyph of %x from [%s]", static_cast<unsigned>(text.charAt(static_cast<int32_t>(i))),
                          m_name.c_str());
        }
    }
    VYT_CATCH
}

// Widths count thousandths of the font size. With a first code of 32, code 65 reads entry 33; a
// width of 722 there at size 12 gives 722 * 12 / 1000 = 8.664. Codes before the first or past the
// end of the list take the missing width, scaled the same way.
float PDFSimpleFont::GetCharWidth(char16_t ch) {
    VYT_TRY {
        if (!m_encoding)
            return 0;
        const size_t code = m_encoding->EncodeChar(ch);
        if (code >= m_firstChar && code < m_firstChar + m_widths.size())
            return m_widths[code - m_firstChar] * m_size / 1000.0f;
        return m_missingWidth * m_size / 1000.0f;
    }
    VYT_CATCH
}

// Relies on the charmap selectCharmap left in force on the face. With an Adobe charmap but no
// encoding, a character below 256 serves as its own code and a higher one becomes code 0.
int32_t PDFSimpleFont::GetGlyphIndex(char16_t ch) {
    VYT_TRY {
        if (!m_face)
            return 0;
        FT_ULong code = ch;
        if (m_codeCharmap)
            code = m_encoding ? m_encoding->EncodeChar(ch) : (ch < 256 ? ch : 0);
        return static_cast<int32_t>(FT_Get_Char_Index(m_face, code));
    }
    VYT_CATCH
}

} // namespace ZRN
