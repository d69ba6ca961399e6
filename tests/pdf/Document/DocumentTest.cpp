/*
 * Checks a PDF document object from outside: what a new document contains, how references and
 * copies go through its cross-reference table, how information texts and dates are stored and
 * read, how the identifier is digested and how the resource lists are searched. Many tests start
 * from newDocument(), whose table already holds objects 1 to 3, so the first object they add is
 * number 4. Others start from a bare Document::Create() to reach the states in which the trailer
 * or the table is still absent. Values are compared as text through show() and failures by their
 * message through failureOf(), so a change of wording breaks these tests too.
 */
#include "common/MD5.h"
#include "common/String/String.h"
#include "pdf/BaseTypes/Boolean.h"
#include "pdf/BaseTypes/CharString.h"
#include "pdf/BaseTypes/HexString.h"
#include "pdf/BaseTypes/IndirectObject.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/Catalog.h"
#include "pdf/Document/ColorSpace.h"
#include "pdf/Document/CrossReference.h"
#include "pdf/Document/CrossReferenceTable.h"
#include "pdf/Document/Document.h"
#include "pdf/Document/Font.h"
#include "pdf/Document/PageTreeNode.h"
#include "pdf/Document/Pattern.h"
#include "pdf/Document/PatternGroup.h"
#include "pdf/Document/Shading.h"
#include "pdf/Document/SoftMask.h"
#include "pdf/Filters/Filter.h"

#include "DocumentTestSupport.h"

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using namespace PDF;
using namespace DocumentTest;
using boost::posix_time::ptime;

