/*
 * Drives SecurityHandler from the encryption dictionary through to decrypted bytes. Dictionaries
 * come from two sources: rows of the key table, and makeEncrypt, which computes a U that fits one
 * file key length. Both go through open(), which creates the handler, sets the passwords, calls
 * Build and turns a thrown exception into a message that the tests compare. After a successful
 * Build the tests ask the same handler for the file key and let it decrypt strings and streams,
 * some of them twice, to show that one object leaves no trace on the next.
 */
#include "pdf/Document/Security/SecurityHandler.h"

#include "SecurityKeyRows.h"
#include "TestSupport.h"
#include "common/Exception.h"
#include "common/MD5.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/Boolean.h"
#include "pdf/BaseTypes/CharString.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/FileRefDataSource.h"
#include "pdf/BaseTypes/HexString.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/Document/Document.h"
#include "pdf/Document/Security/Cipher.h"
#include "pdf/Document/Security/StandardKeyAlgorithms.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

using PDF::Dictionary;
using PDF::ObjectType;
using PDF::SecurityHandler;
using PDF::StandardKeyAlgorithms;
using SecurityTest::Bytes;
using SecurityTest::FromHex;
using SecurityTest::Hex;
using SecurityTest::KeyRow;

namespace {

// The length is passed explicitly because O, U and identifiers are binary and may contain zero
// bytes.
std::shared_ptr<PDF::HexString> hexString(const Bytes& bytes) {
    return PDF::HexString::Create(bytes.data(), static_cast<int>(bytes.size()));
}

std::string asString(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A document whose trailer holds only the file identifier.
std::shared_ptr<PDF::Document> documentWithID(const std::shared_ptr<PDF::Object>& first) {
    auto document = PDF::Document::Create();
    auto trailer = Dictionary::Create();
    auto ids = PDF::Array::Create();
    ids->Add(first);
    // The second identifier differs from the one the callers hash, so a handler that took the
    // wrong element would derive another key and fail the check against U.
    ids->Add(hexString(Bytes(16, 0xAB)));
    trailer->Set("ID", ids);
    document->SetTrailer(trailer);
    return document;
}

// The encryption dictionary of a row of security-keys.tsv.
std::shared_ptr<Dictionary> encryptOf(const KeyRow& row) {
    auto encrypt = Dictionary::Create();
    encrypt->Set("Filter", PDF::Name::Create("Standard"));
    // A column that is empty leaves its key out of the dictionary instead of writing 0, so the
    // handler's own defaults for a missing Length or V come into play.
    for (const char* key : {"R", "V", "Length", "P"}) {
        if (row.has(key))
            encrypt->Set(key, PDF::Integer::Create(row.number(key)));
    }
    encrypt->Set("O", hexString(row.bytes("O")));
    encrypt->Set("U", hexString(row.bytes("U")));
    // Three states are possible: no entry at all, true, and false for any other text in the
    // column.
    if (row.has("EncryptMetadata"))
        encrypt->Set("EncryptMetadata", PDF::Boolean::Create(row["EncryptMetadata"] == "true"));
    // CFM decides whether there is a CF dictionary; a CFLength without a CFM has no effect. The
    // filter is entered under the name StdCF, so StmF and StrF must use that name to reach it.
    if (row.has("CFM")) {
        auto filter = Dictionary::Create();
        filter->Set("CFM", PDF::Name::Create(row["CFM"]));
        if (row.has("CFLength"))
            filter->Set("Length", PDF::Integer::Create(row.number("CFLength")));
        auto filters = Dictionary::Create();
        filters->Set("StdCF", filter);
        encrypt->Set("CF", filters);
    }
    // These are written whether or not CF was, since a row may name a filter such as Identity that
    // needs no entry in CF.
    for (const char* key : {"StmF", "StrF"}) {
        if (row.has(key))
            encrypt->Set(key, PDF::Name::Create(row[key]));
    }
    return encrypt;
}

// The result of one attempt to open. The handler is created from a raw pointer to the document, so
// the shared pointer is kept beside it to make the document live at least as long.
struct Opened {
    std::shared_ptr<PDF::Document> document;
    std::shared_ptr<SecurityHandler> handler;
    std::string failure;  // the message of Build, empty when it succeeded
};

// What the document parser does: the owner password when there is one, the
// user password always (empty when none was given), then Build.
Opened open(const std::shared_ptr<PDF::Document>& document, const std::shared_ptr<Dictionary>& encrypt,
            const std::string& userPassword, const std::string* ownerPassword = nullptr) {
    Opened opened{document, SecurityHandler::Create(document.get(), encrypt), std::string()};
    if (ownerPassword)
        opened.handler->SetOwnerPassword(*ownerPassword);
    // Setting an empty password is not the same as setting none: without this call and without an
    // owner password, Build stops with "Missing password" instead of trying the empty one.
    opened.handler->SetUserPassword(userPassword);
    // Just the library's own exception becomes a message. Anything else that Build might throw
    // passes through and fails the test.
    try {
        opened.handler->Build();
    } catch (const CommonUtils::Exception& e) {
        opened.failure = e.getMessageUtf8();
    }
    return opened;
}

// In a row of role "owner" the password goes in as owner password and the user password stays
// empty; in other rows it is the user password. The pointer to the local string is good enough
// because open() has finished with it before this function returns.
Opened openRow(const KeyRow& row) {
    auto document = documentWithID(hexString(row.bytes("ID")));
    const std::string password = row.text("password");
    if (row["role"] == "owner")
        return open(document, encryptOf(row), std::string(), &password);
    return open(document, encryptOf(row), password);
}

// A file that cannot be opened gives an empty string, not an error.
std::string fileText(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// An encryption dictionary that the empty user password opens only with a
// file key of `keyLength` bytes (U is made for that key), plus its document.
struct Made {
    std::shared_ptr<PDF::Document> document;
    std::shared_ptr<Dictionary> encrypt;
};

// Runs the key calculation forward for the empty user password: digest, file key cut to keyLength,
// then U from that key. keyLength must lie within 1 to 16, as FileKey throws outside it. Length,
// CF, StmF and StrF are left out on purpose, so a test adds just the entries it is about; without
// them the handler may settle on another length and reject U.
Made makeEncrypt(int R, int V, int keyLength) {
    const Bytes id = FromHex("00112233445566778899aabbccddeeff");
    // O is merely an input to the hash here and belongs to no owner password. The values run 1, 8,
    // 15 and so on up to 31 * 7 + 1 = 218, so they fit a byte without wrapping.
    Bytes O(32);
    for (int i = 0; i < 32; ++i)
        O[i] = static_cast<uint8_t>(i * 7 + 1);
    const int32_t P = -3904;
    // The last argument is the EncryptMetadata flag. It is true because the dictionary below has
    // no such entry, and the handler has to treat that as true to arrive at the same digest.
    const Bytes digest = StandardKeyAlgorithms::KeyDigest("", O, P, id, R, true);
    const Bytes key = StandardKeyAlgorithms::FileKey(digest, R, keyLength);
    Bytes U;
    // Revision 2 encrypts the 32 padding bytes once, so all of U depends on the key and all of it
    // is compared.
    if (R == 2) {
        U = StandardKeyAlgorithms::RC4(key, Bytes(StandardKeyAlgorithms::Padding, StandardKeyAlgorithms::Padding + 32));
    } else {
        // From revision 3 on, U starts from the MD5 of the padding followed by the identifier. The
        // order of the two parts matters, and the identifier must be the first one in the trailer.
        Bytes input(StandardKeyAlgorithms::Padding, StandardKeyAlgorithms::Padding + 32);
        input.insert(input.end(), id.begin(), id.end());
        CommonUtils::MD5 md5;
        md5.updateAll(input.data(), input.size());
        U.resize(16);
        md5.getDigest(U.data());
        // Twenty passes of RC4, each over the result of the last, with every key byte XORed with
        // the pass number. Pass 0 uses the key unchanged; a key byte 0x41 becomes 0x40 in pass 1
        // and 0x52 in pass 19.
        for (int round = 0; round < 20; ++round) {
            Bytes roundKey(key);
            for (auto& b : roundKey)
                b = static_cast<uint8_t>(b ^ round);
            U = StandardKeyAlgorithms::RC4(roundKey, U);
        }
        // The calculation yields 16 bytes but U is stored with 32. The filler is not compared, so
        // its value is free.
        U.resize(32, 0x5A);
    }
    auto encrypt = Dictionary::Create();
    encrypt->Set("Filter", PDF::Name::Create("Standard"));
    encrypt->Set("R", PDF::Integer::Create(R));
    encrypt->Set("V", PDF::Integer::Create(V));
    encrypt->Set("P", PDF::Integer::Create(P));
    encrypt->Set("O", hexString(O));
    encrypt->Set("U", hexString(U));
    return {documentWithID(hexString(id)), encrypt};
}

// An empty method leaves CFM out and a length of 0 leaves Length out, which lets the tests build
// incomplete filters as well as complete ones.
std::shared_ptr<Dictionary> cryptFilters(const std::string& method, int length) {
    auto filter = Dictionary::Create();
    if (!method.empty())
        filter->Set("CFM", PDF::Name::Create(method));
    if (length > 0)
        filter->Set("Length", PDF::Integer::Create(length));
    auto filters = Dictionary::Create();
    filters->Set("StdCF", filter);
    return filters;
}

} // namespace

// A null document and an empty dictionary are accepted by Create, because the contents are not
// checked until Build. The handler answers to its own type and its base types, while the stored
// type it reports is DocumentObject.
TEST(SecurityHandler, Kind) {
    auto handler = SecurityHandler::Create(nullptr, Dictionary::Create());
    EXPECT_TRUE(handler->IsKindOf(ObjectType::SecurityHandler));
    EXPECT_TRUE(handler->IsKindOf(ObjectType::DocumentObject));
    EXPECT_TRUE(handler->IsKindOf(ObjectType::Object));
    EXPECT_FALSE(handler->IsKindOf(ObjectType::CryptFilter));
    EXPECT_EQ(handler->GetStoredType(), ObjectType::DocumentObject);
}

// Files that qpdf encrypted (RC4 40 and 128 bits, AES-128, empty and set user
// and owner passwords) and the corpus's revision 2 to 4 files: the keys are
// qpdf's, and the strings and streams decrypt to their plain bytes.
TEST(SecurityHandler, OpensWhatQpdfOpens) {
    VytTest::EnsureLog();
    // Counts the rows that got as far as decryption. If the table could not be read the loop would
    // run zero times, and without the check at the end the test would pass having tested nothing.
    int decrypted = 0;
    for (const auto& row : SecurityTest::LoadKeyRows()) {
        Opened opened = openRow(row);
        const std::string& expect = row["expect"];
        if (expect == "bad-hash" || expect == "bad-padding") {
            if (expect == "bad-hash") {
                // rfind with position 0 is a test for a prefix. The index after "i=" depends on
                // the key and is left open.
                EXPECT_EQ(opened.failure.rfind("Invalid password (Bad hash) at i=", 0), 0u) << row.label() << ": " << opened.failure;
            } else {
                EXPECT_EQ(opened.failure, "Invalid password (Bad padding data)") << row.label();
            }
            EXPECT_FALSE(opened.handler->IsUserPasswordValid()) << row.label();
            EXPECT_FALSE(opened.handler->IsOwnerPasswordValid()) << row.label();
            continue;
        }
        // Stops the test here on a failure, since the calls below need the keys that Build makes.
        ASSERT_EQ(opened.failure, "") << row.label();
        // This holds for owner rows too: the owner password is used to recover the user password
        // from O, which is then checked against U like any other.
        EXPECT_TRUE(opened.handler->IsUserPasswordValid()) << row.label();
        EXPECT_EQ(opened.handler->IsOwnerPasswordValid(), row["role"] == "owner") << row.label();
        Bytes key;
        // The expected key is hex text with two digits a byte, so 32 digits ask for a key of 16
        // bytes.
        opened.handler->GenerateKey(static_cast<int32_t>(expect.size() / 2), key);
        EXPECT_EQ(Hex(key), expect) << row.label();

        // Rows without sample data test nothing beyond the key.
        if (!row.has("string_obj"))
            continue;
        Bytes plain;
        ASSERT_TRUE(opened.handler->DecryptString(row.number("string_obj"), 0, row.bytes("string_enc"), plain));
        EXPECT_EQ(Hex(plain), row["string_plain"]) << row.label();
        // Twice: the shared filter gets its own key length back after each object.
        for (int i = 0; i < 2; ++i) {
            // The keyword after the data lies beyond the length given to DecryptStream. If the
            // handler read to the end of the input instead of stopping there, the plain bytes
            // would come out wrong.
            std::istringstream input(asString(row.bytes("stream_enc")) + "endstream");
            std::ostringstream output;
            ASSERT_TRUE(opened.handler->DecryptStream(row.number("stream_obj"), 0, input, output,
                                                      static_cast<int64_t>(row.bytes("stream_enc").size())));
            const std::string text = output.str();
            EXPECT_EQ(Hex(Bytes(text.begin(), text.end())), row["stream_plain"]) << row.label();
        }
        ++decrypted;
    }
    EXPECT_GT(decrypted, 15);
}

// The road of a stream read from a file: its encrypted bytes stay in a file
// range and are decrypted into memory.
TEST(SecurityHandler, DecryptsFileRangeIntoMemory) {
    VytTest::EnsureLog();
    int checked = 0;
    for (const auto& row : SecurityTest::LoadKeyRows()) {
        // Rows whose expect column begins with "bad" have no valid key and so nothing to decrypt.
        if (!row.has("stream_obj") || row["role"] != "user" || row["expect"].rfind("bad", 0) == 0)
            continue;
        const Bytes encrypted = row.bytes("stream_enc");
        const std::string path = VytTest::TempDir() + "/stream.bin";
        {
            // The inner block closes the file, which flushes it before the data source reads it.
            std::ofstream out(path, std::ios::binary);
            out << "stream\n" << asString(encrypted) << "\nendstream";
        }
        Opened opened = openRow(row);
        ASSERT_EQ(opened.failure, "") << row.label();
        const int64_t length = static_cast<int64_t>(encrypted.size());
        // The range starts at 7, just after the six letters of "stream" and the newline, and its
        // length ends it before "\nendstream". Being off by one at either end would change the
        // decrypted bytes.
        auto source = PDF::FileRefDataSource::Create(path, 7, length);
        auto target = PDF::MemoryDataSource::Create();
        ASSERT_TRUE(opened.handler->DecryptStream(row.number("stream_obj"), 0, source->GetInputStream(),
                                                  target->GetOutputStream(), length));
        source->ReleaseInput();
        EXPECT_EQ(Hex(target->GetData()), row["stream_plain"]) << row.label();
        ++checked;
    }
    EXPECT_GT(checked, 5);
}

// The rows of the expected-outcome table for files of revisions 2 to 4:
// "reads" builds the keys with the password (UTF-8 bytes, as the caller
// gives it) taken as the user or else as the owner password, the others do
// not.
TEST(SecurityHandler, OutcomeTableAgrees) {
    VytTest::EnsureLog();
    // The table may hold several rows for one case with different passwords. emplace keeps the
    // first, which is enough because just the dictionary and the identifier are taken from it; the
    // password comes from the outcome table.
    std::map<std::string, KeyRow> dictionaries;
    for (const auto& row : SecurityTest::LoadKeyRows())
        dictionaries.emplace("encrypted/" + row["case"], row);
    std::ifstream in(std::string(VYT_SOURCE_DIR) + "/tests/pdf/data/encrypted-outcomes.tsv");
    std::string line;
    // Drops the line of column names.
    std::getline(in, line);
    int checked = 0;
    while (std::getline(in, line)) {
        // Cell 0 is the file, cell 1 the password and cell 2 the outcome. An empty password
        // between two tabs still yields an empty cell, so the positions hold.
        std::vector<std::string> cells;
        std::stringstream cellStream(line);
        std::string cell;
        while (std::getline(cellStream, cell, '\t'))
            cells.push_back(cell);
        ASSERT_GE(cells.size(), 3u) << line;
        // Files of the outcome table that have no row in the key table are passed over; the count
        // at the end makes sure that enough of them do match.
        auto it = dictionaries.find(cells[0]);
        if (it == dictionaries.end())
            continue;
        Opened opened = open(documentWithID(hexString(it->second.bytes("ID"))), encryptOf(it->second), cells[1]);
        // The second attempt starts from a new document, dictionary and handler, so nothing of the
        // first one carries over. An empty password is not tried again as owner password.
        if (!opened.failure.empty() && !cells[1].empty())
            opened = open(documentWithID(hexString(it->second.bytes("ID"))), encryptOf(it->second), std::string(),
                          &cells[1]);
        EXPECT_EQ(opened.failure.empty(), cells[2] == "reads") << line << ": " << opened.failure;
        ++checked;
    }
    EXPECT_GT(checked, 25);
}

// Which file key length each dictionary leads to: U is made for that length
// only, so the keys build exactly when the handler takes it.
TEST(SecurityHandler, KeyLengths) {
    VytTest::EnsureLog();
    // Encrypt's Length counts bits while expected counts bytes, so 56 leads to 7. Values out of
    // range are brought to the nearest limit: 256 bits gives 16 bytes and 8 bits gives 5. A
    // filter's Length is accepted in either unit: 16 and 5 are taken as bytes, 128 as bits, which
    // again makes 16 bytes.
    struct Case {
        const char* what;
        int R, V, length;          // length: Encrypt "Length", 0 for none
        const char* method;        // CFM of StdCF; nullptr: no CF
        int filterLength;          // StdCF "Length", 0 for none
        const char* stmF;
        const char* strF;
        int expected;
    } cases[] = {
        {"V 1 is 40 bits whatever Length says", 2, 1, 128, nullptr, 0, nullptr, nullptr, 5},
        {"V 2 Length 128", 3, 2, 128, nullptr, 0, nullptr, nullptr, 16},
        {"V 2 without Length", 3, 2, 0, nullptr, 0, nullptr, nullptr, 5},
        {"V 2 Length 56", 3, 2, 56, nullptr, 0, nullptr, nullptr, 7},
        {"V 2 Length above 128", 3, 2, 256, nullptr, 0, nullptr, nullptr, 16},
        {"V 2 Length below 40", 3, 2, 8, nullptr, 0, nullptr, nullptr, 5},
        {"V 4 Length in bytes", 4, 4, 128, "V2", 16, "StdCF", "StdCF", 16},
        {"V 4 Length in bits", 4, 4, 0, "V2", 128, "StdCF", "StdCF", 16},
        {"V 4 Length 5 bytes", 4, 4, 128, "V2", 5, "StdCF", "StdCF", 5},
        {"V 4 filter without Length takes Encrypt's", 4, 4, 80, "V2", 0, "StdCF", "StdCF", 10},
        {"V 4 nothing says", 4, 4, 0, "V2", 0, "StdCF", "StdCF", 16},
        {"V 4 AES is always 16", 4, 4, 40, "AESV2", 5, "StdCF", "StdCF", 16},
        {"V 4 streams in clear, strings by StdCF", 4, 4, 128, "V2", 12, "Identity", "StdCF", 12},
        {"V 4 without crypt filters", 4, 4, 40, nullptr, 0, nullptr, nullptr, 16},
    };
    for (const auto& c : cases) {
        // U is made for the expected length, so an empty failure message proves that the handler
        // chose exactly that length.
        Made made = makeEncrypt(c.R, c.V, c.expected);
        if (c.length)
            made.encrypt->Set("Length", PDF::Integer::Create(c.length));
        if (c.method)
            made.encrypt->Set("CF", cryptFilters(c.method, c.filterLength));
        if (c.stmF)
            made.encrypt->Set("StmF", PDF::Name::Create(c.stmF));
        if (c.strF)
            made.encrypt->Set("StrF", PDF::Name::Create(c.strF));
        Opened opened = open(made.document, made.encrypt, "");
        EXPECT_EQ(opened.failure, "") << c.what;
        // The same dictionary made for another length does not open.
        Made other = makeEncrypt(c.R, c.V, c.expected == 16 ? 5 : 16);
        // Everything but O and U is copied over, so both dictionaries tell the handler the same
        // length while this U fits another: 5 bytes where 16 are expected, and 16 in the other
        // cases. A handler that tried several lengths until one matched would open it and be
        // caught here.
        for (const auto& entry : made.encrypt->GetEntries()) {
            if (entry.first != "O" && entry.first != "U")
                other.encrypt->Set(entry.first, entry.second->Copy());
        }
        EXPECT_NE(open(other.document, other.encrypt, "").failure, "") << c.what;
    }
}

// Object keys are derived from a file key of the crypt filter's length.
TEST(SecurityHandler, DecryptsWithTheFilterKeyLength) {
    VytTest::EnsureLog();
    // 7 bytes are the 56 bits given to the filter below. Encrypt has no Length here, so the filter
    // is the one place this length can come from.
    Made made = makeEncrypt(4, 4, 7);
    made.encrypt->Set("CF", cryptFilters("V2", 56));
    made.encrypt->Set("StmF", PDF::Name::Create("StdCF"));
    made.encrypt->Set("StrF", PDF::Name::Create("StdCF"));
    Opened opened = open(made.document, made.encrypt, "");
    ASSERT_EQ(opened.failure, "");
    Bytes fileKey;
    opened.handler->GenerateKey(7, fileKey);
    const Bytes plain = {'s', 'e', 'c', 'r', 'e', 't'};
    // RC4 is its own inverse, so the same function that decrypts also prepares the test data. The
    // object key mixes in number 12 and generation 3, and a file key of 7 bytes gives an object
    // key of 12.
    const Bytes encrypted = StandardKeyAlgorithms::RC4(StandardKeyAlgorithms::RC4ObjectKey(fileKey, 12, 3), plain);
    // The second round would fail if the first call left the handler with a changed key length.
    for (int i = 0; i < 2; ++i) {
        Bytes out;
        ASSERT_TRUE(opened.handler->DecryptString(12, 3, encrypted, out));
        EXPECT_EQ(out, plain);
    }
}

TEST(SecurityHandler, CryptFilterChoices) {
    VytTest::EnsureLog();
    // AES for both; then strings left in clear by Identity.
    for (const char* strF : {"StdCF", "Identity"}) {
        Made made = makeEncrypt(4, 4, 16);
        made.encrypt->Set("CF", cryptFilters("AESV2", 16));
        made.encrypt->Set("StmF", PDF::Name::Create("StdCF"));
        made.encrypt->Set("StrF", PDF::Name::Create(strF));
        Opened opened = open(made.document, made.encrypt, "");
        ASSERT_EQ(opened.failure, "");
        Bytes fileKey;
        opened.handler->GenerateKey(16, fileKey);
        const Bytes key = StandardKeyAlgorithms::AESObjectKey(fileKey, 4, 0);
        // AES data carries its IV in front: the 16 bytes stored first are the ones used to encrypt
        // the body. The three plain bytes are padded to one block, so data is 32 bytes long.
        const Bytes iv(16, 0x11);
        const Bytes plain = {'a', 'e', 's'};
        Bytes data = iv;
        const Bytes body = PDF::Cipher::Run(PDF::Cipher::Algorithm::AES128CBC, true, key, plain.data(), plain.size(), iv.data());
        data.insert(data.end(), body.begin(), body.end());
        Bytes out;
        // For Identity the call returns false, meaning that nothing was decrypted, and out is not
        // looked at in that case.
        EXPECT_EQ(opened.handler->DecryptString(4, 0, data, out), std::string(strF) == "StdCF");
        if (std::string(strF) == "StdCF") {
            EXPECT_EQ(out, plain);
        }
        // Streams follow StmF, which is StdCF in both rounds, so they are decrypted even when
        // strings are left alone.
        std::istringstream input(asString(data));
        std::ostringstream output;
        EXPECT_TRUE(opened.handler->DecryptStream(4, 0, input, output, static_cast<int64_t>(data.size())));
        EXPECT_EQ(output.str(), asString(plain));
        // A failed object leaves the next one unharmed.
        EXPECT_THROW(opened.handler->DecryptStream(4, 0, *std::make_unique<std::istringstream>("short"), output, 5),
                     CommonUtils::Exception);
        // Five bytes cannot hold the 16-byte IV, which is why the call above throws. The same
        // handler must still decrypt the intact object afterwards.
        std::istringstream again(asString(data));
        std::ostringstream againOutput;
        opened.handler->DecryptStream(4, 0, again, againOutput, static_cast<int64_t>(data.size()));
        EXPECT_EQ(againOutput.str(), asString(plain));
    }
    // Without crypt filters nothing is decrypted.
    Made made = makeEncrypt(4, 4, 16);
    Opened opened = open(made.document, made.encrypt, "");
    ASSERT_EQ(opened.failure, "");
    Bytes out;
    // Build succeeded and the file key is valid, yet both calls return false; they do not throw.
    EXPECT_FALSE(opened.handler->DecryptString(1, 0, Bytes(20, 1), out));
    std::istringstream input("data");
    std::ostringstream output;
    EXPECT_FALSE(opened.handler->DecryptStream(1, 0, input, output, 4));
}

TEST(SecurityHandler, BuildFailures) {
    VytTest::EnsureLog();
    using Change = std::function<void(Dictionary&, PDF::Document&)>;
    // Each change is applied to a dictionary and document that would otherwise open, so the
    // expected message can be put down to that one change.
    struct Case {
        const char* what;
        Change change;
        const char* message;
        int V = 2;  // 4: a dictionary of version 4 to start from
    } cases[] = {
        {"no Filter", [](Dictionary& e, PDF::Document&) { e.Remove("Filter"); }, "Filter key is absent"},
        {"Filter a string", [](Dictionary& e, PDF::Document&) { e.Set("Filter", PDF::CharString::Create("Standard")); }, "Filter key is absent"},
        {"other Filter", [](Dictionary& e, PDF::Document&) { e.Set("Filter", PDF::Name::Create("Adobe.PubSec")); }, "Unsupported Filter key value"},
        {"no R", [](Dictionary& e, PDF::Document&) { e.Remove("R"); }, "R key is absent"},
        {"no P", [](Dictionary& e, PDF::Document&) { e.Set("P", PDF::Name::Create("x")); }, "P key is absent"},
        {"no O", [](Dictionary& e, PDF::Document&) { e.Remove("O"); }, "O key is absent"},
        {"short O", [](Dictionary& e, PDF::Document&) { e.Set("O", hexString(Bytes(31, 1))); }, "Invalid O key value"},
        {"O a number", [](Dictionary& e, PDF::Document&) { e.Set("O", PDF::Integer::Create(1)); }, "Invalid O key value"},
        {"no U", [](Dictionary& e, PDF::Document&) { e.Remove("U"); }, "U key is absent"},
        {"U of 15 bytes", [](Dictionary& e, PDF::Document&) { e.Set("U", hexString(Bytes(15, 1))); }, "Invalid U key value"},
        {"V 5", [](Dictionary& e, PDF::Document&) { e.Set("V", PDF::Integer::Create(5)); }, "Invalid V key value"},
        {"CF entry not a dictionary", [](Dictionary& e, PDF::Document&) {
             auto filters = Dictionary::Create();
             filters->Set("StdCF", PDF::Name::Create("V2"));
             e.Set("CF", filters);
         }, "Invalid CF key value", 4},
        {"CFM None", [](Dictionary& e, PDF::Document&) { e.Set("CF", cryptFilters("None", 16)); },
         "Unsupported CFM key value", 4},
        {"no CFM", [](Dictionary& e, PDF::Document&) { e.Set("CF", cryptFilters("", 16)); },
         "Unsupported CFM key value", 4},
        {"no trailer", [](Dictionary&, PDF::Document& d) { d.SetTrailer(nullptr); }, "Can't obtain Document Trailer"},
        {"no ID", [](Dictionary&, PDF::Document& d) { d.GetTrailer()->Remove("ID"); }, "Can't obtain ID array"},
        {"ID not an array", [](Dictionary&, PDF::Document& d) { d.GetTrailer()->Set("ID", hexString(Bytes(16, 0))); }, "Can't obtain ID array"},
        {"ID of numbers", [](Dictionary&, PDF::Document& d) {
             // The array exists but its first element is not a string, which is reported
             // differently from a missing array.
             auto ids = PDF::Array::Create();
             ids->Add(PDF::Integer::Create(1));
             d.GetTrailer()->Set("ID", ids);
         }, "Can't obtain ID data"},
    };
    for (const auto& c : cases) {
        // Made afresh for each case, as the change alters it in place. The key lengths are those
        // the handler picks when no Length is given: 5 bytes for version 2 and 16 for version 4.
        Made made = c.V == 4 ? makeEncrypt(4, 4, 16) : makeEncrypt(3, 2, 5);
        c.change(*made.encrypt, *made.document);
        EXPECT_EQ(open(made.document, made.encrypt, "").failure, c.message) << c.what;
    }
    // AES-256 (V 5, R 6): O and U of 48 bytes, the wrapped keys OE and UE
    // of 32; a password that matches neither hash is refused.
    Made aes256 = makeEncrypt(3, 2, 5);
    aes256.encrypt->Set("V", PDF::Integer::Create(5));
    aes256.encrypt->Set("R", PDF::Integer::Create(6));
    aes256.encrypt->Set("O", hexString(Bytes(48, 1)));
    aes256.encrypt->Set("U", hexString(Bytes(48, 2)));
    // The steps share one dictionary, and each mends what the last message named: first OE is
    // missing, then UE is one byte short, and only when both have 32 bytes does the password get
    // checked.
    EXPECT_EQ(open(aes256.document, aes256.encrypt, "view").failure, "Invalid OE key value");
    aes256.encrypt->Set("OE", hexString(Bytes(32, 3)));
    aes256.encrypt->Set("UE", hexString(Bytes(31, 4)));
    EXPECT_EQ(open(aes256.document, aes256.encrypt, "view").failure, "Invalid UE key value");
    aes256.encrypt->Set("UE", hexString(Bytes(32, 4)));
    EXPECT_EQ(open(aes256.document, aes256.encrypt, "view").failure, "Invalid password (Bad hash)");
    // 32 bytes of O are enough for the older revisions but not here. The password is still wrong,
    // yet the length is what gets reported, so lengths are checked before the password.
    aes256.encrypt->Set("O", hexString(Bytes(32, 1)));
    EXPECT_EQ(open(aes256.document, aes256.encrypt, "view").failure, "Invalid O key value");
    // Without any password.
    Made made = makeEncrypt(3, 2, 5);
    // Bypasses open(), which sets a user password in any case, so that Build meets a handler that
    // was given none.
    auto handler = SecurityHandler::Create(made.document.get(), made.encrypt);
    try {
        handler->Build();
        FAIL() << "built without a password";
    } catch (const CommonUtils::Exception& e) {
        EXPECT_EQ(e.getMessageUtf8(), "Missing password");
    }
    // Without a document.
    EXPECT_EQ(open(nullptr, makeEncrypt(3, 2, 5).encrypt, "").failure, "Can't obtain Document Trailer");
}

TEST(SecurityHandler, ShortUAndLiteralID) {
    VytTest::EnsureLog();
    Made made = makeEncrypt(3, 2, 16);
    // Needed because version 2 without a Length means a key of 5 bytes, and this U was made for
    // 16.
    made.encrypt->Set("Length", PDF::Integer::Create(128));
    // From revision 3 on, 16 bytes of U are enough.
    auto U = std::static_pointer_cast<PDF::HexString>(made.encrypt->Get("U", false, false));
    // Cuts off the 16 filler bytes that makeEncrypt added.
    made.encrypt->Set("U", hexString(Bytes(U->GetValue(), U->GetValue() + 16)));
    EXPECT_EQ(open(made.document, made.encrypt, "").failure, "");
    // An identifier written as a literal string.
    auto id = std::static_pointer_cast<PDF::HexString>(
        std::static_pointer_cast<PDF::Array>(made.document->GetTrailer()->Get("ID", false, false))->Get(0, false));
    auto literal = PDF::Array::Create();
    // The same bytes in the other string type must give the same key. The new array has a single
    // element, so this also shows that the second identifier is not needed.
    literal->Add(PDF::CharString::Create(id->GetBytes()));
    made.document->GetTrailer()->Set("ID", literal);
    EXPECT_EQ(open(made.document, made.encrypt, "").failure, "");
    // Revision 2 compares all 32 bytes of U.
    Made r2 = makeEncrypt(2, 1, 5);
    auto U2 = std::static_pointer_cast<PDF::HexString>(r2.encrypt->Get("U", false, false));
    // Half of a revision 2 U is refused for its length, before the password is checked.
    r2.encrypt->Set("U", hexString(Bytes(U2->GetValue(), U2->GetValue() + 16)));
    EXPECT_EQ(open(r2.document, r2.encrypt, "").failure, "Invalid U key value");
}

TEST(SecurityHandler, PasswordsNeverReachTheLog) {
    const std::string log = VytTest::EnsureLog();
    // Only what this test writes counts: other tests in the same process
    // may log words that happen to be test passwords.
    const size_t before = fileText(log).size();
    for (const auto& row : SecurityTest::LoadKeyRows()) {
        // The result is dropped, since this test looks just at what was written to the log.
        openRow(row);
        // Wrong owner passwords too.
        const std::string wrong = "Owner-" + row.text("password");
        open(documentWithID(hexString(row.bytes("ID"))), encryptOf(row), std::string(), &wrong);
    }
    const std::string text = fileText(log).substr(before);
    // Both messages must be there to show that failed and successful builds did write to this log.
    // Otherwise an empty text would pass the search for passwords.
    EXPECT_NE(text.find("Invalid password"), std::string::npos);
    EXPECT_NE(text.find("All the keys are valid"), std::string::npos);
    for (const auto& row : SecurityTest::LoadKeyRows()) {
        const std::string password = row.text("password");
        // Very short passwords are left out because they could turn up by chance inside ordinary
        // words of the log.
        if (password.size() >= 4) {
            EXPECT_EQ(text.find(password), std::string::npos) << password;
        }
    }
}
