/*
 * Checks how FontParser and ColorSpaceParser turn a plain dictionary or array, given with an
 * object number and generation, into a typed Font or ColorSpace. Tables of cases show which input
 * is typed and which is not; a typed object leads back to its source through a reference with
 * those two numbers. Both tests end by watching the log, because a refusal is logged as an
 * exception while the caller merely gets no typed object, and a quiet context must leave no text
 * there.
 */
#include "pdf/BaseTypes/CharString.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/Document/ColorSpace.h"
#include "pdf/Document/Document.h"
#include "pdf/Document/Font.h"
#include "pdf/Parsing/ColorSpaceParser.h"
#include "pdf/Parsing/FontParser.h"
#include "pdf/Parsing/ParsingContext.h"

#include "ReaderTestSupport.h"
#include "pdf/Document/DocumentTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace PDF;
using namespace DocumentTest;
using ReaderTest::LogWatch;

namespace {

// The parsers get their input through their constructors, so the context sits on an empty stream
// and serves to carry the document and the quiet flag. none has to stay declared before context,
// which is built on it.
struct TypingFixture : ::testing::Test {
    std::shared_ptr<Document> document = Document::Create();
    std::istringstream none;
    ParsingContext context{none};

    TypingFixture() {
        VytTest::EnsureLog();
        context.SetDocument(document);
    }
};

} // namespace

TEST_F(TypingFixture, Fonts) {
    struct Case {
        const char* name;
        std::shared_ptr<Dictionary> dictionary;
        // The number of the font type, a space and the base font, or "(none)" when no font came
        // back. A Type 3 font is named after the object number and generation passed below, 12 and
        // 0, even if it has a BaseFont: "4 Type_3_12_0".
        const char* expected;
    } cases[] = {
        {"Type 3 without BaseFont", dictionaryOf({{"Subtype", name("Type3")}}), "4 Type_3_12_0"},
        {"Type 3 with BaseFont", dictionaryOf({{"Subtype", name("Type3")}, {"BaseFont", name("F1")}}),
         "4 Type_3_12_0"},
        {"Type 0", dictionaryOf({{"Subtype", name("Type0")}, {"BaseFont", name("A")}}), "1 A"},
        {"Type 1", dictionaryOf({{"Subtype", name("Type1")}, {"BaseFont", name("Helvetica")}}), "2 Helvetica"},
        {"multiple master", dictionaryOf({{"Subtype", name("MMType1")}, {"BaseFont", name("M")}}), "3 M"},
        {"TrueType", dictionaryOf({{"Subtype", name("TrueType")}, {"BaseFont", name("Arial")}}), "5 Arial"},
        {"CID type 0", dictionaryOf({{"Subtype", name("CIDFontType0")}, {"BaseFont", name("C0")}}), "6 C0"},
        {"CID type 2", dictionaryOf({{"Subtype", name("CIDFontType2")}, {"BaseFont", name("C2")}}), "7 C2"},
        {"BaseFont as a string",
         dictionaryOf({{"Subtype", name("TrueType")}, {"BaseFont", CharString::Create("Arial")}}), "(none)"},
        {"Type1C", dictionaryOf({{"Subtype", name("Type1C")}, {"BaseFont", name("A")}}), "(none)"},
        {"lower case", dictionaryOf({{"Subtype", name("type1")}, {"BaseFont", name("A")}}), "(none)"},
        {"no Subtype", dictionaryOf({{"BaseFont", name("A")}}), "(none)"},
        {"no dictionary", nullptr, "(none)"},
    };
    for (const Case& c : cases) {
        // The cast gives null for anything that is not a Font, so "(none)" covers every kind of
        // refusal.
        auto font = ObjectCast<Font>(FontParser(c.dictionary, 12, 0).ParseObject(context));
        std::string text = font ? std::to_string(static_cast<int>(font->GetType())) + " " + font->GetBaseFont()
                                : "(none)";
        EXPECT_EQ(text, c.expected) << c.name;
        if (!font)
            continue;
        // The font holds a new reference to the very dictionary.
        auto reference = ObjectCast<Reference>(font->GetObject(false));
        ASSERT_TRUE(reference) << c.name;
        EXPECT_EQ(reference->ToString(), "12 0 R");
        EXPECT_EQ(reference->GetObject(), c.dictionary);
    }

    // Two refusals with different reasons: a subtype that is not known, and a known one without
    // BaseFont. The total of 2 shows that neither is logged twice.
    LogWatch log;
    FontParser(dictionaryOf({{"Subtype", name("Type1C")}}), 1, 0).ParseObject(context);
    FontParser(dictionaryOf({{"Subtype", name("Type1")}}), 1, 0).ParseObject(context);
    EXPECT_EQ(log.Count("Exception: [") , 2);
    EXPECT_EQ(log.Count("Invalid SubType in font dictionary"), 1);
    EXPECT_EQ(log.Count("Null BaseFont entry in font dictionary"), 1);
    // A new watch, as the first has already seen two exceptions. The quiet flag stays set on the
    // shared context, so this part has to come last.
    LogWatch quiet;
    context.SetQuiet(true);
    FontParser(nullptr, 1, 0).ParseObject(context);
    EXPECT_EQ(quiet.Text(), "");
}

