/*
 * Checks how the bytes of a content stream become a list of operations, with resource names
 * replaced by the objects they stand for, inline images by streams and drawn forms by groups that
 * hold content of their own. A test first registers resources in the fixture, then parses, then
 * compares a one-line text of the result with the expected one. Built forms are recorded in the
 * document and shared between invocations, so some tests compare object identity and the size of
 * that record as well. Content can be read through a context's stream or straight from memory, and
 * the last test holds both readings to the same operations and warnings.
 */
#include "pdf/BaseTypes/Boolean.h"
#include "pdf/BaseTypes/DataSource.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/Content.h"
#include "pdf/Document/CrossReferenceTable.h"
#include "pdf/Document/Document.h"
#include "pdf/Document/Group.h"
#include "pdf/Document/Operation.h"
#include "pdf/Document/Page.h"
#include "pdf/Document/Resources.h"
#include "pdf/Filters/DataSourceDecoder.h"
#include "pdf/Filters/Filter.h"
#include "pdf/Generating/OperationGenerator.h"
#include "pdf/Parsing/ContentParser.h"
#include "pdf/Parsing/ParsingContext.h"

#include "ReaderTestSupport.h"
#include "pdf/Document/DocumentTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>

using namespace PDF;
using namespace DocumentTest;
using ReaderTest::LogWatch;

namespace {

std::shared_ptr<Stream> streamOf(const std::string& bytes, const std::shared_ptr<Dictionary>& entries = nullptr) {
    auto source = MemoryDataSource::Create();
    source->GetOutputStream() << bytes;
    auto stream = Stream::Create();
    if (entries)
        for (const auto& entry : entries->GetEntries())
            stream->Set(entry.first, entry.second);
    stream->SetDataSource(source);
    return stream;
}

// Without the second argument the form has no Resources entry at all, which differs from an empty
// one: only then does it look names up in its invoker's resources. The dictionary is shared with
// the caller, so a test can add the form to its own resources afterwards.
std::shared_ptr<Stream> formOf(const std::string& bytes, const std::shared_ptr<Dictionary>& resources = nullptr) {
    auto entries = dictionaryOf({{"Type", name("XObject")}, {"Subtype", name("Form")}});
    if (resources)
        entries->Set("Resources", resources);
    return streamOf(bytes, entries);
}

// Returns the bytes as stored, with no filter decoded. They are copied out before scratch goes out
// of scope, since the returned reference may point into it.
std::string dataOf(const std::shared_ptr<Stream>& stream) {
    std::vector<uint8_t> scratch;
    const std::vector<uint8_t>& bytes = stream->GetDataSource()->ReadBytes(scratch);
    return std::string(bytes.begin(), bytes.end());
}

std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    // The loop variable is unsigned so that a byte such as 0xFF gives the indexes 15 and 15; as a
    // signed char it could give a negative one.
    for (unsigned char c : bytes) {
        text += digits[c >> 4];
        text += digits[c & 15];
    }
    return text;
}

// One line per operation: the operator, then each operand; resources show
// their "Which" marker, forms their own operations, inline images their
// entries and data in hexadecimal.
std::string describe(const std::shared_ptr<Content>& content);

// Calls describe for a form's content, so a shared form is spelled out again at every invocation.
// Where each form draws the next one twice, the text would double at each level, so such chains
// have to be walked by hand.
std::string describeOperand(const std::shared_ptr<Object>& operand) {
    if (auto group = ObjectCast<Group>(operand))
        return "form{" + describe(group->GetContent()) + "}";
    if (auto stream = ObjectCast<Stream>(operand)) {
        // The marker is looked for before the image text, so an image XObject that carries one
        // shows as a resource and not as an inline image.
        if (auto which = stream->Get("Which", false, false))
            return "res:" + show(which);
        // Length is left out, so the expected texts need not state a size that the hexadecimal
        // data already shows.
        std::string text = "image<<";
        for (const auto& entry : stream->GetEntries())
            if (entry.first != "Length")
                text += "/" + entry.first + " " + show(entry.second);
        return text + ">>" + hex(dataOf(stream));
    }
    if (auto dictionary = ObjectCast<Dictionary>(operand))
        if (auto which = dictionary->Get("Which", false, false))
            return "res:" + show(which);
    return show(operand);
}

std::string describeOne(const Operation& operation) {
    std::string text = operation.GetName();
    for (const auto& operand : operation.GetOperands())
        text += " " + describeOperand(operand);
    // The suffix appears only when something was resolved. A name that was not found, as in gs
    // /Missing, and a Do that draws a form therefore show without it.
    if (!operation.GetResolvedResources().empty())
        text += " (" + std::to_string(operation.GetResolvedResources().size()) + " resolved)";
    return text;
}

