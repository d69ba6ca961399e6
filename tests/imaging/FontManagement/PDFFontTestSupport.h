/*
 * Helpers that build PDF objects in memory, so that a test can write a font dictionary as one
 * nested expression, and that set up what the fonts need from the process. PdfDict, PdfArray and
 * PdfStream nest freely because their values share the base pointer type PdfValue. The tables have
 * to be set up before a font is made, which the fixtures do by calling the macro at the end from
 * SetUp.
 */
#pragma once

// Font dictionaries built in memory for the PDF font tests.

#include "CMapTestSupport.h"
#include "FontTestSupport.h"
#include "imaging/FontManagement/CMapCache.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/CharString.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/Real.h"
#include "pdf/BaseTypes/Stream.h"

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace VytTest {

using PdfValue = std::shared_ptr<PDF::Object>;

// The return type is the base pointer, so that different kinds of value fit in one initializer
// list.
inline PdfValue PdfName(const std::string& text) { return PDF::Name::Create(text); }
inline PdfValue PdfInt(int value) { return PDF::Integer::Create(value); }
inline PdfValue PdfReal(float value) { return PDF::Real::Create(value); }
inline PdfValue PdfText(const std::string& text) { return PDF::CharString::Create(text); }

inline std::shared_ptr<PDF::Array> PdfArray(std::initializer_list<PdfValue> values) {
    auto array = PDF::Array::Create();
    for (const auto& value : values)
        array->Add(value);
    return array;
}

inline std::shared_ptr<PDF::Dictionary> PdfDict(std::initializer_list<std::pair<const char*, PdfValue>> entries) {
    auto dictionary = PDF::Dictionary::Create();
    // Null values are passed on as they are; tests use them to stand for an entry that isn't
    // there.
    for (const auto& entry : entries)
        dictionary->Set(entry.first, entry.second);
    return dictionary;
}

// A stream of the bytes, without filters.
inline std::shared_ptr<PDF::Stream> PdfStream(const std::string& bytes,
                                              std::initializer_list<std::pair<const char*, PdfValue>> entries = {}) {
    auto source = PDF::MemoryDataSource::Create();
    std::vector<uint8_t> data(bytes.begin(), bytes.end());
    // data is given up here and must not be relied on afterwards.
    source->SwapData(data);
    return PDF::Stream::Create(PdfDict(entries), source);
}

inline std::u16string U16(const icu::UnicodeString& text) {
    // The length is passed because the buffer of a UnicodeString need not end in a zero.
    return std::u16string(text.getBuffer(), static_cast<size_t>(text.length()));
}

inline std::string FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // A file that can't be opened gives an empty string, not an error, so callers check the path
    // first.
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A ToUnicode CMap of bfchar lines ("<0041> <0041>").
inline std::string ToUnicodeText(const std::vector<std::string>& lines) {
    // The number before beginbfchar has to match the lines that follow, so it is taken from their
    // count: three lines give "3 beginbfchar".
    std::string text = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                       "1 begincodespacerange <0000> <FFFF> endcodespacerange\n" +
                       std::to_string(lines.size()) + " beginbfchar\n";
    for (const auto& line : lines)
        text += line + "\n";
    return text + "endbfchar\nendcmap CMapName currentdict /CMap defineresource pop end end\n";
}

// Logging, the glyph list and the build's tables folder for CMaps.
inline bool EnsurePdfFontTables() {
    EnsureLog();
    // On false the CMap folder has not been set, so the caller must not go on to make fonts.
    if (!EnsureProcessGlyphList())
        return false;
    ZRN::CMapCache::SetDirectory(TablesDir());
    return true;
}

} // namespace VytTest

// GTEST_SKIP returns from the function it stands in, so this belongs directly in a test body or
// SetUp. The macro ends in an open if statement, which the caller's semicolon closes.
#define VYT_PDF_FONT_TABLES_OR_SKIP()                                                              \
    if (!VytTest::EnsurePdfFontTables())                                                           \
    GTEST_SKIP() << "the build's resources/cmap/AdobeGlyphList.txt is missing"
