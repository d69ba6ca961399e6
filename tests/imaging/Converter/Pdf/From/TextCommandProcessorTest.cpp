/*
 * Runs content streams through the PDF import and checks the texts it places, or the error that
 * ends it. The table tests wrap each stream in a one-page PDF, convert it whole and compare a
 * printed dump, so font lookup and optional content take part as well as the text operators. The
 * last two tests call the text processor directly on a bare context, which shows what one operator
 * or one string returns without a page around it. On such a context no font is set, and the string
 * checks depend on that.
 */
#include "imaging/Converter/Pdf/From/DesignConverter.h"
#include "imaging/Converter/Pdf/From/TextCommandProcessor.h"
#include "pdf/BaseTypes/CharString.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/HexString.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/Document/Operation.h"
#include "tests/imaging/FontManagement/PDFFontTestSupport.h"

#include "ImportTestSupport.h"
#include "TextDump.h"

#include <gtest/gtest.h>

using ImportTest::mentions;
using ImportTest::thrown;
using ZRN::ConverterFromPDF::Context;
using ZRN::ConverterFromPDF::DesignConverter;
using ZRN::ConverterFromPDF::TextCommandProcessor;

namespace {

// F1 is Helvetica; F2 a font of a kind import skips; oc1 an optional-content
// group that is off.
std::string importTexts(const std::string& content) {
    // The extra objects are numbered from 100 in list order: the two fonts are 100 and 101, the
    // group 102 and its properties 103. The references in the page and the last argument rely on
    // those positions, so a new object belongs at the end of the list.
    auto document = ImportTest::ReadPdf(ImportTest::SmallPdf(
        {{"/MediaBox [0 0 200 200] /Resources << /Font << /F1 100 0 R /F2 101 0 R >> "
          "/Properties << /oc1 102 0 R >> >>",
          content}},
        {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
         "<< /Type /Font /BaseFont /Minion >>", "<< /Type /OCG /Name (hidden) >>",
         "<< /OCGs [102 0 R] /D << /OFF [102 0 R] >> >>"},
        "/OCProperties 103 0 R"));
    auto design = DesignConverter().Convert(document);
    return ImportTest::DumpTexts(*design->GetPages().at(0)->GetGroup());
}

// Results are compared as strings, so this has to match the two-decimal form in which the dump
// prints a matrix.
const std::string identity = "[1.00 0.00 0.00 1.00 0.00 0.00]";

} // namespace