std::string describe(const std::shared_ptr<Content>& content) {
    // A failed parse gives this text, while content without operations gives an empty string, so
    // the two cannot be confused in a comparison.
    if (!content)
        return "(none)";
    std::string text;
    for (const auto& operation : content->GetOperations()) {
        if (!text.empty())
            text += "; ";
        text += describeOne(*operation);
    }
    return text;
}

// Each call makes a new dictionary. The marker reveals which registered object a name led to, even
// when several share one key.
std::shared_ptr<Dictionary> marked(const std::string& which) {
    return dictionaryOf({{"Which", name(which)}});
}

// Resources receives a plain pointer to the document. Members are destroyed in reverse order, so
// declaring the document first keeps it alive until the resources are gone.
struct ContentFixture : ::testing::Test {
    std::shared_ptr<Document> document = Document::Create();
    std::shared_ptr<Dictionary> resourceDictionary = Dictionary::Create();
    std::shared_ptr<Resources> resources;

    ContentFixture() {
        VytTest::EnsureLog();
        document->Initialize();
        // Made last, over a document already initialised and over the dictionary that the tests
        // fill through add.
        resources = Resources::Create(document.get(), resourceDictionary);
    }

    // Takes the category before the key, the reverse of AddResource. The value also becomes
    // visible in resourceDictionary, which RoundTrips relies on when it gives that dictionary to a
    // page.
    void add(const std::string& category, const std::string& key, const std::shared_ptr<Object>& value) {
        resources->AddResource(key, category, value);
    }

    // Forms 0 to count - 1, each drawing the next (named N) with the given
    // content, the last one drawing 0 0 m; form 0 is the page's N.
    void addChainOfForms(int count, const std::string& drawNext) {
        std::shared_ptr<Stream> next;
        // Runs backwards because a form needs its successor in its own resources. With a count of
        // 3, form 2 is made first with 0 0 m, form 1 gets it as N, and form 0 gets form 1 as N.
        for (int i = count - 1; i >= 0; --i) {
            auto own = Dictionary::Create();
            if (next)
                own->Set("XObject", dictionaryOf({{"N", next}}));
            next = formOf(next ? drawNext : "0 0 m", own);
        }
        add("XObject", "N", next);
    }

    std::shared_ptr<Content> parse(const std::string& bytes) { return parse(bytes, resources.get()); }
    // The provider is passed as a plain pointer and has to outlive the call. The result is null
    // when the parser returns no content.
    std::shared_ptr<Content> parse(const std::string& bytes, IResourceProvider* provider) {
        std::istringstream input(bytes);
        ParsingContext context(input);
        context.SetQuiet(true);
        context.SetDocument(document);
        context.SetResourceProvider(provider);
        return ObjectCast<Content>(ContentParser().ParseObject(context));
    }
    // The same bytes read from memory, each operation described as the sink
    // gets it and not kept (so the reader may build the next one in it).
    std::string parseHeld(const std::string& bytes) {
        std::istringstream input(bytes);
        ParsingContext context(input);
        context.SetQuiet(true);
        context.SetDocument(document);
        context.SetResourceProvider(resources.get());
        std::string text;
        // The sink runs during this call, so the text is complete only once it returns. The size
        // is passed explicitly, which keeps NUL bytes inside the data.
        const bool read = ContentParser().Parse(context, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                                [&text](const std::shared_ptr<Operation>& operation) {
                                                    // Uses the same separator as describe, so texts from
                                                    // both ways of reading can be compared directly.
                                                    text += (text.empty() ? "" : "; ") + describeOne(*operation);
                                                });
        return read ? text : "(none)";
    }
};

} // namespace

TEST_F(ContentFixture, EmptyContent) {
    auto content = parse("");
    ASSERT_TRUE(content);
    // Nothing to read is a success with no operations, not a failure.
    EXPECT_TRUE(content->GetOperations().empty());
    EXPECT_EQ(describe(parse(" \r\n% only a comment\n")), "");
}

TEST_F(ContentFixture, FiveOperations) {
    auto font = marked("F1");
    add("Font", "F1", font);
    auto content = parse("q 1 0 0 1 72 720 cm /F1 12 Tf (Hi) Tj Q");
    ASSERT_TRUE(content);
    EXPECT_EQ(describe(content), "q; cm 1 0 0 1 72 720; Tf res:/F1 12 (1 resolved); Tj (Hi); Q");
    const auto& tf = content->GetOperations()[2];
    // Compares the object itself, because the text above would look the same for any dictionary
    // marked F1.
    EXPECT_EQ(tf->GetOperands()[0], font);
    ASSERT_EQ(tf->GetResolvedResources().size(), 1u);
    EXPECT_EQ(tf->GetResolvedResources()[0], font);
}