namespace {

// The document takes and returns information texts as ICU strings, while the tests write UTF-8
// bytes; this function and utf8() convert between the two.
icu::UnicodeString text(const std::string& utf8) {
    return CommonUtils::String::UTF8ToUnicodeString(utf8);
}

std::string utf8(const icu::UnicodeString& text) {
    return CommonUtils::String::UTF16ToUTF8(text);
}

// The expected values in the tests use upper-case digits, so the comparisons rely on BytesToHex()
// giving that case.
std::string hexOf(const std::string& bytes) {
    return CommonUtils::String::BytesToHex(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Create() alone leaves the document without table and trailer. Initialize() adds both, together
// with the page tree root, the catalog and the information dictionary.
std::shared_ptr<Document> newDocument() {
    auto document = Document::Create();
    document->Initialize();
    return document;
}

// Sets the process time zone for the life of the object.
class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        // The old value is copied into m_old before setenv() runs, because the pointer from
        // getenv() may no longer be valid once the environment has changed.
        const char* old = std::getenv("TZ");
        m_hadOld = old != nullptr;
        if (old)
            m_old = old;
        setenv("TZ", zone, 1);
        // Makes the C library read TZ again, so that local time conversions from here on use the
        // new zone.
        tzset();
    }
    // Puts the earlier value back, or removes TZ if it was not set before, so that a zone chosen
    // by one test does not leak into the next.
    ~TimeZone() {
        if (m_hadOld)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // Tells a variable that was not set from one that was set to an empty value; m_old is empty in
    // both cases.
    bool m_hadOld = false;
    std::string m_old;
};

} // namespace

TEST(Document, InitializeLaysOutRootCatalogAndInformation) {
    auto document = newDocument();
    auto table = document->GetCrossReferenceTable();
    // Three entries give a size of 4: the size is one above the highest object number, since
    // number 0 is counted as well.
    EXPECT_EQ(table->GetSize(), 4);
    ASSERT_EQ(table->GetEntries().size(), 3u);
    EXPECT_EQ(show(table->GetObject(0, 1)), "<</Count 0/Kids []/Type /Pages>>");
    EXPECT_EQ(show(table->GetObject(0, 2)), "<</Pages 1 0 R/Type /Catalog>>");
    EXPECT_EQ(show(table->GetObject(0, 3)), "<</Producer (Tovarn Folvex 1.0.1)>>");
    // These two lines compare pointers, not content. The page tree and the catalog work on the
    // very dictionaries the table holds, so a change made through one is seen through the other.
    EXPECT_EQ(table->GetObject(0, 1), document->GetCatalog()->GetPages()->GetDictionary());
    EXPECT_EQ(table->GetObject(0, 2), document->GetCatalog()->GetDictionary());
    // Size stays 0 while objects are added. UpdateTrailerSize() copies the table's size into it,
    // which is why the same entry reads 4 further down.
    EXPECT_EQ(show(document->GetTrailer()), "<</Info 3 0 R/Root 2 0 R/Size 0>>");
    EXPECT_EQ(document->GetMinorVersion(), 4);
    EXPECT_EQ(document->GetFileSize(), 0);
    EXPECT_TRUE(document->GetID().empty());
    EXPECT_FALSE(document->IsEncrypted() || document->ContainsInteractives() || document->ContainsActions() ||
                 document->ContainsSeparatedPages() || document->ContainsOPI() || document->ContainsLinks());

    document->UpdateTrailerSize();
    EXPECT_EQ(show(document->GetTrailer()->Get("Size", false, false)), "4");
    // Each further object takes the next number.
    EXPECT_EQ(table->AddObject(integer(1))->ToString(), "4 0 R");

    // Before Initialize() these calls throw; they do not hand back null or quietly do nothing.
    EXPECT_EQ(failureOf([] { Document::Create()->GetCrossReferenceTable(); }), "null XRefTable");
    EXPECT_EQ(failureOf([] { Document::Create()->UpdateTrailerSize(); }), "Null trailer");
    // A Size of another type is refused and not replaced by a number.
    document->GetTrailer()->Set("Size", name("x"));
    EXPECT_EQ(failureOf([&] { document->UpdateTrailerSize(); }), "Trailer size not an Integer");
}

TEST(Document, ReferencesResolveThroughTheDocument) {
    auto document = newDocument();
    // Reference::Create() takes the object number ahead of the generation, whereas GetObject()
    // takes the number as its second argument.
    auto reference = Reference::Create(document, 2, 0);
    EXPECT_EQ(reference->GetObject(), document->GetCatalog()->GetDictionary());
    EXPECT_EQ(document->GetObject(0, 2), document->GetCatalog()->GetDictionary());
    // Object 2 has generation 0, so asking for generation 1 finds nothing, and number 9 is not in
    // the table. Both give null and no exception.
    EXPECT_FALSE(Reference::Create(document, 2, 1)->GetObject());
    EXPECT_FALSE(Reference::Create(document, 9, 0)->GetObject());

    // A dictionary's "Pages" reference, bound to its indirect object, stands
    // for the dictionary it holds.
    EXPECT_EQ(document->GetCatalog()->GetDictionary()->Get("Pages", true, false),
              document->GetCatalog()->GetPages()->GetDictionary());

    // An unbound reference binds through the table.
    auto unbound = Reference::Create(1, 0);
    EXPECT_TRUE(unbound->Bind(document));
    EXPECT_EQ(unbound->GetObject(), document->GetCatalog()->GetPages()->GetDictionary());
    auto holder = dictionaryOf({{"P", Reference::Create(3, 0)}, {"Q", Reference::Create(30, 0)}});
    // The result is false because of Q, whose object 30 does not exist. P is bound all the same
    // and can be followed in the next line.
    EXPECT_FALSE(holder->ResolveReferences(document));
    EXPECT_EQ(show(holder->Get("P", true, false)), "<</Producer (Tovarn Folvex 1.0.1)>>");

    // Once the document is gone, its references stop resolving through it.
    auto late = Reference::Create(document, 3, 0);
    // A reference must not own its document. The document holds the table and the table holds the
    // objects, references among them, so an owning pointer back would form a cycle that is never
    // freed.
    document.reset();
    EXPECT_FALSE(late->GetObject());
}

TEST(Document, CopyIntoADocumentAddsStreamsAsIndirectObjects) {
    auto source = newDocument();
    auto data = MemoryDataSource::Create();
    data->GetOutputStream() << "0 0 m";
    auto stream = Stream::Create(Dictionary::Create(), data);
    stream->SetDataSource(data);
    // Adding a stream takes two numbers, 4 for the stream and 5 for its Length, which makes the
    // size of this table 6.
    auto streamReference = source->GetCrossReferenceTable()->AddObject(stream);
    // The reference sits one level down, so the copy has to descend into the inner dictionary to
    // find it.
    auto resources = dictionaryOf({{"XObject", dictionaryOf({{"Fm0", streamReference}})}, {"N", integer(5)}});

    auto target = newDocument();
    // Copy() carries direct values over in place. The stream behind a reference is added to the
    // target document, and the copied reference gets the number it receives there.
    auto copy = ObjectCast<Dictionary>(resources->Copy(target));
    ASSERT_TRUE(copy);
    auto copiedReference = ObjectCast<Reference>(
        ObjectCast<Dictionary>(copy->Get("XObject", false, false))->Get("Fm0", false, false));
    ASSERT_TRUE(copiedReference);
    // The copied stream and its length are objects 4 and 5 of the target.
    EXPECT_EQ(copiedReference->ToString(), "4 0 R");
    auto copiedStream = ObjectCast<Stream>(target->GetObject(0, 4));
    ASSERT_TRUE(copiedStream);
    // Both documents began with three objects, so the old and the new reference both read "4 0 R"
    // and the number proves nothing. Comparing the pointers shows that a new stream was made.
    EXPECT_NE(copiedStream, stream);
    EXPECT_EQ(show(copiedStream->Get("Length", false, false)), "5 0 R");
    EXPECT_EQ(show(target->GetObject(0, 5)), "5");
    EXPECT_EQ(target->GetCrossReferenceTable()->GetSize(), 6);
    EXPECT_EQ(show(copy->Get("N", false, false)), "5");
    // The source is unchanged.
    EXPECT_EQ(source->GetCrossReferenceTable()->GetSize(), 6);
}

// Text whose characters all have a PDFDocEncoding code is stored as a literal string with one byte
// for each character; other text becomes a hexadecimal string with FEFF and two bytes for each
// UTF-16 unit, high byte first. In the third case the euro sign becomes A0 and the bullet 80,
// while the first Cyrillic letter of the fourth becomes 04 1F. Each text must also read back
// unchanged.
TEST(Document, InformationTextsArePdfTextStrings) {
    struct Case {
        std::string text;
        std::string storedKind;  // "literal" or "hex"
        std::string storedBytes; // hexadecimal digits of the stored bytes
    } cases[] = {
        {"Plain title", "literal", hexOf("Plain title")},
        {"Gr\xC3\xBCn", "literal", "4772FC6E"},
        // Letters PDFDocEncoding places outside Latin-1.
        {"\xE2\x82\xAC 5 \xE2\x80\xA2 \xC5\x92uvre \xEF\xAC\x81n", "literal", "A0203520802096757672652093" "6E"},
        {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", "hex", "FEFF041F04400438043204350442"},
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "hex", "FEFF65E5672C8A9E"},
        // A non-breaking space and a soft hyphen have no PDFDocEncoding code.
        {"a\xC2\xA0" "b", "hex", "FEFF006100A00062"},
        {"a\xC2\xAD" "b", "hex", "FEFF006100AD0062"},
        // Text that would read back as a byte-order mark.
        {"\xC3\xBE\xC3\xBFx", "hex", "FEFF00FE00FF0078"},
        {"", "literal", ""},
    };
    // The cases share one document, so each SetTitle() also has to replace the entry left by the
    // case before, even where the string class changes.
    auto document = newDocument();
    for (const Case& c : cases) {
        document->SetTitle(text(c.text));
        // The stored object is fetched without going through GetTitle(), which accepts both string
        // classes and could not show which one was written.
        auto stored = document->GetInfo()->Get("Title", false, false);
        if (c.storedKind == "literal") {
            auto literal = ObjectCast<CharString>(stored);
            ASSERT_TRUE(literal) << c.text;
            EXPECT_EQ(hexOf(literal->GetBytes()), c.storedBytes) << c.text;
        } else {
            auto hex = ObjectCast<HexString>(stored);
            ASSERT_TRUE(hex) << c.text;
            EXPECT_EQ(hexOf(hex->GetBytes()), c.storedBytes) << c.text;
        }
        EXPECT_EQ(utf8(document->GetTitle()), c.text);
    }
}

// Decoding depends on the bytes and not on the string class: after a leading FE FF the rest is
// UTF-16 with the high byte first, otherwise the bytes are PDFDocEncoding. So 00 41 04 1F after
// the mark gives two characters, while 80 20 A0 without a mark gives a bullet, a space and a euro
// sign.
TEST(Document, InformationTextsReadFromEitherStringSyntax) {
    struct Case {
        // Strings that contain zero bytes are built with an explicit length, as the constructor
        // from a character pointer alone would stop at the first zero.
        std::shared_ptr<Object> value;
        // A zero byte ends an eight-bit text, so the five bytes of "ab", zero, "cd" read as "ab".
        // A value that is no string, such as an integer or a name, reads as an empty text.
        std::string text;
    } cases[] = {
        {CharString::Create(std::string("Gr\xFCn")), "Gr\xC3\xBCn"},
        {CharString::Create(std::string("\xFE\xFF\x00\x41\x04\x1F", 6)), "A\xD0\x9F"},
        {HexString::Create(std::string("\xFE\xFF\x65\xE5", 4)), "\xE6\x97\xA5"},
        {HexString::Create(std::string("\x80 \xA0", 3)), "\xE2\x80\xA2 \xE2\x82\xAC"},
        // Nothing after the mark: an empty UTF-16 text.
        {CharString::Create(std::string("\xFE\xFF")), ""},
        {CharString::Create(std::string("ab\0cd", 5)), "ab"},
        {integer(5), ""},
        {name("Title"), ""},
    };
    auto document = newDocument();
    for (const Case& c : cases) {
        document->SetInfoEntry("Subject", c.value);
        EXPECT_EQ(utf8(document->GetInfoString("Subject")), c.text) << c.value->ToString();
    }
    // Through a reference to another object.
    auto reference = document->GetCrossReferenceTable()->AddObject(CharString::Create(std::string("Ref")));
    document->SetInfoEntry("Author", reference);
    EXPECT_EQ(utf8(document->GetAuthor()), "Ref");
    // No Creator was set. An absent entry reads as an empty text, like one of the wrong type.
    EXPECT_EQ(utf8(document->GetCreator()), "");
}

// A new information dictionary has to be added to the table and referenced from the trailer, so
// the setter needs both. The trailer is looked at first and then the table; the steps below supply
// them one after the other and watch the failure change.
TEST(Document, InformationDictionaryIsMadeWhenMissing) {
    auto document = Document::Create();
    EXPECT_EQ(failureOf([&] { document->SetCreator(text("x")); }), "Null trailer");
    document->SetTrailer(Dictionary::Create());
    EXPECT_EQ(failureOf([&] { document->SetCreator(text("x")); }), "null XRefTable");
    auto table = CrossReferenceTable::Create();
    table->Initialize();
    document->SetCrossReferenceTable(table);
    document->SetCreator(text("Maker"));
    // The dictionary is the first object in this table, hence number 1 and not 3 as in a document
    // laid out by Initialize().
    EXPECT_EQ(show(document->GetTrailer()->Get("Info", false, false)), "1 0 R");
    EXPECT_EQ(utf8(document->GetCreator()), "Maker");
    EXPECT_EQ(failureOf([&] { document->SetInfoEntry("X", nullptr); }), "Null object");

    // An Info entry of the wrong type is not taken as missing: no new dictionary replaces it,
    // reading gives null and writing throws.
    document->GetTrailer()->Set("Info", integer(3));
    EXPECT_FALSE(document->GetInfo());
    EXPECT_EQ(failureOf([&] { document->SetCreator(text("x")); }), "Null Info");
}

TEST(Document, EncryptedDocumentsShowNoInformation) {
    auto document = newDocument();
    document->SetTitle(text("Secret"));
    // The flag hides the information without deleting it. While it is set GetInfo() returns null,
    // so the getters fall back to empty values and the setters throw; the title is there again
    // once the flag is cleared.
    document->SetEncrypted(true);
    EXPECT_FALSE(document->GetInfo());
    EXPECT_EQ(utf8(document->GetTitle()), "");
    EXPECT_FALSE(document->GetTrapped());
    EXPECT_EQ(failureOf([&] { document->SetTitle(text("x")); }), "Null Info");
    document->SetEncrypted(false);
    EXPECT_EQ(utf8(document->GetTitle()), "Secret");
}

TEST(Document, InformationDates) {
    auto document = newDocument();
    // Reading needs the "D:" prefix and then fourteen digits that form a valid date and time. A
    // year alone, month 13 or a letter in place of the last digit gives no date. The zone suffix
    // is not applied: 12:34:56 with +01'00' still reads as 12:34:56.
    struct Case {
        std::string stored;
        std::string read; // ISO form, or "none"
    } cases[] = {
        {"D:20160301123456+01'00'", "20160301T123456"},
        {"D:20160301123456Z", "20160301T123456"},
        {"D:2016", "none"},
        {"20160301123456", "none"},
        {"D:20161301123456", "none"},
        {"D:2016030112345x", "none"},
    };
    for (const Case& c : cases) {
        document->SetInfoEntry("CreationDate", CharString::Create(c.stored));
        ptime read = document->GetCreationDate();
        EXPECT_EQ(read.is_not_a_date_time() ? "none" : boost::posix_time::to_iso_string(read), c.read) << c.stored;
    }
    // Each getter reads its own key.
    document->SetInfoEntry("CreationDate", CharString::Create(std::string("D:20100101000000")));
    document->SetInfoEntry("ModDate", CharString::Create(std::string("D:20200202020202")));
    EXPECT_EQ(boost::posix_time::to_iso_string(document->GetModDate()), "20200202T020202");
    EXPECT_TRUE(document->GetInfoDate("").is_not_a_date_time());

    // A clock time without a zone. The setter writes these digits as they are and appends the
    // offset of the process time zone.
    ptime when(boost::gregorian::date(2016, 3, 1), boost::posix_time::time_duration(12, 34, 56));
    struct Zone {
        // In a POSIX zone string the number is what must be added to local time to reach UTC, so
        // its sign is the reverse of the suffix: EST5 gives -05'00' and IST-5:30 gives +05'30'.
        // None of the strings defines a summer time, so the suffix does not depend on the date. A
        // zero offset is written with a minus sign.
        const char* zone;
        std::string suffix;
    } zones[] = {
        {"UTC0", "-00'00'"}, {"CET-1", "+01'00'"}, {"EST5", "-05'00'"}, {"IST-5:30", "+05'30'"},
    };
    for (const Zone& zone : zones) {
        // Must live until the setter has worked out the offset. Its destructor restores the zone
        // at the end of each round.
        TimeZone scope(zone.zone);
        document->SetModDate(when);
        EXPECT_EQ(utf8(document->GetInfoString("ModDate")), "D:20160301123456" + zone.suffix) << zone.zone;
        // As reading leaves the suffix aside, the same clock time comes back in each zone.
        EXPECT_EQ(document->GetModDate(), when);
    }
    // A value that is no date is stored as an empty literal string. The entry stays in the
    // dictionary and no longer holds the date set earlier.
    document->SetCreationDate(ptime(boost::posix_time::not_a_date_time));
    auto empty = ObjectCast<CharString>(document->GetInfo()->Get("CreationDate", false, false));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->GetLength(), 0);
    document->SetInfoDate("", when);
    EXPECT_FALSE(document->GetInfo()->Has("", false));
}

