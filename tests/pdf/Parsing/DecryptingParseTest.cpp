// Strings and streams of files that qpdf encrypted, read with the parsers
// while the context decrypts.

#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/Content.h"
#include "pdf/Document/Document.h"
#include "pdf/Document/Page.h"
#include "pdf/Document/Security/SecurityHandler.h"
#include "pdf/Filters/DataSourceDecoder.h"
#include "pdf/Generating/DocumentGenerator.h"
#include "pdf/Parsing/DocumentParser.h"
#include "pdf/Parsing/ObjectsParser.h"
#include "pdf/Parsing/ParsingContext.h"

#include "ReaderTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

using namespace PDF;

namespace {

// The value of indirect object `number` 0, found by its "obj" line.
std::shared_ptr<Object> readObject(ParsingContext& context, const std::string& file, int number) {
    // The leading line break keeps a search for object 2 from stopping at "12 0 obj".
    const std::string head = "\n" + std::to_string(number) + " 0 obj";
    size_t at = file.find(head);
    // A missing object gives null, which the callers' assertions report. The -1 of referenceNumber
    // ends here as well, since no object has that number.
    if (at == std::string::npos)
        return std::shared_ptr<Object>();
    context.SetOffset(static_cast<int64_t>(at + head.size()));
    // Set before parsing, because in RC4 and AES-128 files the key of a string or stream depends
    // on the number and generation of the object that holds it.
    context.SetCurrentObject(number, 0);
    return ObjectsParser().ParseObject(context);
}

// Gives the number written in the reference without following it, or -1 if the entry is missing or
// is not a reference.
int referenceNumber(const std::shared_ptr<Dictionary>& dictionary, const std::string& key) {
    auto reference = ObjectCast<Reference>(dictionary->Get(key, false, false));
    return reference ? reference->GetNumber() : -1;
}

// A one-page file whose content is "q Q" and whose title is "Secret (title)".
void writePlainFile(const std::string& path) {
    auto document = Document::Create();
    document->Initialize();
    auto page = Page::Create(document.get());
    page->InitializeDictionary();
    auto content = Content::Create(document.get());
    content->AddOperation("q");
    content->AddOperation("Q");
    page->SetContents(content->GenerateStream(true));
    document->AddPage(page);
    document->SetTitle(icu::UnicodeString::fromUTF8("Secret (title)"));
    document->UpdateTrailerSize();
    DocumentGenerator::GenerateFile(document, path);
}

} // namespace

// Sets up decryption by hand, without DocumentParser: the trailer leads to the Encrypt dictionary,
// a security handler is built from that, and the context gets it through a document. The same
// objects are then read with decrypting off and on.
TEST(DecryptingParseTest, StringsAndStreamsOfEncryptedFiles) {
    VytTest::EnsureLog();
    const std::string folder = VytTest::TempDir();
    const std::string plain = folder + "/plain.pdf";
    writePlainFile(plain);
    // Key length and cipher for qpdf: 40 and 128 bits with RC4, then 128 bits with AES.
    const char* methods[] = {"40", "128 --use-aes=n", "128 --use-aes=y"};
    for (const char* method : methods) {
        const std::string encrypted = folder + "/encrypted.pdf";
        // With object streams disabled, the file has a classic trailer and each object stands
        // under its own "n 0 obj" line, which the text searches below rely on. The empty quotes
        // are the user password, matching the empty one given to the handler.
        const std::string command = "qpdf --allow-weak-crypto --object-streams=disable --encrypt '' owner " + std::string(method) +
                                    " -- '" + plain + "' '" + encrypted + "'";
        ASSERT_EQ(0, std::system(command.c_str())) << command;
        std::ifstream input(encrypted, std::ios::binary);
        std::stringstream bytes;
        bytes << input.rdbuf();
        const std::string file = bytes.str();

        ParsingContext context(input);
        context.SetBindingReferences(false);
        // The last "trailer" in the file is used, and 7 is the length of that word.
        context.SetOffset(static_cast<int64_t>(file.rfind("trailer") + 7));
        auto trailer = ObjectCast<Dictionary>(ObjectsParser().ParseObject(context));
        ASSERT_TRUE(trailer) << method;
        // Read while the context does not decrypt: the strings in the encryption dictionary are
        // themselves stored unencrypted, and the handler is built from them.
        auto encrypt = ObjectCast<Dictionary>(readObject(context, file, referenceNumber(trailer, "Encrypt")));
        ASSERT_TRUE(encrypt) << method;

        auto document = Document::Create();
        document->SetTrailer(trailer);
        auto handler = SecurityHandler::Create(document.get(), encrypt);
        // The password is given before Build, and the document has its handler before the context
        // gets the document.
        handler->SetUserPassword("");
        handler->Build();
        document->SetSecurityHandler(handler);
        document->SetEncrypted(true);
        context.SetDocument(document);

        // Read as they are while the context does not decrypt.
        const int infoNumber = referenceNumber(trailer, "Info");
        auto info = ObjectCast<Dictionary>(readObject(context, file, infoNumber));
        ASSERT_TRUE(info) << method;
        auto title = ObjectCast<Object>(info->Get("Title", false, false));
        ASSERT_TRUE(title) << method;
        // Kept as text, so that the second reading can be shown to differ from the stored bytes.
        const std::string raw = title->ToString();

        context.SetDecrypting(true);
        // The object is parsed afresh from the file, since the first dictionary was read with
        // decrypting off.
        info = ObjectCast<Dictionary>(readObject(context, file, infoNumber));
        ASSERT_TRUE(info) << method;
        title = info->Get("Title", false, false);
        ASSERT_TRUE(title) << method;
        EXPECT_NE(raw, title->ToString()) << method;
        // The hex digits are the bytes of the title: 53 65 63 72 65 74 is "Secret", 20 the space,
        // 28 and 29 the brackets around "title".
        EXPECT_EQ("<53656372657420287469746C6529>", title->ToString()) << method; // qpdf writes hex strings

        // The page's content stream decrypts, then inflates.
        int contentNumber = -1;
        // Takes the number behind the first "/Contents ", which is 10 characters long; the file
        // has a single page. If there is none, the number stays -1, no object is found and the
        // assertion below fails.
        for (size_t at = file.find("/Contents "); at != std::string::npos && contentNumber < 0;
             at = file.find("/Contents ", at + 1))
            contentNumber = std::atoi(file.c_str() + at + 10);
        auto stream = ObjectCast<Stream>(readObject(context, file, contentNumber));
        ASSERT_TRUE(stream) << method;
        auto decoded = MemoryDataSource::Create();
        DataSourceDecoder().Decode(stream->GetDataSource(), decoded);
        // Each operation is followed by a carriage return, so "q" and "Q" come out as four bytes.
        EXPECT_EQ("q\rQ\r", std::string(decoded->GetData().begin(), decoded->GetData().end())) << method;
    }
}