// One key is registered in seven categories, each value marked with its category's name, so the
// expected text tells which category the operator searched.
TEST_F(ContentFixture, NamesResolveInTheCategoryOfTheirOperator) {
    for (const char* category : {"ColorSpace", "ExtGState", "Font", "Pattern", "Properties", "Shading"})
        add(category, "R7", marked(category));
    // The Image subtype keeps this stream from being built as a form, which would hide the marker.
    add("XObject", "R7", streamOf("", dictionaryOf({{"Subtype", name("Image")}, {"Which", name("XObject")}})));
    // In scn the name follows any numbers, so the row with 0.5 checks that a pattern is found
    // behind another operand. A name without a resource is no error: it stays a name and the
    // operation is kept.
    struct Case {
        const char* content;
        const char* expected;
    } cases[] = {
        {"/R7 gs", "gs res:/ExtGState (1 resolved)"},
        {"/R7 12 Tf", "Tf res:/Font 12 (1 resolved)"},
        {"/R7 cs /R7 CS", "cs res:/ColorSpace (1 resolved); CS res:/ColorSpace (1 resolved)"},
        {"0.5 /R7 scn /R7 SCN", "scn 0.5 res:/Pattern (1 resolved); SCN res:/Pattern (1 resolved)"},
        {"/R7 sh", "sh res:/Shading (1 resolved)"},
        {"/R7 Do", "Do res:/XObject (1 resolved)"},
        // The tag stays a name; the properties are looked up.
        {"/R7 /R7 BDC /R7 /R7 DP", "BDC /R7 res:/Properties (1 resolved); DP /R7 res:/Properties (1 resolved)"},
        {"/R7 BMC /R7 MP /R7 ri", "BMC /R7; MP /R7; ri /R7"},
        {"/DeviceRGB cs /Missing gs", "cs /DeviceRGB; gs /Missing"},
        // Names inside arrays and dictionaries stay as read.
        {"[/R7] 0 d /R7 <</R7 /R7>> BDC", "d [/R7] 0; BDC /R7 <</R7 /R7>>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe(parse(c.content)), c.expected) << c.content;
}

// In the last case ] takes the operand 1, the first > takes 2, and the second > and m are left
// with no operands. Unknown operators such as zz are kept too.
TEST_F(ContentFixture, OperatorsAreTakenAsWritten) {
    EXPECT_EQ(describe(parse("0 0 d0 BX zz EX 1 2 ' ")), "d0 0 0; BX; zz; EX; ' 1 2");
    // Comments are white space.
    EXPECT_EQ(describe(parse("% 1 2\n0 0 m")), "m 0 0");
    // A token that begins no value ends the operands and is the operator.
    EXPECT_EQ(describe(parse("1 ] 2 >> m")), "] 1; > 2; >; m");
}

TEST_F(ContentFixture, FailedOperationsAreDroppedAndCounted) {
    LogWatch log;
    // The three trailing numbers have no operator, so together they count as one dropped
    // operation.
    EXPECT_EQ(describe(parse("0 0 m 1 2 3")), "m 0 0");
    EXPECT_EQ(log.Count("1 operations of a content stream could not be read and were dropped"), 1);

    // A watch counts only messages logged after its creation, so each step of this test starts
    // from zero.
    LogWatch second;
    // A broken inline image goes up to its EI; the content reads on.
    EXPECT_EQ(describe(parse("q BI /W ID \x01\x02 EI Q BI /W 1 /H")), "q; Q");
    // The two are the image whose W has no value and the one whose dictionary stops at the end of
    // the data.
    EXPECT_EQ(second.Count("2 operations of a content stream could not be read and were dropped"), 1);
    // This shorter text matches a warning with any number, so a count of one proves that both
    // drops share a single message.
    EXPECT_EQ(second.Count("operations of a content stream"), 1) << "one warning per content";

    LogWatch third;
    EXPECT_EQ(describe(parse("q Q")), "q; Q");
    EXPECT_EQ(third.Count("operations of a content stream"), 0);
}

TEST_F(ContentFixture, OperandsNestedTooDeeply) {
    // 600 levels are refused here and 499 are accepted below, so the limit lies between them. Only
    // the nested item is lost: the 0 after it still reaches d.
    std::string deep = std::string(600, '[') + std::string(600, ']');
    // The too-deep item goes; what follows it reads on.
    EXPECT_EQ(describe(parse("q " + deep + " 0 d 1 w")), "q; d 0; w 1");
    std::string nested = "[[1]] 0 d " + std::string(499, '[') + std::string(499, ']') + " 0 d";
    auto content = parse(nested);
    ASSERT_TRUE(content);
    EXPECT_EQ(content->GetOperations().size(), 2u) << "499 levels inside one array are allowed";
    // Hostile depth ends quickly: the rest of an unclosed item is one failure.
    EXPECT_EQ(describe(parse("q " + std::string(200000, '['))), "q");
}

// The size of the data follows from width, height, bits and colour components. It is used only if
// EI comes right after that many bytes and optional white space; otherwise the data runs to the
// first separate EI, or to the end if there is none. Data found by its EI keeps the white space
// before it, data taken by size does not.
TEST_F(ContentFixture, InlineImages) {
    // The N entry gives four components, so two pixels of 8 bits take 8 bytes. That is exactly the
    // data with two EI inside it and a newline and a space at its end.
    add("ColorSpace", "CS0", arrayOf({name("ICCBased"), streamOf("", dictionaryOf({{"N", integer(4)}}))}));
    // An indexed pixel is one component, so three pixels take the bytes EIE, and IEI follows
    // instead of EI. The mask has one bit per pixel, so 16 pixels are the two bytes E and space.
    // Four RGB pixels need 12 bytes where only six precede the EI, so that size is given up. An
    // unknown colour space gives no size at all.
    struct Case {
        const char* name;
        std::string content;
        std::string expected;
    } cases[] = {
        {"hexadecimal data, found by its EI", "BI /W 2 /H 1 /BPC 8 /CS /G /F /AHx ID 00FF> EI Q",
         "BI image<</BPC 8/CS /G/F /AHx/Filter /ASCIIHexDecode/H 1/W 2>>" + hex("00FF> ") + "; Q"},
        {"binary data holding EI, taken by its size",
         "BI /W 8 /H 1 /BPC 8 /CS /G ID " + std::string("ab EI \x00\xff", 8) + "\n EI Q",
         "BI image<</BPC 8/CS /G/H 1/W 8>>" + hex(std::string("ab EI \x00\xff", 8)) + "; Q"},
        {"size from a colour-space resource", "BI /W 2 /H 1 /BPC 8 /CS /CS0 ID  EI EI\n EI Q",
         "BI image<</BPC 8/CS /CS0/H 1/W 2>>" + hex(" EI EI\n ") + "; Q"},
        {"indexed, full key names", "BI /Width 3 /Height 1 /BitsPerComponent 8 /ColorSpace [/I /RGB 1 <000000FFFFFF>] "
                                    "ID EIEIEI\nEI Q",
         // Three bytes are not followed by EI, so the data runs to the first EI.
         "BI image<</BitsPerComponent 8/ColorSpace [/I /RGB 1 <000000FFFFFF>]/Height 1/Width 3>>" + hex("EIEIEI\n") +
             "; Q"},
        {"image mask of 16 pixels", "BI /IM true /W 16 /H 1 ID E \nEI",
         "BI image<</H 1/IM true/W 16>>" + hex("E ")},
        {"a size the data does not fit", "BI /W 4 /H 1 /BPC 8 /CS /RGB ID abcdef EI Q",
         "BI image<</BPC 8/CS /RGB/H 1/W 4>>" + hex("abcdef ") + "; Q"},
        {"data running to the end", "BI /W 100 /H 100 /BPC 8 /CS /G ID abc",
         "BI image<</BPC 8/CS /G/H 100/W 100>>" + hex("abc")},
        {"an unknown colour space", "BI /W 2 /H 1 /BPC 8 /CS /Other ID ab EI Q",
         "BI image<</BPC 8/CS /Other/H 1/W 2>>" + hex("ab ") + "; Q"},
        {"filters by abbreviation with parameters",
         "BI /W 1 /H 1 /F [/Fl /Bogus /DCT] /DP [<</Predictor 12 /Columns 1>> null null] ID x EI",
         "BI image<</DP [<</Columns 1/Predictor 12>> null null]"
         "/DecodeParms [<</BitsPerComponent 8/Colors 1/Columns 1/Predictor 12>> null]/F [/Fl /Bogus /DCT]"
         "/Filter [/FlateDecode /DCTDecode]/H 1/W 1>>" +
             hex("x ")},
    };
    // In the filter row the short names are written out in a new Filter entry and the unknown one
    // is left out together with its parameters. The three items of DP thus become two in
    // DecodeParms, still matching their filters, with the predictor's missing values filled in.
    // The entries as read stay beside the new ones.
    for (const Case& c : cases)
        EXPECT_EQ(describe(parse(c.content)), c.expected) << c.name;

    auto content = parse("BI /W 2 /H 1 /BPC 8 /CS /G /F /AHx ID 00FF> EI");
    auto image = ObjectCast<Stream>(content->GetOperations()[0]->GetOperands()[0]);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->GetDataSource()->GetFilters().size(), 1u);
    // The stored bytes are still in hexadecimal, so the filter has to be marked as encoded for the
    // decoder to undo it.
    EXPECT_TRUE(image->GetDataSource()->GetFilters()[0]->IsEncoded());
    auto decoded = MemoryDataSource::Create();
    DataSourceDecoder().Decode(image->GetDataSource(), decoded);
    // The explicit length of 2 is needed because the first decoded byte is NUL, which would
    // otherwise end the literal.
    EXPECT_EQ(std::string(decoded->GetData().begin(), decoded->GetData().end()), std::string("\x00\xff", 2));
}

TEST_F(ContentFixture, FormsAndImages) {
    auto image =
        streamOf("", dictionaryOf({{"Type", name("XObject")}, {"Subtype", name("Image")}, {"Which", name("Im0")}}));
    add("XObject", "Im0", image);
    add("Font", "F1", marked("F1"));
    // A form without resources of its own resolves names in the invoker's.
    add("XObject", "Fm0", formOf("/F1 9 Tf /Im0 Do"));
    // The empty Font dictionary counts as resources of the form's own, so F1 stays a name although
    // the page has a font under it.
    add("XObject", "Fm1", formOf("/F1 9 Tf", dictionaryOf({{"Font", Dictionary::Create()}})));
    // A stream that is neither a form nor an image is passed on as it is, like any other resource.
    add("XObject", "Odd", streamOf("", dictionaryOf({{"Type", name("Pattern")}, {"Which", name("Odd")}})));
    auto content = parse("/Fm0 Do /Fm1 Do /Im0 Do /Odd Do");
    EXPECT_EQ(describe(content), "Do form{Tf res:/F1 9 (1 resolved); Do res:/Im0 (1 resolved)}; "
                                 "Do form{Tf /F1 9}; Do res:/Im0 (1 resolved); Do res:/Odd (1 resolved)");
    // A form's group takes the place of the operand and nothing is listed as resolved; an image is
    // both the operand and the resolved resource.
    EXPECT_TRUE(content->GetOperations()[0]->GetResolvedResources().empty());
    EXPECT_EQ(content->GetOperations()[2]->GetOperands()[0], image);
    EXPECT_EQ(content->GetOperations()[2]->GetResolvedResources()[0], image);
}

TEST_F(ContentFixture, FormsDrawingThemselves) {
    // The form's own Do is dropped, once, with a warning; the rest stays.
    auto selfResources = Dictionary::Create();
    auto self = formOf("q /Me Do Q 0 0 m", selfResources);
    // The form has to exist before it can be listed in its own resources, so the entry is added
    // after formOf.
    selfResources->Set("XObject", dictionaryOf({{"Me", self}}));
    add("XObject", "Me", self);
    LogWatch log;
    EXPECT_EQ(describe(parse("/Me Do 1 w")), "Do form{q; Q; m 0 0}; w 1");
    EXPECT_EQ(log.Count("Form XObject Me is not drawn"), 1);
    EXPECT_EQ(log.Count("1 operations of a content stream could not be read and were dropped"), 1);

    // Two forms drawing each other: each is built once on every path.
    auto aResources = Dictionary::Create();
    auto bResources = Dictionary::Create();
    auto a = formOf("/B Do 1 w", aResources);
    auto b = formOf("/A Do 2 w", bResources);
    aResources->Set("XObject", dictionaryOf({{"B", b}}));
    bResources->Set("XObject", dictionaryOf({{"A", a}}));
    add("XObject", "A", a);
    // While A is being built, B is built inside it, and B's Do of A is dropped because A is still
    // in progress. B keeps only 2 w, then A goes on with 1 w.
    EXPECT_EQ(describe(parse("/A Do")), "Do form{Do form{w 2}; w 1}");
    selfResources->Remove("XObject"); // cut the cycles the forms are built with
    // One cut is enough here: B's resources still hold A, but A no longer leads back to B.
    aResources->Remove("XObject");
}

TEST_F(ContentFixture, DeepChainsOfForms) {
    // Forms 0 to 149, each drawing the next: building stops 100 deep.
    addChainOfForms(150, "/N Do");
    LogWatch log;
    auto content = parse("/N Do 1 w");
    // Counts the contents that have operations, following the first operand down. The page and
    // forms 0 to 98 make 100; form 99 is built, but its only Do is dropped, so its content is
    // empty and ends the loop.
    int depth = 0;
    for (auto current = content; current && !current->GetOperations().empty(); ++depth) {
        auto group = ObjectCast<Group>(current->GetOperations()[0]->GetOperands().empty()
                                           ? nullptr
                                           : current->GetOperations()[0]->GetOperands()[0]);
        current = group ? group->GetContent() : nullptr;
    }
    EXPECT_EQ(depth, 100);
    // The page's own 1 w is still read, so stopping deep inside the chain does not end the outer
    // content.
    EXPECT_EQ(content->GetOperations().size(), 2u);
    EXPECT_EQ(log.Count("nested deeper than 100"), 1);
}

TEST_F(ContentFixture, FormsDrawingTheNextTwice) {
    // Forms 0 to 39, each drawing the next twice: each form is built once
    // and shared, where building every invocation would take 2^40 builds.
    addChainOfForms(40, "/N Do /N Do");
    auto content = parse("/N Do /N Do");
    ASSERT_EQ(content->GetOperations().size(), 2u);
    auto first = ObjectCast<Group>(content->GetOperations()[0]->GetOperands().at(0));
    auto second = ObjectCast<Group>(content->GetOperations()[1]->GetOperands().at(0));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first, second);
    // One record for each form in the chain, however many times it is drawn.
    EXPECT_EQ(document->GetBuiltForms().GetCount(), 40u);

    // Follows the left branch only and checks at each level that the right one is the same object.
    // Forms 0 to 38 each add one; form 39 holds 0 0 m and leaves the loop before the increment,
    // which gives 39.
    int depth = 0;
    for (auto group = first; group; ++depth) {
        const auto& operations = group->GetContent()->GetOperations();
        if (operations.size() != 2 || operations[0]->GetName() != "Do") {
            EXPECT_EQ(describe(group->GetContent()), "m 0 0");
            break;
        }
        auto left = ObjectCast<Group>(operations[0]->GetOperands().at(0));
        EXPECT_EQ(left, ObjectCast<Group>(operations[1]->GetOperands().at(0)));
        group = left;
    }
    EXPECT_EQ(depth, 39);
}