// The dump leaves out settings at their plain value, so a row that shows no Tz also asserts 100,
// and one without Tc, Tw, TL, Ts or Tr asserts 0 for it.
TEST(PdfImportText, TextObjectsBecomeTextsWithSpansCodesAndAdjustments) {
    VYT_PDF_FONT_TABLES_OR_SKIP();
    struct Case {
        const char* content;
        std::string texts;
    };
    // In these rows the text itself stays at identity; what Td, TD, T* and Tm do appears in the
    // matrix of the span.
    const std::string text = "text " + identity + "\n";
    const std::string helvetica10 = "  span Helvetica 10.00 ";
    // An adjustment is the TJ number divided by 1000 with its sign kept, and the font size does
    // not enter: 100 and 200 before B give 0.30 at size 10, and 120 left from one TJ plus -20
    // opening the next give 0.10. Line moves add up: T* with leading 14 goes to -14, then 0 -16 TD
    // goes to -30 and sets the leading to 16. Under a Tm that doubles and moves by 10 20, 5 5 Td
    // lands at 2*5+10 = 20 and 2*5+20 = 30.
    const Case cases[] = {
        {"BT /F1 12 Tf 100 700 Td (Hello) Tj ET",
         text + "  span Helvetica 12.00 [1.00 0.00 0.00 1.00 100.00 700.00] \"Hello\" codes 48 65 6C 6C 6F\n"},
        // A TJ number stands before the next string; numbers in a row add up.
        {"BT /F1 10 Tf [(A) -250 (B)] TJ ET", text + helvetica10 + identity + " \"AB\" codes 41 42 adjust 0.00 -0.25\n"},
        {"BT /F1 10 Tf [(A) 100 200 (B)] TJ ET",
         text + helvetica10 + identity + " \"AB\" codes 41 42 adjust 0.00 0.30\n"},
        {"BT /F1 10 Tf [(A) 120] TJ [-20 (B)] TJ ET",
         text + helvetica10 + identity + " \"A\" codes 41\n" + helvetica10 + identity +
             " continues \"B\" codes 42 adjust 0.10\n"},
        // A trailing number waits for the next shown string ...
        {"BT /F1 10 Tf [(A) 120] TJ (B) Tj ET",
         text + helvetica10 + identity + " \"A\" codes 41\n" + helvetica10 + identity +
             " continues \"B\" codes 42 adjust 0.12\n"},
        // ... unless the line changes first,
        {"BT /F1 10 Tf [(A) 120] TJ 0 -14 Td (B) Tj ET",
         text + helvetica10 + identity + " \"A\" codes 41\n" + helvetica10 +
             "[1.00 0.00 0.00 1.00 0.00 -14.00] \"B\" codes 42\n"},
        // ... also through ' and ", which start the next line before they
        // show.
        {"BT /F1 10 Tf 10 TL [(A) 300] TJ (B) ' ET",
         text + helvetica10 + identity + " TL 10.00 \"A\" codes 41\n" + helvetica10 +
             "[1.00 0.00 0.00 1.00 0.00 -10.00] TL 10.00 \"B\" codes 42\n"},
        {"BT /F1 10 Tf 10 TL [(A) 300] TJ 0 0 (B) \" ET",
         text + helvetica10 + identity + " TL 10.00 \"A\" codes 41\n" + helvetica10 +
             "[1.00 0.00 0.00 1.00 0.00 -10.00] TL 10.00 \"B\" codes 42\n"},
        // An element that is neither takes the pending number as empty text.
        {"BT /F1 10 Tf [(A) 300 /N (B)] TJ ET", text + helvetica10 + identity + " \"AB\" codes 41 42\n"},
        {"BT /F1 10 Tf 14 TL T* (A) Tj 0 -16 TD (B) Tj ET",
         text + helvetica10 + "[1.00 0.00 0.00 1.00 0.00 -14.00] TL 14.00 \"A\" codes 41\n" + helvetica10 +
             "[1.00 0.00 0.00 1.00 0.00 -30.00] TL 16.00 \"B\" codes 42\n"},
        {"BT /F1 10 Tf 12 TL 2 0 (x) \" ET",
         text + helvetica10 + "[1.00 0.00 0.00 1.00 0.00 -12.00] Tw 2.00 TL 12.00 \"x\" codes 78\n"},
        // Td moves in text space: the translation applies before Tm.
        {"BT /F1 9 Tf 2 0 0 2 10 20 Tm 5 5 Td <4849> Tj ET",
         text + "  span Helvetica 9.00 [2.00 0.00 0.00 2.00 20.00 30.00] \"HI\" codes 48 49\n"},
        // Text state set outside a text object holds inside the next one.
        {"/F1 10 Tf 2 Tc 3 Tr 5 Ts 50 Tz BT (x) Tj ET",
         text + helvetica10 + identity + " Tc 2.00 Tz 50.00 Ts 5.00 Tr 3 \"x\" codes 78\n"},
        // A state change after text opens a span that goes on where the text
        // ended; each text object is one text. Type 3 glyph operators are
        // skipped.
        {"750 0 d0 0 0 0 0 1 1 d1 BT /F1 10 Tf (A) Tj 1 Tc (B) Tj ET BT (C) Tj ET",
         text + helvetica10 + identity + " \"A\" codes 41\n" + helvetica10 + identity +
             " Tc 1.00 continues \"B\" codes 42\n" + text + helvetica10 + identity + " Tc 1.00 \"C\" codes 43\n"},
        // An empty string needs no font.
        {"BT () Tj ET", text + "  span - 0.00 " + identity + " \"\"\n"},
        // Text state set in hidden content stays in force after it; the text
        // object inside is not placed.
        {"/OC /oc1 BDC /F1 20 Tf 5 TL BT (x) Tj ET EMC BT (y) Tj ET",
         text + "  span Helvetica 20.00 " + identity + " TL 5.00 \"y\" codes 79\n"},
        {"BT /F1 10 Tf /OC /oc1 BDC 1 0 0 1 7 7 Tm (x) Tj EMC (y) Tj ET",
         text + helvetica10 + "[1.00 0.00 0.00 1.00 7.00 7.00] \"y\" codes 79\n"},
    };
    // The content is printed on failure because it is the only thing that tells the rows apart.
    for (const Case& c : cases)
        EXPECT_EQ(c.texts, importTexts(c.content)) << c.content;
}