// The setter stores a PDF name and not a Boolean object, and the getter expects a name as well. In
// the last two cases the name Unknown reads as true, while a Boolean true reads as false.
TEST(Document, Trapped) {
    auto document = newDocument();
    EXPECT_FALSE(document->GetTrapped());
    document->SetTrapped(true);
    EXPECT_EQ(show(document->GetInfo()->Get("Trapped", false, false)), "/True");
    EXPECT_TRUE(document->GetTrapped());
    document->SetTrapped(false);
    EXPECT_FALSE(document->GetTrapped());
    document->SetInfoEntry("Trapped", name("Unknown"));
    EXPECT_TRUE(document->GetTrapped());
    document->SetInfoEntry("Trapped", Boolean::Create(true));
    EXPECT_FALSE(document->GetTrapped());
}

TEST(Document, IdentifierDigestsTheInformationValues) {
    auto document = newDocument();
    document->GenerateID();
    CommonUtils::MD5 md5;
    // A new document has the producer as its single information value, so the digest input is that
    // string in its parentheses.
    std::string input = "(Tovarn Folvex 1.0.1)";
    md5.update(input.data(), static_cast<int>(input.size()));
    std::string expected = "<" + md5.getHash() + ">";
    EXPECT_EQ(document->GetID(), expected);
    // The 16 bytes of an MD5 digest make 32 hexadecimal digits, and the angle brackets add two.
    EXPECT_EQ(document->GetID().size(), 34u);
    auto ids = ObjectCast<Array>(document->GetTrailer()->Get("ID", false, false));
    ASSERT_TRUE(ids);
    ASSERT_EQ(ids->GetSize(), 2);
    EXPECT_EQ(ids->Get(0, false)->ToString(), expected);
    EXPECT_EQ(ids->Get(1, false)->ToString(), expected);
    // The two elements have equal values but are separate objects, so changing one leaves the
    // other alone.
    EXPECT_NE(ids->Get(0, false), ids->Get(1, false));

    // Raw bytes, not the escaped syntax; values in key order, keys not fed.
    document->SetInfoEntry("Author", CharString::Create(std::string("a(b")));
    document->SetTrapped(true);
    document->GenerateID();
    CommonUtils::MD5 again;
    // The values of Author, Producer and Trapped in that order. A literal string gives its raw
    // bytes between parentheses, so the inner parenthesis has no backslash, and the name gives its
    // form with the slash.
    input = "(a(b)(Tovarn Folvex 1.0.1)/True";
    again.update(input.data(), static_cast<int>(input.size()));
    EXPECT_EQ(document->GetID(), "<" + again.getHash() + ">");

    // With no trailer there is neither information to digest nor a place for the ID entry. The
    // call returns without an exception and the identifier stays empty.
    auto bare = Document::Create();
    bare->GenerateID();
    EXPECT_TRUE(bare->GetID().empty());
}