TEST_F(ContentFixture, FormsAreBuiltOncePerDocumentAndProvider) {
    // Step and repeat: two forms placed 3,000 times each. A form with
    // resources of its own is one group for every provider; one that
    // borrows its invoker's resources is one group per provider.
    add("Font", "F1", marked("pageFont"));
    // Uses the key F1 like the page does but a different marker, so the result shows whose font
    // was found.
    auto own = formOf("/F1 9 Tf", dictionaryOf({{"Font", dictionaryOf({{"F1", marked("ownFont")}})}}));
    auto borrowing = formOf("/F1 9 Tf");
    add("XObject", "Own", own);
    add("XObject", "Borrowing", borrowing);
    std::string bytes;
    for (int i = 0; i < 3000; ++i)
        bytes += "/Own Do /Borrowing Do ";
    auto content = parse(bytes);
    const auto& operations = content->GetOperations();
    ASSERT_EQ(operations.size(), 6000u);
    auto ownGroup = operations[0]->GetOperands().at(0);
    auto borrowingGroup = operations[1]->GetOperands().at(0);
    // Even positions draw the form with its own font and odd ones the borrowing form. The
    // assertions stop at the first mismatch instead of reporting thousands.
    for (size_t i = 0; i < operations.size(); i += 2) {
        ASSERT_EQ(operations[i]->GetOperands().at(0), ownGroup) << i;
        ASSERT_EQ(operations[i + 1]->GetOperands().at(0), borrowingGroup) << i;
    }
    EXPECT_EQ(describeOperand(ownGroup), "form{Tf res:/ownFont 9 (1 resolved)}");
    EXPECT_EQ(describeOperand(borrowingGroup), "form{Tf res:/pageFont 9 (1 resolved)}");
    // One group for each of the two forms, although they are drawn 6,000 times.
    EXPECT_EQ(document->GetBuiltForms().GetCount(), 2u);

    // Another page's resources.
    auto otherResources = Resources::Create(document.get(), Dictionary::Create());
    // The same two streams are registered under a second provider whose F1 is another font, so
    // only the borrowing form has to be built again.
    otherResources->AddResource("F1", "Font", marked("otherFont"));
    otherResources->AddResource("Own", "XObject", own);
    otherResources->AddResource("Borrowing", "XObject", borrowing);
    auto other = parse("/Own Do /Borrowing Do", otherResources.get());
    EXPECT_EQ(other->GetOperations()[0]->GetOperands().at(0), ownGroup);
    EXPECT_EQ(describeOperand(other->GetOperations()[1]->GetOperands().at(0)),
              "form{Tf res:/otherFont 9 (1 resolved)}");
    // The form with its own font still has one group and the borrowing form now has two, one per
    // provider.
    EXPECT_EQ(document->GetBuiltForms().GetCount(), 3u);

    // The record is the document's: another document builds its own.
    auto second = Document::Create();
    second->Initialize();
    std::istringstream input("/Own Do");
    ParsingContext context(input);
    context.SetDocument(second);
    // The provider is the first document's, so only the document differs and has to be the reason
    // for a new group.
    context.SetResourceProvider(resources.get());
    auto elsewhere = ObjectCast<Content>(ContentParser().ParseObject(context));
    EXPECT_NE(elsewhere->GetOperations()[0]->GetOperands().at(0), ownGroup);
    EXPECT_EQ(second->GetBuiltForms().GetCount(), 1u);
}