// A malformed operator must throw out of the whole conversion instead of being skipped, and the
// message must say which check refused it.
TEST(PdfImportText, WrongTextContentEndsTheImport) {
    VYT_PDF_FONT_TABLES_OR_SKIP();
    struct Case {
        const char* content;
        const char* message;
    };
    // Some rows also fix the order of the checks. Two strings before ' fail on their count
    // although no font is set, so operands are counted before a font is needed. A Tj outside BT
    // and ET reports the missing font, not the missing text object. Several state and position
    // operators stand outside a text object here, so their operands are checked there too.
    const Case cases[] = {
        {"BT BT", "Current text already exists"},
        {"ET", "There is no current text"},
        {"BT ET ET", "There is no current text"},
        {"/F9 10 Tf", "Font not a dictionary"},
        {"/F2 10 Tf", "Can't find font by reference"},
        {"(abc) Tj", "Null font for string parameter"},
        {"BT [(abc)] TJ ET", "Null font for string parameter"},
        {"1 2 Tc", "Invalid Tc parameters"},
        {"Tw", "Invalid Tw parameters"},
        {"1 2 Tz", "Invalid Tz parameters"},
        {"TL", "Invalid TL parameters"},
        {"1 2 Ts", "Invalid Ts parameters"},
        {"Tr", "Invalid Tr parameters"},
        {"1.5 Tr", "Can't be converted to int"},
        {"/F1 Tf", "Invalid Tf parameters"},
        {"/F1 (x) Tf", "Can't be converted to float"},
        {"1 Td", "Invalid Td parameters"},
        {"1 2 3 TD", "Invalid TD parameters"},
        {"1 0 0 1 0 Tm", "Invalid Tm parameters"},
        {"1 0 0 1 0 /x Tm", "Can't be converted to float"},
        {"BT Tj ET", "Invalid Tj parameters"},
        {"BT /F1 1 Tf [(a)] [(b)] TJ ET", "Invalid TJ parameters"},
        {"BT /F1 1 Tf (a) TJ ET", "TJ parameter not an array"},
        {"BT (a) (b) ' ET", "Invalid ' parameters"},
        {"BT /F1 1 Tf 1 (x) \" ET", "Invalid \" parameters"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(mentions(thrown([&] { importTexts(c.content); }), c.message)) << c.content;
}

TEST(PdfImportText, OnlyTextOperatorsAreTaken) {
    Context context;
    TextCommandProcessor processor(&context);
    // Do paints an external object, so it stands for a valid operator that belongs to another
    // category.
    auto operation = PDF::Operation::Create(nullptr, "Do");
    EXPECT_TRUE(mentions(thrown([&] { processor.ProcessCommand(*operation); }), "Invalid text command"));
    // BT has to come first, since ET without an open text throws. That it succeeds also shows the
    // refused Do left no text open.
    EXPECT_TRUE(processor.ProcessCommand(*PDF::Operation::Create(nullptr, "BT")).begun);
    EXPECT_FALSE(processor.ProcessCommand(*PDF::Operation::Create(nullptr, "ET")).begun);
}

TEST(PdfImportText, StringsOfOtherKindsShowNothing) {
    Context context;
    TextCommandProcessor processor(&context);
    // Filled beforehand, so that finding it empty proves getString clears old codes and does not
    // merely add none.
    std::vector<uint8_t> codes = {1, 2};
    EXPECT_TRUE(processor.getString(PDF::Integer::Create(7), codes).isEmpty());
    EXPECT_TRUE(codes.empty());
    // An empty string returns before the font is looked at, which is why it passes on a context
    // without one.
    EXPECT_TRUE(processor.getString(PDF::HexString::Create(std::string()), codes).isEmpty());
    // One character is enough to need a font: the same context that accepted the empty string now
    // throws.
    EXPECT_TRUE(mentions(thrown([&] { processor.getString(PDF::CharString::Create("a"), codes); }),
                         "Null font for string parameter"));
}