TEST(Document, ReadRootTakesTheHexadecimalIdentifier) {
    auto document = Document::Create();
    auto table = CrossReferenceTable::Create();
    table->Initialize();
    document->SetCrossReferenceTable(table);
    // The document has a table but no trailer yet, and this is reported in the same way as a root
    // of the wrong type.
    EXPECT_EQ(failureOf([&] { document->ReadRoot(); }), "Root is not a dictionary");
    auto pages = dictionaryOf({{"Type", name("Pages")}, {"Kids", arrayOf({})}});
    // Pages is a reference here, and so is Root in the first trailer. The second trailer below
    // holds the root dictionary directly, and ReadRoot() accepts both.
    auto root = dictionaryOf({{"Type", name("Catalog")}, {"Pages", table->AddObject(pages)}});
    document->SetTrailer(dictionaryOf({{"Root", table->AddObject(root)},
                                       {"ID", arrayOf({HexString::Create(std::string("\x01\xAB", 2)),
                                                       HexString::Create(std::string("\x02", 1))})}}));
    document->ReadRoot();
    // Taken from the first of the two elements, in the bracketed form that GenerateID() also
    // produces.
    EXPECT_EQ(document->GetID(), "<01AB>");
    ASSERT_TRUE(document->GetCatalog());
    EXPECT_EQ(document->GetCatalog()->GetDictionary(), root);
    EXPECT_EQ(document->GetCatalog()->GetPages()->GetDictionary(), pages);

    auto literal = Document::Create();
    literal->SetCrossReferenceTable(table);
    literal->SetTrailer(dictionaryOf({{"Root", root},
                                      {"ID", arrayOf({CharString::Create(std::string("ab")),
                                                      CharString::Create(std::string("ab"))})}}));
    // Identifiers written as literal strings are passed over: the call succeeds and the identifier
    // stays empty.
    literal->ReadRoot();
    EXPECT_TRUE(literal->GetID().empty());
}

