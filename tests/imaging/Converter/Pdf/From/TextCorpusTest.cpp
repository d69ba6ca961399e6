// Real files imported and their text compared, page by page, with the glyphs
// mutool's trace device reports: the Unicode of every span in drawing order
// equals that of the glyphs, blanks left aside.

#include "imaging/Converter/Pdf/From/DesignConverter.h"
#include "tests/imaging/FontManagement/FontTestSupport.h"
#include "tests/imaging/FontManagement/PDFFontTestSupport.h"

#include "ImportTestSupport.h"
#include "TextDump.h"

#include <gtest/gtest.h>

#include <unicode/uchar.h>

#include <cstdlib>
#include <string>
#include <vector>

using ZRN::ConverterFromPDF::DesignConverter;

namespace {

bool haveMutool() {
    // A function-local static runs the command on the first call only; later calls reuse the
    // answer.
    static const bool present = VytTest::CommandOutput("mutool -v 2>&1").find("mutool") != std::string::npos;
    return present;
}

// The text of an XML attribute value with its character references resolved.
std::string unescaped(const std::string& value) {
    std::string text;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '&') {
            text += value[i];
            continue;
        }
        // An ampersand with no semicolon after it starts no reference, so the rest of the value is
        // copied as it stands.
        const size_t end = value.find(';', i);
        if (end == std::string::npos) {
            text += value.substr(i);
            break;
        }
        const std::string entity = value.substr(i + 1, end - i - 1);
        // Leaves the index on the semicolon; the loop's own increment then steps past it.
        i = end;
        if (entity == "amp")
            text += '&';
        else if (entity == "lt")
            text += '<';
        else if (entity == "gt")
            text += '>';
        else if (entity == "quot")
            text += '"';
        else if (entity == "apos")
            text += '\'';
        else if (!entity.empty() && entity[0] == '#') {
            // The prefix is skipped before parsing: two characters for hexadecimal, one for
            // decimal, so #x41 and #65 both give 65, the letter A. A named entity not listed above
            // adds nothing to the text.
            const long code = entity.size() > 1 && (entity[1] == 'x' || entity[1] == 'X')
                                  ? std::strtol(entity.c_str() + 2, nullptr, 16)
                                  : std::strtol(entity.c_str() + 1, nullptr, 10);
            icu::UnicodeString unit(static_cast<UChar32>(code));
            std::string utf8;
            unit.toUTF8String(utf8);
            text += utf8;
        }
    }
    return text;
}

// Per page, the Unicode of the glyphs the trace shows.
std::vector<icu::UnicodeString> tracedPages(const std::string& path) {
    const std::string trace = VytTest::CommandOutput("mutool draw -F trace -o - '" + path + "' 2>/dev/null");
    std::vector<icu::UnicodeString> pages;
    const std::string glyph = "<g unicode=\"";
    // Looks only at the start of each tag instead of parsing the XML, so a glyph counts only if
    // unicode is its first attribute.
    for (size_t at = trace.find('<'); at != std::string::npos; at = trace.find('<', at + 1)) {
        if (trace.compare(at, 6, "<page ") == 0) {
            // A page gets its entry before any glyph is seen, so a blank page still counts and
            // indexes stay in step with the imported pages. Glyphs ahead of the first page are
            // passed over, as there is no entry to add them to.
            pages.emplace_back();
        } else if (trace.compare(at, glyph.size(), glyph) == 0 && !pages.empty()) {
            const size_t start = at + glyph.size();
            const size_t end = trace.find('"', start);
            pages.back() += icu::UnicodeString::fromUTF8(unescaped(trace.substr(start, end - start)));
        }
    }
    return pages;
}

// Blanks, control characters and the replacement character (what the trace
// shows for codes without Unicode) are left aside.
std::string visible(const icu::UnicodeString& text) {
    icu::UnicodeString kept;
    // Moves by whole code points, so a character stored as a surrogate pair is tested and kept as
    // one.
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        const UChar32 c = text.char32At(i);
        if (u_isUWhiteSpace(c) || u_iscntrl(c) || c == 0xFFFD)
            continue;
        kept += c;
    }
    std::string utf8;
    kept.toUTF8String(utf8);
    return utf8;
}

} // namespace

TEST(PdfImportTextCorpus, EachPagesTextIsWhatTheGlyphsShow) {
    VYT_PDF_FONT_TABLES_OR_SKIP();
    if (!haveMutool())
        GTEST_SKIP() << "mutool is missing";
    for (const char* name : {"fonts/pypdf__minimal-document.pdf", "xrefstream/pypdf__pdflatex-4-pages.pdf",
                             "boxes/pdfium__rotated_text_90.pdf"}) {
        // Relative to the directory the test is run from.
        const std::string path = std::string("../shared/corpus/") + name;
        std::vector<icu::UnicodeString> traced = tracedPages(path);
        auto design = DesignConverter().Convert(ImportTest::ReadPdfFile(path));
        ASSERT_TRUE(design) << name;
        // Has to stop the test here, because the loop below uses one index for both lists.
        ASSERT_EQ(traced.size(), design->GetPages().size()) << name;
        // Sums the UTF-8 bytes of the expected text over the whole file. Two empty texts compare
        // equal, so without this sum a file whose trace yielded nothing would pass; a single blank
        // page is still allowed.
        size_t glyphs = 0;
        for (size_t i = 0; i < traced.size(); ++i) {
            icu::UnicodeString imported;
            ImportTest::UnicodeOf(*design->GetPages()[i]->GetGroup(), imported);
            const std::string expected = visible(traced[i]);
            glyphs += expected.size();
            EXPECT_EQ(expected, visible(imported)) << name << " page " << i + 1;
        }
        EXPECT_LT(0u, glyphs) << name;
    }
}