TEST(DecryptingParseTest, MetadataLeftInTheClearIsNotDecrypted) {
    VytTest::EnsureLog();
    // AES-128 with EncryptMetadata false: object 3 is the catalog's XMP
    // stream, stored as plain text, while the page contents are encrypted.
    const std::string path = "../shared/corpus/encrypted/qpdf__V4-aes-clearmeta.pdf";
    std::ifstream input(path, std::ios::binary);
    ASSERT_TRUE(input) << path;
    ParsingContext context(input);
    context.SetFileName(path);
    auto document = ObjectCast<Document>(DocumentParser().ParseObject(context));
    ASSERT_TRUE(document);
    // The object number is the second argument here.
    auto metadata = ObjectCast<Stream>(document->GetObject(0, 3));
    ASSERT_TRUE(metadata);
    auto decoded = MemoryDataSource::Create();
    DataSourceDecoder().Decode(metadata->GetDataSource(), decoded);
    const std::string text(decoded->GetData().begin(), decoded->GetData().end());
    // Decrypting text that was never encrypted would garble it, so finding the packet header at
    // position 0 shows that the stream was left alone. The message prints no more than 40
    // characters.
    EXPECT_EQ(0u, text.find("<?xpacket begin=")) << text.substr(0, 40);
    EXPECT_NE(std::string::npos, text.find("<rdf:RDF"));
}

// Files qpdf encrypts with user password "view" and owner password "master":
// either opens the RC4, AES-128 and AES-256 files, a wrong one is refused.
TEST(DecryptingParseTest, UserAndOwnerPasswords) {
    VytTest::EnsureLog();
    const std::string folder = VytTest::TempDir();
    const std::string plain = folder + "/plain.pdf";
    writePlainFile(plain);
    struct Case {
        const char* method;
        bool decrypted;
    } cases[] = {{"40", true}, {"128 --use-aes=n", true}, {"128 --use-aes=y", true}, {"256", true}};
    for (const Case& c : cases) {
        // The same name is used for each method, so a later qpdf run replaces the earlier file.
        // The bytes are read into memory before the passwords are tried.
        const std::string encrypted = folder + "/encrypted.pdf";
        const std::string command = "qpdf --allow-weak-crypto --encrypt view master " + std::string(c.method) +
                                    " -- '" + plain + "' '" + encrypted + "'";
        ASSERT_EQ(0, std::system(command.c_str())) << command;
        std::ifstream input(encrypted, std::ios::binary);
        std::stringstream bytes;
        bytes << input.rdbuf();
        const std::string file = bytes.str();

        for (const char* password : {"view", "master", "wrong", ""}) {
            SCOPED_TRACE(std::string(c.method) + " with [" + password + "]");
            const std::string given = password;
            // An empty string stands for giving no password at all, which is passed as a null
            // pointer.
            ReaderTest::Reading read(file, given.empty() ? nullptr : &given);
            if (!c.decrypted || given.empty()) {
                // Without a password the read still yields a document, but one that stays
                // encrypted and has no catalog. This differs from a wrong password, which yields
                // no document.
                ASSERT_TRUE(read.document);
                EXPECT_TRUE(read.document->IsEncrypted());
                EXPECT_FALSE(read.document->GetCatalog());
            } else if (given == "wrong") {
                EXPECT_FALSE(read.document);
                // The valid header shows that the file was recognised as a PDF and that it was the
                // password that failed.
                EXPECT_TRUE(read.headerValid);
                EXPECT_FALSE(read.userPasswordValid);
            } else {
                ASSERT_TRUE(read.document);
                EXPECT_FALSE(read.document->IsEncrypted());
                // This holds for "master" too: the owner password goes in the same way as the user
                // password and also counts as valid.
                EXPECT_TRUE(read.userPasswordValid);
                ASSERT_EQ(ReaderTest::pagesOf(read.document).size(), 1u);
                // The title is a string in the encrypted file, so getting it back in full shows
                // that the key was right, not merely that the password was accepted.
                EXPECT_EQ(read.document->GetInfoString("Title"), icu::UnicodeString::fromUTF8("Secret (title)"));
            }
        }
    }
}
