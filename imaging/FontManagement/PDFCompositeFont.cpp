/*
 * Reads a composite PDF font from its dictionary and converts between its string codes, Unicode
 * text and character widths. InitializeInternalData has to run first: it calls LoadFace for the
 * descendant font's program, widths and character collection, then picks the maps that lead from
 * codes to text, and hashes what it read into the resource ID. Decode goes from code to text
 * directly through ToUnicode, or else from code to CID to text. Encode and GetCharWidth look
 * characters up among the codes Decode has learned, so text has to be decoded before it can be
 * written back or measured.
 */
#include "imaging/FontManagement/PDFCompositeFont.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "common/MD5.h"
#include "imaging/Converter/Pdf/From/Utils.h"
#include "imaging/FontManagement/CMap.h"
#include "imaging/FontManagement/CMapCache.h"
#include "imaging/FontManagement/ToUnicodeMap.h"
#include "imaging/Objects/ResourceHash.h"
#include "imaging/Processor/BaseObjectsProcessor.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/CharString.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Real.h"
#include "pdf/BaseTypes/Stream.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_CID_H

#include <exception>
#include <fstream>
#include <sstream>

namespace ZRN {

namespace {

// A null dictionary gives null, so the result of one lookup can be passed straight into the next.
std::shared_ptr<PDF::Dictionary> dictionaryOf(const std::shared_ptr<PDF::Dictionary>& dictionary, const char* key) {
    return dictionary ? PDF::ObjectCast<PDF::Dictionary>(dictionary->Get(key, true, false)) : nullptr;
}

std::shared_ptr<PDF::Stream> streamOf(const std::shared_ptr<PDF::Dictionary>& dictionary, const char* key) {
    return dictionary ? PDF::ObjectCast<PDF::Stream>(dictionary->Get(key, true, false)) : nullptr;
}

} // namespace

PDFCompositeFont::PDFCompositeFont(const std::shared_ptr<PDF::Dictionary>& dictionary) : PDFFont(dictionary) {}

PDFCompositeFont::~PDFCompositeFont() = default;

// Null is refused here because InitializeInternalData and LoadFace use the dictionary without
// testing it.
std::shared_ptr<PDFCompositeFont> PDFCompositeFont::Create(const std::shared_ptr<PDF::Dictionary>& dictionary) {
    VYT_TRY {
        if (!dictionary)
            VYT_THROW("Null pdf font dictionary");
        return std::shared_ptr<PDFCompositeFont>(new PDFCompositeFont(dictionary));
    }
    VYT_CATCH
}

void PDFCompositeFont::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

bool PDFCompositeFont::IsComposite() { return true; }

// The order matters. The name is read first because later error messages show it, and LoadFace
// runs before the maps are chosen because the choice needs the subtype, registry and ordering it
// sets. ToUnicode is preferred, then the collection's map, then the map made from the font
// program.
void PDFCompositeFont::InitializeInternalData() {
    VYT_TRY {
        CommonUtils::MD5 md5;
        if (auto baseFont = PDF::ObjectCast<PDF::Name>(m_fontDictionary->Get("BaseFont", true, false))) {
            m_name = ConverterFromPDF::Utils::DecodeName(baseFont->GetValue());
            // A plus sign anywhere in the name marks a subset, as in "ABCDEF+Name".
            m_subset = m_name.find('+') != std::string::npos;
        }
        LoadFace();
        if (!m_name.empty())
            md5.updateAll(m_name.data(), m_name.size());
        if (!m_fontProgram.empty())
            md5.updateAll(m_fontProgram.data(), m_fontProgram.size());

        if (auto toUnicode = streamOf(m_fontDictionary, "ToUnicode")) {
            std::vector<uint8_t> bytes;
            m_toUnicodeMap = loadToUnicode(toUnicode, bytes);
            // Keeps apart fonts that share name and program but read their codes as different
            // text.
            md5.updateAll(bytes.data(), bytes.size());
        } else {
            LOG_TRACE("CIDFontType0 has no ToUnicode");
        }

        std::shared_ptr<PDF::Object> encoding = m_fontDictionary->Get("Encoding", true, false);
        if (auto stream = PDF::ObjectCast<PDF::Stream>(encoding)) {
            // Made before the try block because useCMapOf and Load both fill it. When either
            // throws, the object stays; if it has no code space ranges by then, splitCodes and
            // cidOf treat codes as two bytes that are the CID itself.
            m_encodingCMap = CMap::Create();
            try {
                std::vector<uint8_t> bytes = decodeStream(stream);
                md5.updateAll(bytes.data(), bytes.size());
                // A base CMap can be given in two ways: by the stream's UseCMap entry, handled
                // here first, or by a name inside the CMap text, which Load resolves through the
                // callback.
                useCMapOf(*stream, md5);
                std::istringstream text(std::string(bytes.begin(), bytes.end()));
                m_encodingCMap->Load(text, [](const std::string& base) { return CMapCache::GetCMap(base); });
            } catch (const std::exception& error) {
                LOG_ERROR("Can't read the CMap of [%s]: %s", m_name.c_str(), error.what());
            }
        } else if (auto name = PDF::ObjectCast<PDF::Name>(encoding)) {
            const std::string& cmapName = name->GetValue();
            try {
                // A failure leaves the pointer as it was and is only logged; splitCodes and cidOf
                // can work without a CMap.
                m_encodingCMap = CMapCache::GetCMap(cmapName);
            } catch (const std::exception& error) {
                LOG_ERROR("Can't read the CMap [%s] of [%s]: %s", cmapName.c_str(), m_name.c_str(), error.what());
            }
            LOG_TRACE("Encoding [%s] [%p] %i [%p]", cmapName.c_str(), static_cast<void*>(m_encodingCMap.get()),
                      m_subtype, static_cast<void*>(m_face));
            // Hashed even when the CMap could not be read, so fonts with different encoding names
            // still differ.
            md5.updateAll(cmapName.data(), cmapName.size());
        }
        // CIDs of a named collection read through its Unicode map, whether
        // the CMap is named or embedded.
        if (m_encodingCMap && !m_registry.empty() && !m_ordering.empty())
            m_cidToUnicodeMap = collectionMap(m_registry, m_ordering);
        // Else the glyphs of an embedded program say which characters they
        // are, through the program's Unicode cmap.
        if (m_encodingCMap && !m_toUnicodeMap && !m_cidToUnicodeMap)
            m_cidToUnicodeMap = programMap();
        // Fonts alike in all the above still differ by their widths.
        ResourceHash digest(md5);
        digest.Float(m_defaultWidth).Integer(static_cast<int32_t>(m_widthRanges.size()));
        for (const auto& range : m_widthRanges)
            digest.Integer(range.first.first).Integer(range.first.second).Float(range.second);
        digest.Integer(static_cast<int32_t>(m_widthArrays.size()));
        for (const auto& list : m_widthArrays)
            digest.Integer(list.first).SizedFloats(list.second);
        setPostScriptName();
        setResourceID(md5.getHash());
    }
    VYT_CATCH
}

// m_encodingCMap must exist already. An exception from here ends in the caller's handler before
// the stream's own text is loaded. Without a UseCMap entry nothing happens.
void PDFCompositeFont::useCMapOf(const PDF::Stream& stream, CommonUtils::MD5& md5) {
    VYT_TRY {
        // An embedded CMap may be built on a named one or on another stream
        // (whose own UseCMap entry is not followed: a chain of streams could
        // lead back to itself).
        std::shared_ptr<PDF::Object> base = stream.Get("UseCMap", true, false);
        if (auto name = PDF::ObjectCast<PDF::Name>(base)) {
            // The same CMap stream over another base maps codes differently, so the base counts in
            // the hash too.
            md5.updateAll(name->GetValue().data(), name->GetValue().size());
            m_encodingCMap->UseCMap(CMapCache::GetCMap(name->GetValue()));
        } else if (auto baseStream = PDF::ObjectCast<PDF::Stream>(base)) {
            std::vector<uint8_t> bytes = decodeStream(baseStream);
            md5.updateAll(bytes.data(), bytes.size());
            std::istringstream text(std::string(bytes.begin(), bytes.end()));
            std::shared_ptr<CMap> cmap = CMap::Create();
            // A base named inside this stream's text is still followed, through the cache.
            cmap->Load(text, [](const std::string& named) { return CMapCache::GetCMap(named); });
            m_encodingCMap->UseCMap(cmap);
        }
    }
    VYT_CATCH
}

// Turns the program's Unicode cmap around, from character to glyph into glyph to character, then
// finds the CID that shows each glyph. Gives null without a face, for other subtypes, and when the
// program has no Unicode cmap or an empty one.
std::shared_ptr<ToUnicodeMap> PDFCompositeFont::programMap() {
    VYT_TRY {
        if (!m_face || (m_subtype != FontSubtypeCIDTrueType && m_subtype != FontSubtypeCIDType1))
            return nullptr;
        // The charmap in force is given back afterwards.
        FT_CharMap previous = m_face->charmap;
        if (FT_Select_Charmap(m_face, FT_ENCODING_UNICODE) != 0)
            return nullptr;
        // The lowest character of each glyph (a glyph drawn for several,
        // such as the space and the no-break space, reads as the first).
        std::map<FT_UInt, char32_t> glyphCharacters;
        FT_UInt glyph = 0;
        for (FT_ULong code = FT_Get_First_Char(m_face, &glyph); glyph != 0; code = FT_Get_Next_Char(m_face, code, &glyph))
            glyphCharacters.emplace(glyph, static_cast<char32_t>(code));
        if (previous)
            FT_Set_Charmap(m_face, previous);
        if (glyphCharacters.empty())
            return nullptr;
        auto map = std::make_shared<ToUnicodeMap>();
        auto add = [&](uint32_t cid, FT_UInt gid) {
            // A glyph that no character leads to leaves its CID without text.
            auto found = glyphCharacters.find(gid);
            if (found != glyphCharacters.end())
                map->AddMapping(cid, icu::UnicodeString(static_cast<UChar32>(found->second)));
        };
        if (m_subtype == FontSubtypeCIDType1) {
            // A CID-keyed CFF program names each glyph's CID in its charset;
            // in any other the CIDs are the glyph indexes.
            for (const auto& entry : glyphCharacters) {
                FT_UInt cid = entry.first;
                // Fails for a program that is not CID-keyed; the glyph index then serves as the
                // CID, whatever the call left in the variable.
                if (FT_Get_CID_From_Glyph_Index(m_face, entry.first, &cid) != 0)
                    cid = entry.first;
                // CIDs are looked up as 16-bit values, so a larger one could not be asked for.
                if (cid <= 0xFFFF)
                    add(cid, entry.first);
            }
        } else if (m_cidToGID.empty()) {
            // Without a CIDToGIDMap stream the CID is the glyph index, so one number serves as
            // both.
            for (const auto& entry : glyphCharacters)
                if (entry.first <= 0xFFFF)
                    add(entry.first, entry.first);
        } else {
            // Each CID has two bytes, high byte first: CID 3 is at bytes 6 and 7, and 01 2C there
            // means glyph 300. An odd byte at the end is left out.
            for (size_t cid = 0; 2 * cid + 1 < m_cidToGID.size() && cid <= 0xFFFF; ++cid)
                add(static_cast<uint32_t>(cid), (FT_UInt(m_cidToGID[2 * cid]) << 8) | m_cidToGID[2 * cid + 1]);
        }
        return map;
    }
    VYT_CATCH
}

// The registry "Adobe" with the ordering "Japan1" asks for the file "Adobe-Japan1-UCS2". Null when
// no path is found. Fonts of one collection share the map returned, so it must not be changed for
// one of them.
std::shared_ptr<ToUnicodeMap> PDFCompositeFont::collectionMap(const std::string& registry,
                                                              const std::string& ordering) {
    VYT_TRY {
        // Keyed by path: the tables folder may change between documents.
        static std::map<std::string, std::shared_ptr<ToUnicodeMap>> maps;
        const std::string path = CMapCache::GetFilePath(registry + "-" + ordering + "-UCS2");
        if (path.empty())
            return nullptr;
        auto known = maps.find(path);
        if (known != maps.end())
            return known->second;
        auto map = std::make_shared<ToUnicodeMap>();
        std::ifstream stream(path, std::ios::binary);
        LOG_TRACE("CIDFontType0 ToUnicode file [%s]", path.c_str());
        try {
            // When this throws, the map is kept with whatever it holds, so the same file is not
            // read and logged again for each font.
            map->Load(stream);
        } catch (const std::exception& error) {
            LOG_ERROR("Can't read [%s]: %s", path.c_str(), error.what());
        }
        maps.emplace(path, map);
        return map;
    }
    VYT_CATCH
}

// The two flags are cleared first, so each early return leaves the font without a face and not
// embeddable. The program is loaded last, once the subtype and the CID mapping are known.
void PDFCompositeFont::LoadFace() {
    VYT_TRY {
        m_canBeEmbedded = false;
        m_hasFace = false;
        auto subtype = PDF::ObjectCast<PDF::Name>(m_fontDictionary->Get("Subtype", true, false));
        if (!subtype || subtype->GetValue() != "Type0")
            return;
        auto descendants = PDF::ObjectCast<PDF::Array>(m_fontDictionary->Get("DescendantFonts", true, false));
        if (!descendants || descendants->IsEmpty())
            return;
        auto cidFont = PDF::ObjectCast<PDF::Dictionary>(descendants->Get(0, true));
        if (!cidFont)
            return;

        std::shared_ptr<PDF::Stream> program;
        auto kind = PDF::ObjectCast<PDF::Name>(cidFont->Get("Subtype", true, false));
        auto descriptor = dictionaryOf(cidFont, "FontDescriptor");
        if (kind && descriptor) {
            ParseFontDescriptor(descriptor);
            // Widths are read only when the descendant font has both a Subtype and a descriptor;
            // otherwise the default width stands.
            ParseWidths(cidFont);
            if (kind->GetValue() == "CIDFontType2") {
                m_subtype = FontSubtypeCIDTrueType;
                program = streamOf(descriptor, "FontFile2");
                // A name such as Identity is not a stream and leaves m_cidToGID empty, which
                // programMap takes to mean that CIDs are glyph indexes. A stream that cannot be
                // decoded ends the same way.
                if (auto cidToGID = streamOf(cidFont, "CIDToGIDMap")) {
                    try {
                        m_cidToGID = decodeStream(cidToGID);
                    } catch (const std::exception& error) {
                        LOG_ERROR("Can't read the CIDToGIDMap of [%s]: %s", m_name.c_str(), error.what());
                    }
                }
            } else if (kind->GetValue() == "CIDFontType0") {
                m_subtype = FontSubtypeCIDType1;
                // FontFile2 is tried only when this entry gives no stream.
                program = streamOf(descriptor, "FontFile3");
                if (!program)
                    program = streamOf(descriptor, "FontFile2");
            }
        }
        if (auto info = dictionaryOf(cidFont, "CIDSystemInfo")) {
            // Read outside the descriptor test, so the collection is known even for a font without
            // a descriptor. The collection map needs both ordering and registry; one alone is not
            // enough.
            if (auto ordering = PDF::ObjectCast<PDF::CharString>(info->Get("Ordering", true, false)))
                m_ordering = ordering->GetBytes();
            if (auto registry = PDF::ObjectCast<PDF::CharString>(info->Get("Registry", true, false)))
                m_registry = registry->GetBytes();
            if (auto supplement = PDF::ObjectCast<PDF::Integer>(info->Get("Supplement", true, false)))
                m_supplement = supplement->GetValue();
        }
        if (program)
            loadProgram(program);
    }
    VYT_CATCH
}

// W mixes two forms: a CID with a list of widths, and a first and last CID with one width. [120
// [400 325] 500 600 1000] gives 400 to CID 120, 325 to 121, and 1000 to each of 500 to 600. An
// item that fits neither form ends the reading; entries read before it are kept, and DW is still
// read.
void PDFCompositeFont::ParseWidths(const std::shared_ptr<PDF::Dictionary>& cidFont) {
    VYT_TRY {
        if (!cidFont)
            return;
        if (auto widths = PDF::ObjectCast<PDF::Array>(cidFont->Get("W", true, false))) {
            const int size = widths->GetSize();
            int i = 0;
            while (i < size) {
                auto first = PDF::ObjectCast<PDF::Integer>(widths->Get(i, true));
                // Both forms need at least one item after the first CID.
                if (!first || i + 1 >= size)
                    break;
                // CIDs are 16-bit keys, so only the low 16 bits are kept.
                const uint16_t cid = static_cast<uint16_t>(first->GetValue() & 0xFFFF);
                std::shared_ptr<PDF::Object> next = widths->Get(i + 1, true);
                // The type of the second item tells the forms apart: an integer is the end of a
                // range, an array is a list.
                if (auto last = PDF::ObjectCast<PDF::Integer>(next)) {
                    if (i + 2 >= size)
                        break;
                    float width = 0;
                    try {
                        width = ConverterFromPDF::Utils::ConvertToFloat(widths->Get(i + 2, true));
                    } catch (const std::exception&) {
                        // Leaves the loop over W, not just this entry.
                        break;
                    }
                    // A range given twice keeps its last width.
                    m_widthRanges[CIDRange(cid, static_cast<uint16_t>(last->GetValue() & 0xFFFF))] = width;
                    i += 3;
                } else if (auto list = PDF::ObjectCast<PDF::Array>(next)) {
                    std::vector<float> values;
                    ConverterFromPDF::Utils::ConvertToFloatArray(list, values);
                    // The value at index n belongs to CID cid + n; GetCIDWidth relies on this.
                    m_widthArrays[cid] = std::move(values);
                    i += 2;
                } else {
                    break;
                }
            }
        }
        // A real DW is as good as an integer one.
        std::shared_ptr<PDF::Object> defaultWidth = cidFont->Get("DW", true, false);
        if (PDF::ObjectCast<PDF::Integer>(defaultWidth) || PDF::ObjectCast<PDF::Real>(defaultWidth))
            m_defaultWidth = ConverterFromPDF::Utils::ConvertToFloat(defaultWidth);
    }
    VYT_CATCH
}

// Gives each code with its length in bytes, because Decode learns from two-byte codes only.
void PDFCompositeFont::splitCodes(const std::vector<uint8_t>& bytes, std::vector<std::pair<uint32_t, int>>& codes) {
    codes.clear();
    // cidOf makes the same test, so a string is split and its codes are mapped by the same rule.
    if (m_encodingCMap && !m_encodingCMap->GetCodeSpaceRanges().empty()) {
        std::vector<CMap::Code> found;
        m_encodingCMap->SplitCodes(bytes.data(), bytes.size(), found);
        codes.reserve(found.size());
        for (const CMap::Code& code : found)
            codes.emplace_back(code.value, code.length);
        return;
    }
    // Without a CMap of its own (or with an empty one) a code is two bytes.
    codes.reserve(bytes.size() / 2);
    // The bytes 00 41 01 02 give the codes 0x0041 and 0x0102. A single byte left at the end is
    // dropped.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        codes.emplace_back((uint32_t(bytes[i]) << 8) | bytes[i + 1], 2);
}

// With no usable CMap the code is the CID. The result may be CMap::NoCID, which callers have to
// test for.
uint16_t PDFCompositeFont::cidOf(uint32_t code) {
    if (m_encodingCMap && !m_encodingCMap->GetCodeSpaceRanges().empty())
        return m_encodingCMap->GetCID(code);
    return static_cast<uint16_t>(code);
}

// ToUnicode wins over the way through CIDs. With neither at hand the text is empty, and nothing is
// learned.
icu::UnicodeString PDFCompositeFont::Decode(const std::vector<uint8_t>& bytes) {
    VYT_TRY {
        icu::UnicodeString result;
        const bool throughCIDs = !m_toUnicodeMap && m_encodingCMap && m_cidToUnicodeMap;
        if (!m_toUnicodeMap && !throughCIDs)
            return result;
        std::vector<std::pair<uint32_t, int>> codes;
        splitCodes(bytes, codes);
        bool learnable = true;
        for (const auto& code : codes) {
            // The growth of the text tells how many units this code added: none for an unknown
            // code, several for a ligature.
            const int32_t before = result.length();
            if (m_toUnicodeMap) {
                m_toUnicodeMap->AppendUnicode(code.first, result);
            } else {
                const uint16_t cid = m_encodingCMap->GetCID(code.first);
                // A code without a CID adds no text, which also makes the string unfit for
                // learning.
                if (cid != CMap::NoCID)
                    m_cidToUnicodeMap->AppendUnicode(cid, result);
            }
            // One such code rules out the whole string, since unit i of the text would no longer
            // belong to code i.
            if (code.second != 2 || result.length() - before != 1)
                learnable = false;
        }
        // Only strings of two-byte codes with one unit each tell which code
        // shows which character.
        if (learnable) {
            // The codes 0x0024 and 0x0025 read as "AB" teach that "A" is 0x0024 and "B" is 0x0025.
            // A character met again under another code takes the later one.
            for (size_t i = 0; i < codes.size(); ++i)
                m_learnedCodes[result.charAt(static_cast<int32_t>(i))] = static_cast<uint16_t>(codes[i].first);
        }
        return result;
    }
    VYT_CATCH
}

// Writes text with the codes learned by Decode, two bytes for each unit. A unit not learned is
// logged and left out, so the result can be shorter than twice the text's length.
void PDFCompositeFont::Encode(const icu::UnicodeString& text, std::vector<uint8_t>& bytes) {
    VYT_TRY {
        bytes.clear();
        bytes.reserve(static_cast<size_t>(text.length()) * 2);
        for (int32_t i = 0; i < text.length(); ++i) {
            const char16_t unit = text.charAt(i);
            auto learned = m_learnedCodes.find(unit);
            if (learned == m_learnedCodes.end()) {
                LOG_ERROR("Can't obtain glyph of %x from [%s]", static_cast<unsigned>(unit), m_name.c_str());
                continue;
            }
            // High byte first, the order in which splitCodes puts a two-byte code together.
            bytes.push_back(static_cast<uint8_t>(learned->second >> 8));
            bytes.push_back(static_cast<uint8_t>(learned->second & 0xFF));
        }
    }
    VYT_CATCH
}

// Width in thousandths of the font size. Lists are searched before ranges, so a CID found in both
// takes its width from the list.
float PDFCompositeFont::GetCIDWidth(uint16_t cid) const {
    for (const auto& entry : m_widthArrays) {
        // Stopping here relies on entries in ascending order of first CID; the loop over ranges
        // does too.
        if (entry.first > cid)
            break;
        // The difference cannot be negative after the test above. With two widths listed from 120,
        // CID 121 takes index 1, while 125 gives 5 and the search goes on.
        if (cid - entry.first < entry.second.size())
            return entry.second[cid - entry.first];
    }
    for (const auto& entry : m_widthRanges) {
        if (entry.first.first > cid)
            break;
        // When ranges overlap, the first one in order that holds the CID decides.
        if (cid <= entry.first.second)
            return entry.second;
    }
    return m_defaultWidth;
}

// A width of 500 at size 12 gives 500 * 12 / 1000 = 6. A character not yet learned, or one whose
// code has no CID, gets the default width. The widths kept by CID are not scaled, so they stay
// right when the size changes.
float PDFCompositeFont::GetCharWidth(char16_t ch) {
    VYT_TRY {
        auto learned = m_learnedCodes.find(ch);
        if (learned == m_learnedCodes.end())
            return m_defaultWidth * m_size / 1000.0f;
        const uint16_t cid = cidOf(learned->second);
        if (cid == CMap::NoCID)
            return m_defaultWidth * m_size / 1000.0f;
        // W arrays are walked once per distinct CID.
        auto known = m_cidWidths.find(cid);
        if (known == m_cidWidths.end())
            known = m_cidWidths.emplace(cid, GetCIDWidth(cid)).first;
        return known->second * m_size / 1000.0f;
    }
    VYT_CATCH
}

} // namespace ZRN
