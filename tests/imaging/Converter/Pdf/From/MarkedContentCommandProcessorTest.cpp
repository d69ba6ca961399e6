/*
 * Content strings are parsed into operations and fed one by one to a marked-content processor, and
 * the tests then look at the entry on top of the context's stack: its tag, its visibility and its
 * group count. BMC and BDC push an entry and EMC pops it. Visibility is worked out from the
 * optional-content configuration in the document's catalog when the sequence begins, so a
 * configuration has to be set before the content runs. The context lives as long as one test, and
 * sequences left open by one string are still open for the next.
 */
#include "imaging/Converter/Pdf/From/ContentConverter.h"
#include "imaging/Converter/Pdf/From/MarkedContentCommandProcessor.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/DataSource.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/Catalog.h"
#include "pdf/Document/Operation.h"
#include "pdf/Document/Resources.h"

#include "ImportTestSupport.h"

#include <gtest/gtest.h>

using ImportTest::mentions;
using ImportTest::thrown;
using ZRN::DesignGroup;
using ZRN::ConverterFromPDF::Context;
using ZRN::ConverterFromPDF::MarkedContentCommandProcessor;

namespace {

// Offers three property lists to content: oc1 and oc2 are optional-content groups, span is not.
// The document is initialized first because configure() writes into its catalog.
struct PdfImportMarkedContent : ::testing::Test {
    PdfImportMarkedContent() {
        VytTest::EnsureLog();
        document->Initialize();
        resources = PDF::Resources::Create(document.get(), PDF::Dictionary::Create());
        context.SetDocument(document);
        for (const char* name : {"oc1", "oc2", "span"}) {
            auto properties = PDF::Dictionary::Create();
            properties->Set("Type", PDF::Name::Create(std::string(name) == "span" ? "Span" : "OCG"));
            resources->AddResource(name, "Properties", properties);
        }
    }
    // Looks in the same resources that content is parsed against, so the ON and OFF arrays are
    // filled from the entries that /oc1 and /oc2 name in content.
    std::shared_ptr<PDF::Object> properties(const std::string& name) {
        return resources->GetResource(name, "Properties");
    }
    // The whole text is parsed before its first operation is processed. An exception from the
    // processor leaves the loop, and the operations after the bad one aren't run.
    void run(const std::string& text) {
        auto content = ImportTest::ParseContent(text, document, resources.get());
        for (const auto& operation : content->GetOperations())
            processor.ProcessCommand(*operation);
    }
    // The default configuration: BaseState (none when empty), and the
    // groups listed as ON and OFF.
    void configure(const std::string& baseState, const std::vector<std::string>& on,
                   const std::vector<std::string>& off) {
        auto configuration = PDF::Dictionary::Create();
        if (!baseState.empty())
            configuration->Set("BaseState", PDF::Name::Create(baseState));
        auto onArray = PDF::Array::Create();
        for (const auto& name : on)
            onArray->Add(properties(name));
        auto offArray = PDF::Array::Create();
        for (const auto& name : off)
            offArray->Add(properties(name));
        configuration->Set("ON", onArray);
        configuration->Set("OFF", offArray);
        auto ocProperties = PDF::Dictionary::Create();
        ocProperties->Set("D", configuration);
        // Set under one key, so each call takes the place of the configuration before it and a
        // table of cases can reuse the fixture.
        document->GetCatalog()->GetDictionary()->Set("OCProperties", ocProperties);
    }
    // The content must leave one sequence open, since its entry is read after the run. Popping it
    // directly, without an EMC, leaves the stack as it was for the next case.
    int visibilityOf(const std::string& content) {
        run(content);
        int visibility = context.GetMarkedContent().visibility;
        context.PopMarkedContent();
        return visibility;
    }

    std::shared_ptr<PDF::Document> document = PDF::Document::Create();
    std::shared_ptr<PDF::Resources> resources;
    Context context;
    // Works on the context above through a pointer; being declared after it, the processor is
    // destroyed first.
    MarkedContentCommandProcessor processor{&context};
};

} // namespace

// The tag is what follows XXQvtdTag in the name, after #xx escapes are decoded: #20 gives the
// space in "A B", and #54 is the T that completes the prefix. A name one letter short of the
// prefix has no tag. Every BMC pushes an entry, tag or not, or its EMC would close an outer
// sequence.
TEST_F(PdfImportMarkedContent, BmcCarriesTagsOfTheDesignPrefixOnly) {
    struct Case {
        const char* content;
        const char* tag;
    };
    const Case cases[] = {
        {"/XXQvtdTagLogo BMC", "Logo"}, {"/Artifact BMC", ""},       {"/XXQvtdTagA#20B BMC", "A B"},
        {"/XXQvtdTag BMC", ""},         {"/XXQvtdTa BMC", ""},       {"/XXQvtd#54agX BMC", "X"},
    };
    for (const Case& c : cases) {
        run(c.content);
        ASSERT_TRUE(context.HasMarkedContent()) << c.content;
        EXPECT_EQ(c.tag, context.GetMarkedContent().tag) << c.content;
        EXPECT_EQ(1, context.GetMarkedContent().visibility) << c.content;
        EXPECT_EQ(0, context.GetMarkedContent().taggedGroupCount) << c.content;
        run("EMC");
        EXPECT_FALSE(context.HasMarkedContent()) << c.content;
    }
    // An EMC with nothing open is ignored without an error, and the marked points MP and DP open
    // nothing that would need closing.
    run("EMC MP /P MP /P <<>> DP");
    EXPECT_FALSE(context.HasMarkedContent());
}

