/*
 * Builds a PDF font dictionary in memory from slices of the input, creates a font from it and
 * calls the font's text and metric methods. The dictionary must be complete before the font is
 * created, and the size is set before anything is measured. An exception at either stage ends the
 * run normally.
 */
#include "FuzzSupport.h"

#include "imaging/FontManagement/PDFFont.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/Stream.h"

#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace {

// Copies the bytes into a vector of its own, since SwapData needs one it can modify, and wraps
// them in a stream with an otherwise empty dictionary.
std::shared_ptr<PDF::Stream> streamOf(const uint8_t* data, size_t size) {
    auto source = PDF::MemoryDataSource::Create();
    std::vector<uint8_t> bytes(data, data + size);
    source->SwapData(bytes);
    return PDF::Stream::Create(PDF::Dictionary::Create(), source);
}

} // namespace

// A font dictionary around the input: the first byte chooses a simple
// TrueType or Type 1 font or a composite one, the next four cut the rest
// into the font program, the ToUnicode map and the embedded CMap (a
// composite font) or the string shown. The font made decodes the last part,
// encodes the text again, and measures and outlines its characters.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VytFuzz::EnsureLog();
    // The header takes five bytes: the kind and two 16-bit lengths.
    if (size < 5)
        return 0;
    const uint8_t kind = data[0] % 3;
    // Both lengths are big-endian, from 0 to 65535, and may exceed what is left.
    const size_t first = (size_t(data[1]) << 8 | data[2]);
    const size_t second = (size_t(data[3]) << 8 | data[4]);
    data += 5;
    size -= 5;
    // Each length is cut to the bytes still available, so the three slices cover the input without
    // overlap. With 100 bytes left and lengths 60 and 70, the program gets 60, the map 40 and the
    // rest 0.
    const size_t programSize = first < size ? first : size;
    const size_t mapSize = second < size - programSize ? second : size - programSize;
    const uint8_t* program = data;
    const uint8_t* map = data + programSize;
    const uint8_t* rest = map + mapSize;
    const size_t restSize = size - programSize - mapSize;

    auto descriptor = PDF::Dictionary::Create();
    // Type 1 programs belong under FontFile; TrueType programs, also those of a CIDFontType2 font,
    // under FontFile2.
    descriptor->Set(kind == 1 ? "FontFile" : "FontFile2", streamOf(program, programSize));
    auto font = PDF::Dictionary::Create();
    font->Set("BaseFont", PDF::Name::Create("ABCDEF+Fuzz"));
    font->Set("ToUnicode", streamOf(map, mapSize));
    if (kind == 2) {
        auto cidFont = PDF::Dictionary::Create();
        cidFont->Set("Subtype", PDF::Name::Create("CIDFontType2"));
        cidFont->Set("FontDescriptor", descriptor);
        // In the range form of W, this gives CIDs 1 to 200 a width of 500.
        auto widths = PDF::Array::Create();
        widths->Add(PDF::Integer::Create(1));
        widths->Add(PDF::Integer::Create(200));
        widths->Add(PDF::Integer::Create(500));
        cidFont->Set("W", widths);
        auto descendants = PDF::Array::Create();
        descendants->Add(cidFont);
        font->Set("Subtype", PDF::Name::Create("Type0"));
        font->Set("DescendantFonts", descendants);
        // The last slice serves twice for a composite font: as its encoding here and as the string
        // decoded below.
        font->Set("Encoding", streamOf(rest, restSize));
    } else {
        font->Set("Subtype", PDF::Name::Create(kind == 1 ? "Type1" : "TrueType"));
        font->Set("FontDescriptor", descriptor);
        font->Set("FirstChar", PDF::Integer::Create(32));
        font->Set("Encoding", PDF::Name::Create("WinAnsiEncoding"));
    }
    std::shared_ptr<ZRN::PDFFont> made;
    try {
        made = ZRN::PDFFont::Create(font);
    } catch (const std::exception&) {
        return 0;
    }
    if (!made)
        return 0;
    try {
        made->SetSize(12);
        // The cap of 4096 bytes bounds the work of one run.
        std::vector<uint8_t> shown(rest, rest + (restSize < 4096 ? restSize : 4096));
        icu::UnicodeString text = made->Decode(shown);
        std::vector<uint8_t> encoded;
        made->Encode(text, encoded);
        // charAt returns UTF-16 units, so a surrogate pair is measured as two separate halves.
        for (int32_t i = 0; i < text.length() && i < 64; ++i) {
            float ascent = 0, descent = 0;
            made->GetCharWidth(text.charAt(i));
            made->GetGlyphIndex(text.charAt(i));
            made->GetCharAscentDescent(text.charAt(i), ascent, descent);
        }
        made->GetFontBBox();
        made->GetLineHeight();
    } catch (const std::exception&) {
    }
    return 0;
}