TEST(Document, UsedFiltersAreDistinctAndSorted) {
    auto document = newDocument();
    EXPECT_EQ(document->GetUsedFilters(), "");
    // Puts a stream with the given chain of filters into the table. That is enough for
    // GetUsedFilters() to find it, as no page or resource refers to these streams.
    auto add = [&](std::vector<FilterType> types) {
        auto source = MemoryDataSource::Create();
        for (FilterType type : types)
            source->AddFilter(Filter::Create(type, true));
        auto stream = Stream::Create();
        stream->SetDataSource(source);
        document->GetCrossReferenceTable()->AddObject(stream);
    };
    add({FilterType::FlateDecode});
    add({FilterType::FlateDecode, FilterType::DCTDecode});
    add({});
    // FlateDecode was added first and occurs twice, yet it is listed once and after DCTDecode. The
    // stream without filters contributes no name and no empty part between the semicolons.
    EXPECT_EQ(document->GetUsedFilters(), "DCTDecode;FlateDecode");
}

// A listed pattern whose dictionary changes is found by the new one.
TEST(Document, PatternFoundByItsCurrentDictionary) {
    auto document = newDocument();
    // Pattern::Create() takes a plain pointer, so the shared pointer above has to keep the
    // document alive throughout the test.
    Document* raw = document.get();
    auto patternDictionary = dictionaryOf({{"PatternType", integer(1)}});
    auto pattern = Pattern::Create(raw);
    pattern->SetDictionary(patternDictionary);
    document->AddPattern(pattern);
    // The search must go by the dictionary a pattern has at the time of the call. An index filled
    // once in AddPattern() would be out of date after each of the steps below.
    EXPECT_EQ(document->FindPatternByObject(patternDictionary), pattern);
    // Once its content group is made, it is found by the group's stream and
    // no longer by the dictionary it had.
    pattern->CreatePatternGroup();
    EXPECT_EQ(document->FindPatternByObject(pattern->GetPatternGroup()->GetDictionary()), pattern);
    EXPECT_FALSE(document->FindPatternByObject(patternDictionary));
    auto later = Pattern::Create(raw);
    // A pattern may be listed before it has a dictionary; until it gets one, the search passes it
    // over.
    document->AddPattern(later);
    EXPECT_FALSE(document->FindPatternByObject(patternDictionary));
    later->SetDictionary(patternDictionary);
    EXPECT_EQ(document->FindPatternByObject(patternDictionary), later) << "given its dictionary after listing";
}