// Operands are checked before the push. An entry left behind by a refused operator would have no
// EMC of its own. The cases cover a wrong operand count, a tag that is a string and not a name, a
// name missing from Properties, and properties that are neither a name nor a dictionary.
TEST_F(PdfImportMarkedContent, BadOperandsPushNothing) {
    struct Case {
        const char* content;
        const char* message;
    };
    const Case cases[] = {
        {"BMC", "Invalid BMC parameters"},
        {"/A /B BMC", "Invalid BMC parameters"},
        {"(A) BMC", "Invalid BMC tag parameter"},
        {"/OC BDC", "Invalid BDC parameters"},
        {"(OC) /oc1 BDC", "Invalid BDC tag parameter"},
        {"/OC /undefined BDC", "Invalid BDC properties parameter"},
        {"/Span 1 BDC", "Invalid BDC properties parameter"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(mentions(thrown([&] { run(c.content); }), c.message)) << c.content;
        EXPECT_FALSE(context.HasMarkedContent()) << c.content;
    }
}

// Visibility is 1 for shown and 0 for hidden. A group in neither list follows BaseState, where
// none given counts as ON. The lists override it: with OFF as the base, oc2 is shown once ON lists
// it, and with ON as the base, oc1 is hidden once OFF lists it.
TEST_F(PdfImportMarkedContent, OnlyOptionalContentCanBeHidden) {
    struct Case {
        const char* baseState;
        std::vector<std::string> on;
        std::vector<std::string> off;
        const char* content;
        int visibility;
    };
    const Case cases[] = {
        {"", {}, {"oc1"}, "/OC /oc1 BDC", 0},
        {"", {}, {"oc1"}, "/OC /oc2 BDC", 1},
        {"ON", {}, {"oc1"}, "/OC /oc1 BDC", 0},
        {"ON", {}, {"oc1"}, "/OC /oc2 BDC", 1},
        {"Unchanged", {}, {"oc1"}, "/OC /oc1 BDC", 0},
        {"OFF", {}, {}, "/OC /oc1 BDC", 0},
        {"OFF", {"oc2"}, {}, "/OC /oc2 BDC", 1},
        {"OFF", {"oc2"}, {"oc1"}, "/OC /oc1 BDC", 0},
        // Structure and other marked content stays visible, whatever the
        // configuration says and even when it names a listed group.
        {"OFF", {}, {}, "/Span /span BDC", 1},
        {"OFF", {}, {}, "/Artifact <</Type /Pagination>> BDC", 1},
        {"OFF", {}, {}, "/P <</MCID 0>> BDC", 1},
        {"", {}, {"oc1"}, "/Span /oc1 BDC", 1},
    };
    for (const Case& c : cases) {
        configure(c.baseState, c.on, c.off);
        EXPECT_EQ(c.visibility, visibilityOf(c.content)) << c.content << " BaseState " << c.baseState;
    }
}

// Goes through three stages of absence: no OCProperties, OCProperties without its D entry, and a
// document without a catalog. The first two leave content visible, the third is an error.
TEST_F(PdfImportMarkedContent, OptionalContentWithoutConfigurationIsVisible) {
    EXPECT_EQ(1, visibilityOf("/OC /oc1 BDC"));
    document->GetCatalog()->GetDictionary()->Set("OCProperties", PDF::Dictionary::Create());
    EXPECT_EQ(1, visibilityOf("/OC /oc1 BDC"));
    // A document that was created but not initialized has no catalog. Content is still parsed
    // against the fixture's own document; the processor's lookup is what changes.
    context.SetDocument(PDF::Document::Create());
    EXPECT_TRUE(mentions(thrown([&] { run("/OC /oc1 BDC"); }), "PDF catalog is absent"));
    // Content that isn't optional succeeds even here, so its visibility must be settled without
    // asking for the catalog.
    EXPECT_EQ(1, visibilityOf("/Span /span BDC"));
}

// The space in the tag is what puts the writer to the test: written bare it would end the name
// after A, so it has to go out as #20 and be decoded again on reading.
TEST_F(PdfImportMarkedContent, ATagWrittenByTheProjectsWriterReadsBack) {
    auto written = PDF::Content::Create(document.get());
    written->AddOperation("BMC", PDF::Name::Create("XXQvtdTagA B"));
    written->AddOperation("EMC");
    std::shared_ptr<PDF::Stream> stream = written->GenerateStream(false);
    std::vector<uint8_t> scratch;
    const std::vector<uint8_t>& bytes = stream->GetDataSource()->ReadBytes(scratch);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_TRUE(mentions(text, "#20")) << text;

    // Cut before EMC, which would pop the entry before its tag could be read.
    run(text.substr(0, text.find("EMC")));
    EXPECT_EQ("A B", context.GetMarkedContent().tag);
}

// Neither /Span nor the tagged sequence is hidden by itself; they take visibility 0 from the
// sequence around them, while the tag remains the inner one's own.
TEST_F(PdfImportMarkedContent, MarkedContentInsideHiddenContentStaysHidden) {
    configure("", {}, {"oc1"});
    run("/OC /oc1 BDC /Span /span BDC /XXQvtdTagT BMC");
    EXPECT_EQ(0, context.GetMarkedContent().visibility);
    EXPECT_EQ("T", context.GetMarkedContent().tag);
    // Closing all three and opening the same /Span inside a visible group gives 1, so hiding ends
    // with the sequence that caused it.
    run("EMC EMC EMC /OC /oc2 BDC /Span /span BDC");
    EXPECT_EQ(1, context.GetMarkedContent().visibility);
}