TEST_F(ContentFixture, EscapedNamesFindTheirResources) {
    // Names keep their escapes; look-ups compare what they stand for.
    add("Font", "F1", marked("F1"));
    // This name is registered with its escape, while F1 above is registered plain and looked up as
    // F#31, where 0x31 is the digit 1. Case still counts, so G#20s finds nothing, and F#3 has too
    // few digits for an escape and stays as read.
    add("ExtGState", "G#20S", marked("GS"));
    EXPECT_EQ(describe(parse("/F#31 12 Tf /F1 12 Tf")),
              "Tf res:/F1 12 (1 resolved); Tf res:/F1 12 (1 resolved)");
    EXPECT_EQ(describe(parse("/G#20S gs /G#20s gs /F#3 Tf")), "gs res:/GS (1 resolved); gs /G#20s; Tf /F#3");
}

TEST_F(ContentFixture, RoundTrips) {
    // Operations to bytes and back: resources are written under the names
    // they are registered with, inline images as BI, entries, ID and data.
    auto selfResources = dictionaryOf({{"Font", dictionaryOf({{"R1", marked("innerFont")}})}});
    // The form also draws itself. That Do is dropped while reading, so only the font and the text
    // are expected in its group.
    auto self = formOf("/R1 5 Tf /Self Do (x) Tj", selfResources);
    selfResources->Set("XObject", dictionaryOf({{"Self", self}}));
    for (const char* category : {"ExtGState", "Font", "ColorSpace", "Pattern", "Shading", "Properties"})
        add(category, "R1", marked(category));
    add("XObject", "R1", self);

    // Turns operations back into bytes by replacing each resource object with the name it is
    // registered under. Inline images have no such name and are written out by hand.
    auto write = [&](const std::shared_ptr<Content>& content) {
        std::ostringstream bytes;
        for (const auto& operation : content->GetOperations()) {
            if (operation->GetName() == "BI") {
                auto image = ObjectCast<Stream>(operation->GetOperands()[0]);
                bytes << "BI";
                // Filter and DecodeParms are derived from F and DP while reading, so writing them
                // too would give the same filters twice. Length is not written either, since the
                // reader finds the end of the data itself.
                for (const auto& entry : image->GetEntries())
                    if (entry.first != "Length" && entry.first != "Filter" && entry.first != "DecodeParms")
                        bytes << " /" << entry.first << " " << entry.second->ToString();
                // Data read up to its EI keeps the white space before it.
                const std::string data = dataOf(image);
                // If the data already ends in white space, another newline would become part of it
                // on the next reading and make it one byte longer. Otherwise the newline is what
                // separates the data from EI.
                const bool spaced = !data.empty() && std::isspace(static_cast<unsigned char>(data.back()));
                bytes << " ID " << data << (spaced ? "" : "\n") << "EI\r";
                continue;
            }
            std::vector<std::shared_ptr<Object>> operands;
            for (const auto& operand : operation->GetOperands()) {
                std::shared_ptr<Object> stored = operand;
                // The resources hold the form that the group was built from, not the group, so the
                // look-up has to use the former.
                if (auto group = ObjectCast<Group>(operand))
                    stored = group->GetDictionary();
                std::string key;
                for (const char* category :
                     {"ExtGState", "Font", "ColorSpace", "Pattern", "Shading", "Properties", "XObject"})
                    if (key.empty())
                        key = resources->GetResourceName(stored, category);
                // An operand registered nowhere, such as a number or a string, gives an empty key
                // and is written unchanged.
                operands.push_back(key.empty() ? operand : name(key));
            }
            OperationGenerator(bytes).Generate(Operation::Create(document.get(), operation->GetName(), operands));
        }
        return bytes.str();
    };

    // These 14 bytes match W 14 at one byte per pixel. They contain EI twice, so only the computed
    // size finds the true end.
    const std::string binary("\x00\xff EI \x0d\x0a\x25\x28\x5d EI\x00", 14);
    const std::string original = "q /R1 gs /R1 12 Tf /R1 cs 1 /R1 scn /R1 sh /OC /R1 BDC EMC /R1 Do "
                                 "BI /W 14 /H 1 /BPC 8 /CS /G ID " +
                                 binary + " EI BI /W 1 /H 2 /BPC 4 /CS /RGB /F /AHx ID 0F0\n0F0> EI Q";
    auto first = parse(original);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetOperations().size(), 12u);
    const std::string written = write(first);
    auto second = parse(written);
    // Compares the operations and not the bytes, because white space and line ends may differ
    // after writing.
    EXPECT_EQ(describe(second), describe(first)) << written;
    // Guards against both readings losing the same thing: the image data and the form's inner font
    // have to be present in the first result, not merely equal in both.
    EXPECT_NE(describe(first).find(hex(binary)), std::string::npos);
    EXPECT_NE(describe(first).find("form{Tf res:/innerFont 5 (1 resolved); Tj (x)}"), std::string::npos);

    // A two-part content array reads as one content, which writes back as one.
    auto pageDictionary = dictionaryOf({{"Type", name("Page")},
                                        {"Resources", resourceDictionary},
                                        {"Contents", arrayOf({streamOf("q 1 0 0 1 0 0 cm /R1 gs"),
                                                              streamOf("/R1 Do Q")})}});
    auto page = Page::CreateFromDictionary(document.get(), nullptr, pageDictionary);
    // The page's content is read only after this call. Its q and the matching Q come from
    // different streams of the array.
    page->Build(nullptr);
    EXPECT_EQ(describe(page->GetContent()),
              "q; cm 1 0 0 1 0 0; gs res:/ExtGState (1 resolved); "
              "Do form{Tf res:/innerFont 5 (1 resolved); Tj (x)}; Q");
    EXPECT_EQ(describe(parse(write(page->GetContent()))), describe(page->GetContent()));
    // A file reaches a form through references; held directly, the form
    // and its resources own each other until the cycle is cut.
    selfResources->Remove("XObject");
}