// The first name of the array decides, and what follows it is not checked: Indexed, CalRGB and Lab
// are typed even when they stand alone. "Separations" shows that the whole name has to match, and
// the box that an array of numbers is no colour space.
TEST_F(TypingFixture, ColourSpaces) {
    struct Case {
        const char* name;
        std::shared_ptr<Array> array;
        bool typed;
    } cases[] = {
        {"ICC based", arrayOf({name("ICCBased"), Reference::Create(5, 0)}), true},
        {"device", arrayOf({name("DeviceRGB")}), false},
        {"indexed alone", arrayOf({name("Indexed")}), true},
        {"calibrated grey", arrayOf({name("CalGray"), Dictionary::Create()}), true},
        {"calibrated RGB", arrayOf({name("CalRGB")}), true},
        {"Lab", arrayOf({name("Lab")}), true},
        {"separation", arrayOf({name("Separation"), name("Spot")}), true},
        {"DeviceN", arrayOf({name("DeviceN")}), true},
        {"pattern", arrayOf({name("Pattern"), name("DeviceRGB")}), true},
        {"another name", arrayOf({name("Separations")}), false},
        {"a box", arrayOf({integer(0), integer(0), integer(612), integer(792)}), false},
        {"empty", arrayOf({}), false},
    };
    for (const Case& c : cases) {
        auto space = ObjectCast<ColorSpace>(ColorSpaceParser(c.array, 7, 1).ParseObject(context));
        EXPECT_EQ(static_cast<bool>(space), c.typed) << c.name;
        if (space) {
            // The typed object holds the given array itself, and its reference carries the 7 and 1
            // handed to the parser.
            EXPECT_EQ(space->GetArray(), c.array) << c.name;
            EXPECT_EQ(space->GetObject(false)->ToString(), "7 1 R");
        }
    }

    // Three arrays go untyped but only two exceptions are logged, one with each message: staying
    // untyped is not in itself an error.
    LogWatch log;
    ColorSpaceParser(arrayOf({integer(0), integer(0), integer(612), integer(792)}), 1, 0).ParseObject(context);
    ColorSpaceParser(arrayOf({}), 1, 0).ParseObject(context);
    ColorSpaceParser(arrayOf({name("DeviceGray")}), 1, 0).ParseObject(context);
    EXPECT_EQ(log.Count("Bad color space array"), 1);
    EXPECT_EQ(log.Count("Null color space array"), 1);
    EXPECT_EQ(log.Count("Exception: ["), 2);
    // As with the fonts, the quiet flag is switched on only after the counts that need the log.
    LogWatch quiet;
    context.SetQuiet(true);
    ColorSpaceParser(arrayOf({integer(0)}), 1, 0).ParseObject(context);
    EXPECT_EQ(quiet.Text(), "");
}