// The finders by name compare the exact resource name, and the finders by object compare the
// identity of the object behind the reference, not its content.
TEST(Document, TypedResourceListsAndFinders) {
    auto document = newDocument();
    Document* raw = document.get();
    auto table = document->GetCrossReferenceTable();

    // The array is kept in a variable because the color space is made from a reference to it,
    // while the search is given the array itself.
    auto spaceArray = arrayOf({name("ICCBased")});
    auto space = ColorSpace::Create(raw, table->AddObject(spaceArray));
    space->SetId("CS1");
    document->AddColorSpace(space);
    // Equal in content and name to the first space, so that the search by name has two candidates
    // and the order of the list decides.
    auto twin = ColorSpace::Create(raw, table->AddObject(arrayOf({name("ICCBased")})));
    twin->SetId("CS1");
    document->AddColorSpace(twin);
    EXPECT_EQ(document->FindColorSpaceByName("CS1"), space) << "the first in list order";
    EXPECT_EQ(document->FindColorSpaceByObject(spaceArray), space);
    EXPECT_FALSE(document->FindColorSpaceByName("cs1"));

    auto font = Font::Create(raw, FontType::Type1, "Helvetica", "F1", table->AddObject(Dictionary::Create()));
    document->AddFont(font);
    EXPECT_EQ(document->FindFontByName("F1"), font);
    // Fonts are found by their resource name F1. Helvetica, also passed to Create(), is not
    // searched.
    EXPECT_FALSE(document->FindFontByName("Helvetica"));

    auto shadingDictionary = dictionaryOf({{"ShadingType", integer(2)}});
    auto shading = Shading::Create(raw, table->AddObject(shadingDictionary));
    shading->SetId("Sh1");
    document->AddShading(shading);
    EXPECT_EQ(document->FindShadingByName("Sh1"), shading);
    EXPECT_EQ(document->FindShadingByObject(shadingDictionary), shading);

    auto patternDictionary = dictionaryOf({{"PatternType", integer(2)}});
    auto pattern = Pattern::Create(raw);
    pattern->SetDictionary(patternDictionary);
    pattern->SetId("P1");
    document->AddPattern(pattern);
    EXPECT_EQ(document->FindPatternByObject(patternDictionary), pattern);
    EXPECT_FALSE(document->FindPatternByObject(dictionaryOf({{"PatternType", integer(2)}})))
        << "an equal dictionary is another dictionary";
    EXPECT_EQ(document->FindPatternByName("P1"), pattern);

    auto form = Stream::Create();
    // The mask is made from a reference to the stream but is found by the stream itself, as with
    // the color space above.
    auto mask = SoftMask::CreateFromObject(raw, table->AddObject(form));
    mask->SetId("SM1");
    document->AddSoftMask(mask);
    EXPECT_EQ(document->FindSoftMaskByObject(form), mask);
    EXPECT_EQ(document->FindSoftMaskByName("SM1"), mask);

    EXPECT_EQ(document->GetColorSpaces().size(), 2u);
    EXPECT_EQ(document->GetFonts().size(), 1u);
    EXPECT_EQ(document->GetShadings().size(), 1u);
    EXPECT_EQ(document->GetPatterns().size(), 1u);
    EXPECT_EQ(document->GetSoftMasks().size(), 1u);

    // Each adder throws when given null, so a null pointer does not reach the lists unnoticed.
    EXPECT_EQ(failureOf([&] { document->AddFont(nullptr); }), "Can't add null font to PDF");
    EXPECT_EQ(failureOf([&] { document->AddColorSpace(nullptr); }), "Null color space");
    EXPECT_EQ(failureOf([&] { document->AddShading(nullptr); }), "Null shading");
    EXPECT_EQ(failureOf([&] { document->AddPattern(nullptr); }), "Null pattern");
    EXPECT_EQ(failureOf([&] { document->AddSoftMask(nullptr); }), "Null soft mask");
}