TEST_F(ContentFixture, ContentHeldInMemoryReadsAlike) {
    // Plain operations are read from the bytes themselves, everything else
    // through the object parsers: the operations, drops and warnings are
    // those of the reading through the context.
    add("Font", "F1", marked("F1"));
    add("XObject", "Fm", formOf("/F1 9 Tf (in) Tj"));
    // The explicit length keeps the NUL byte in the image data from ending the string early.
    const std::string binary("BI /W 1 /H 1 /CS /G /BPC 8 ID \x80\x00 EI", 36);
    // Beside plain operations the rows hold number spellings with signs and stray points, integers
    // beyond 32 bits, nested and escaped strings, references inside arrays, and items left open at
    // the end of the data.
    const std::string cases[] = {
        "q 1 0 0 1 72 720 cm /F1 12 Tf (Hi) Tj Q /Fm Do",
        "+5 -7 .5 -.5 +.5 1. 1.2.3 . +. 007 -0 999999999 1234567890 99999999999 m",
        "- 1 l + 2 l 12abc 1e5 .x { } true false null m",
        "[(a) -20 (b\\051) 3.5 /N] TJ [1 0 R] 0 d 1 0 R m [] 0 d [3 2] 1 d [[1]] 0 d",
        "(a(b)c) Tj (x\\ny) Tj (tab\tand%percent/slash) Tj (cr\r\nlf) Tj (lf\nonly) Tj () Tj",
        "q " + binary + " Q 5 BI BI /W ID \x01 EI",
        "0 0 m 1 2 3",
        "1 ] 2 >> m <00ff> Tj <</A 1>> BDC",
        "% c\n0 0 m%x\r1 1 l /a/b/c m //x m",
        "q " + std::string(600, '[') + std::string(600, ']') + " 0 d 1 w",
        "(unterminated Tj",
        "[1 2",
        "3 4",
        "0 0 m\x00\x0c1 1 l",
    };
    // The warning of dropped operations, with its number.
    auto dropped = [](const LogWatch& log) {
        std::string found;
        for (int count = 1; count <= 5; ++count)
            if (log.Count(std::to_string(count) + " operations of a content stream could not be read") > 0)
                found += std::to_string(count) + " dropped ";
        return found + std::to_string(log.Count("operations of a content stream")) + " warnings";
    };
    for (const std::string& content : cases) {
        LogWatch throughContext;
        const std::string expected = describe(parse(content));
        // Has to be taken before the second reading, because the first watch is still alive and
        // would count those warnings as well.
        const std::string warnings = dropped(throughContext);
        LogWatch held;
        // The form in the first row was already built by the reading above, so here the recorded
        // group is used again.
        EXPECT_EQ(parseHeld(content), expected) << content;
        EXPECT_EQ(dropped(held), warnings) << content;
    }
}
