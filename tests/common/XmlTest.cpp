/*
 * Exercises the XML helpers on top of Xerces: typed attribute reads, building, saving and parsing
 * documents, and reading a large file part by part. One fixture works on a document in memory; the
 * others write a file into a fresh directory and parse it. Failures are judged by two signs
 * together, the result or exception and the text the log gained meanwhile. The parsing tests also
 * check that external resources stay unread and that entity expansion is cut off, while ordinary
 * documents still read whole.
 */
#include "common/Xml/XML.h"

#include "common/Exception.h"
#include "common/String/String.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <unicode/unistr.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

XERCES_CPP_NAMESPACE_USE
namespace XML = CommonUtils::XML;

namespace {

// Xerces must be initialised before any DOM or parser call and terminated after the last one.
// GoogleTest runs a global environment once around all tests and owns the registered object, so
// nothing here deletes it.
class XercesEnvironment : public ::testing::Environment {
public:
    void SetUp() override { XMLPlatformUtils::Initialize(); }
    void TearDown() override { XMLPlatformUtils::Terminate(); }
};
::testing::Environment* const xercesEnvironment = ::testing::AddGlobalTestEnvironment(new XercesEnvironment);

// A file that can't be opened gives an empty string, because the stream iterator is at its end at
// once.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeText(const std::string& path, const std::string& text) {
    // The temporary stream closes at the semicolon, so a parser opening the path next sees the
    // whole text. An existing file is replaced.
    std::ofstream(path, std::ios::binary) << text;
}

// What the log received while `action` ran.
std::string logDuring(const std::function<void()>& action) {
    const std::string path = VytTest::EnsureLog();
    // The length before the action marks where the new text starts. This relies on the log only
    // growing, and on its entries having reached the file by the time it is read again. An
    // exception leaving the action would skip that read, which is why callers catch inside the
    // lambda.
    const size_t before = readText(path).size();
    action();
    return readText(path).substr(before);
}

// A document with one root element that tests fill with attributes.
class XmlAttributes : public ::testing::Test {
protected:
    void SetUp() override {
        VytTest::EnsureLog();
        document = XML::CreateDocument(u"root");
        root = document->getDocumentElement();
    }
    // Overwrites the one attribute "a" and returns the root, so a test can set a value and read it
    // back in a single expression.
    DOMElement* withValue(const char* value) {
        XML::SetAttribute(root, "a", value);
        return root;
    }

    XML::DocumentPtr document;
    // Owned by the document and valid only as long as it lives.
    DOMElement* root = nullptr;
};

TEST_F(XmlAttributes, LengthUnits) {
    struct Case {
        const char* value;
        float expected;
    };
    // Results are in points: 2in is 2 * 72 = 144, 10mm is 10 * 72 / 25.4 = 35.43307, and a pixel
    // counts 0.8, so 10px is 8. Units are matched in lower case, so "3MM" stays 3. The number has
    // no exponent: "1e3" ends at the 'e' and gives 1.
    const Case cases[] = {
        {"2in", 144},    {"10mm", 35.43307f}, {"1cm", 35.43307f}, {"2pc", 30},  {"10px", 8},
        {"12pt", 12},    {"1.5", 1.5f},       {"1e3", 1},          {"3MM", 3},   {"", 0},
        {"0.5in", 36},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(XML::GetLengthAttribute(withValue(c.value), u"a"), c.expected) << c.value;
    root->removeAttribute(u"a");
    // An absent attribute and a null element give the same 0 as an empty value, so a caller can't
    // tell them apart by the result.
    EXPECT_EQ(XML::GetLengthAttribute(root, u"a"), 0);
    EXPECT_EQ(XML::GetLengthAttribute(nullptr, u"a"), 0);
}

TEST_F(XmlAttributes, SignedLengthFailsWithEmptyNumberLogged) {
    // A sign is not part of the number, so nothing is collected before the '-' and the log shows
    // empty brackets. Digits and dots are collected together: "1.2.3in" loses its unit first, and
    // then "1.2.3" fails as a whole.
    withValue("-3mm");
    std::string logged = logDuring([&] { EXPECT_THROW(XML::GetLengthAttribute(root, u"a"), CommonUtils::Exception); });
    EXPECT_NE(logged.find("Invalid attribute []"), std::string::npos) << logged;
    withValue("1.2.3in");
    logged = logDuring([&] { EXPECT_THROW(XML::GetLengthAttribute(root, u"a"), CommonUtils::Exception); });
    EXPECT_NE(logged.find("Invalid attribute [1.2.3]"), std::string::npos) << logged;
}

TEST_F(XmlAttributes, BoolIsTrueOnlyForExactTrue) {
    EXPECT_TRUE(XML::GetBoolAttribute(withValue("true"), "a"));
    // Reads the value that the line above has just set, this time through the wide-name overload.
    EXPECT_TRUE(XML::GetBoolAttribute(root, u"a"));
    for (const char* value : {"True", "1", "TRUE", " true", ""}) {
        EXPECT_FALSE(XML::GetBoolAttribute(withValue(value), "a")) << value;
        EXPECT_FALSE(XML::GetBoolAttribute(root, u"a")) << value;
    }
    EXPECT_FALSE(XML::GetBoolAttribute(root, "absent"));
    EXPECT_FALSE(XML::GetBoolAttribute(nullptr, "a"));
    // The cast picks an overload; a bare nullptr would fit the narrow and the wide name equally.
    EXPECT_FALSE(XML::GetBoolAttribute(root, static_cast<const char*>(nullptr)));
}

TEST_F(XmlAttributes, IntegersAndFloats) {
    EXPECT_EQ(XML::GetIntAttribute(withValue("12"), u"a"), 12);
    EXPECT_EQ(XML::GetIntAttribute(withValue("-12"), "a"), -12);
    EXPECT_EQ(XML::GetIntAttribute(withValue("+7"), u"a"), 7);
    EXPECT_FLOAT_EQ(XML::GetFloatAttribute(withValue("-1.25"), u"a"), -1.25f);
    EXPECT_FLOAT_EQ(XML::GetFloatAttribute(withValue("1e3"), u"a"), 1000);
    // A missing attribute or element counts as 0. Only a value that is present and malformed
    // throws, as the loop below shows.
    EXPECT_EQ(XML::GetIntAttribute(root, u"absent"), 0);
    EXPECT_EQ(XML::GetIntAttribute(root, "absent"), 0);
    EXPECT_EQ(XML::GetFloatAttribute(root, u"absent"), 0);
    EXPECT_EQ(XML::GetIntAttribute(nullptr, u"a"), 0);
    EXPECT_EQ(XML::GetFloatAttribute(root, nullptr), 0);

    // The whole value must be the number.
    for (const char* value : {" 12", "12 ", "1.5", "0x10", "99999999999", "--1", "+-1", "abc"}) {
        // The values cover blanks on either side, a fraction, a hex prefix, doubled signs, plain
        // letters and 99999999999, which is beyond the 2147483647 a 32-bit int can hold.
        withValue(value);
        std::string logged = logDuring([&] { EXPECT_THROW(XML::GetIntAttribute(root, "a"), CommonUtils::Exception) << value; });
        // Both overloads throw, but they differ in what they log: the wide-name one writes the
        // rejected value in brackets, while the narrow-name one writes no such line.
        EXPECT_EQ(logged.find("Invalid attribute"), std::string::npos) << value;
        logged = logDuring([&] { EXPECT_THROW(XML::GetIntAttribute(root, u"a"), CommonUtils::Exception) << value; });
        EXPECT_NE(logged.find("Invalid attribute [" + std::string(value) + "]"), std::string::npos) << value;
    }
    std::string logged =
        logDuring([&] { EXPECT_THROW(XML::GetFloatAttribute(withValue("1,5"), u"a"), CommonUtils::Exception); });
    EXPECT_NE(logged.find("Invalid attribute [1,5]"), std::string::npos);
}

TEST_F(XmlAttributes, EmptyIntegerFailsOnlyThroughTheWideName) {
    withValue("");
    // The two overloads disagree here: the narrow name treats an empty value like an absent one
    // and gives 0, while the wide name throws. Swapping one for the other in a caller changes what
    // an empty attribute does.
    EXPECT_EQ(XML::GetIntAttribute(root, "a"), 0);
    std::string logged = logDuring([&] { EXPECT_THROW(XML::GetIntAttribute(root, u"a"), CommonUtils::Exception); });
    EXPECT_NE(logged.find("Invalid attribute []"), std::string::npos) << logged;
}

TEST_F(XmlAttributes, TextAttributes) {
    // The literal is split before "e", which is a hex digit and would otherwise extend the escape
    // \x9F.
    XML::SetAttribute(root, "name", "Gr\xC3\xBC\xC3\x9F" "e");
    XML::SetAttribute(root, "count", -42);
    // A null value writes an empty attribute instead of skipping it, so HasAttribute is true
    // further down and the text is "".
    XML::SetAttribute(root, "none", static_cast<const char*>(nullptr));
    EXPECT_EQ(XML::GetAttribute(root, "name"), "Gr\xC3\xBC\xC3\x9F" "e");
    EXPECT_EQ(XML::GetWideAttribute(root, u"name"), u"Grüße");
    EXPECT_TRUE(XML::GetUnicodeAttribute(root, "name") == icu::UnicodeString(u"Grüße"));
    EXPECT_EQ(XML::GetAttribute(root, u"count"), "-42");
    EXPECT_TRUE(XML::HasAttribute(root, "none"));
    EXPECT_EQ(XML::GetAttribute(root, "none"), "");
    EXPECT_FALSE(XML::HasAttribute(root, u"absent"));
    EXPECT_FALSE(XML::HasAttribute(nullptr, "name"));
    EXPECT_FALSE(XML::HasAttribute(root, static_cast<const XMLCh*>(nullptr)));
    EXPECT_EQ(XML::GetAttribute(nullptr, "name"), "");
    EXPECT_TRUE(XML::GetUnicodeAttribute(root, u"absent").isEmpty());
}

TEST_F(XmlAttributes, ContentNodesPreferComments) {
    DOMElement* both = XML::AddElement(root, "both", "text");
    // With true the content is added as a comment node, and each call appends. The two comments
    // read back joined as "comment-more", and the element's own "text" is left out.
    XML::SetContent(both, "comment", true);
    XML::SetContent(both, u"-more", true);
    DOMElement* text = XML::AddElement(root, "text", "ab");
    text->appendChild(document->createCDATASection(u"cd"));
    // U+0141 is reduced to 0x41, the letter 'A'. Together with the text "ab" and the CDATA "cd"
    // this reads as "abcdA".
    XML::SetContent(text, u"\u0141", false); // only the low byte stays
    // A comment without content doesn't win: the reader falls back to the text beside it.
    DOMElement* emptyComment = XML::AddElement(root, "emptyComment", "", true);
    XML::SetContent(emptyComment, "fallback");

    // Filled beforehand, because each read must replace the buffer and not add to it.
    std::vector<uint8_t> out{1, 2, 3};
    XML::GetContentNodes(both, out);
    EXPECT_EQ(std::string(out.begin(), out.end()), "comment-more");
    XML::GetContentNodes(text, out);
    EXPECT_EQ(std::string(out.begin(), out.end()), "abcdA");
    XML::GetContentNodes(emptyComment, out);
    EXPECT_EQ(std::string(out.begin(), out.end()), "fallback");
    XML::GetContentNodes(XML::AddElement(root, "nothing"), out);
    EXPECT_TRUE(out.empty());
    // The read before left the buffer empty, so a byte goes in to show that a null element clears
    // it too.
    out.push_back(1);
    XML::GetContentNodes(nullptr, out);
    EXPECT_TRUE(out.empty());
}

TEST_F(XmlAttributes, ElementsAreFoundAtAnyDepthInDocumentOrder) {
    DOMElement* child = XML::AddElement(root, "child");
    DOMElement* grandchild = XML::AddElement(child, "tsvg:target");
    DOMElement* later = XML::AddElement(root, "tsvg:target");
    // The deeper match wins over the root's direct child, because the walk goes down into "child"
    // before it moves on to the next sibling. The prefix is simply part of the name compared.
    EXPECT_EQ(XML::GetElement(root, "tsvg:target"), grandchild);
    EXPECT_EQ(XML::GetElement(root, u"tsvg:target"), grandchild);
    EXPECT_EQ(XML::GetElement(later, "tsvg:target"), nullptr); // below, never itself
    EXPECT_TRUE(XML::HasElement(root, "tsvg:target"));
    EXPECT_FALSE(XML::HasElement(root, "missing"));
    EXPECT_FALSE(XML::HasElement(nullptr, "child"));
    EXPECT_EQ(XML::GetElement(root, static_cast<const char*>(nullptr)), nullptr);
}

TEST_F(XmlAttributes, SetterChecks) {
    struct Case {
        std::function<void()> call;
        const char* message;
    };
    // Each call breaks one precondition, and the exact message tells which check caught it. A
    // document passed as the parent is refused because a DOM document has no owner document. The
    // casts choose between the narrow and the wide overload.
    const Case cases[] = {
        {[] { XML::AddElement(nullptr, "a"); }, "Null element"},
        {[&] { XML::AddElement(root, ""); }, "Null or empty node name"},
        {[&] { XML::AddElement(root, nullptr); }, "Null or empty node name"},
        {[&] { XML::AddElement(document.get(), "a"); }, "Can't get owner document"},
        {[] { XML::SetAttribute(nullptr, "a", "v"); }, "Null element"},
        {[&] { XML::SetAttribute(root, "", "v"); }, "Null or empty attribute name"},
        {[&] { XML::SetAttribute(root, nullptr, 3); }, "Null or empty attribute name"},
        {[] { XML::SetContent(nullptr, "t"); }, "Null element"},
        {[&] { XML::SetContent(root, static_cast<const char*>(nullptr)); }, "Null content"},
        {[&] { XML::SetContent(root, static_cast<const XMLCh*>(nullptr), true); }, "Null content"},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            // Records a failure without throwing or returning, so the remaining cases still run.
            ADD_FAILURE() << "no exception for " << c.message;
        } catch (const CommonUtils::Exception& e) {
            EXPECT_EQ(e.getMessageUtf8(), c.message);
        }
    }
}

TEST(XmlDocument, CreateSaveAndParseRoundTrip) {
    VytTest::EnsureLog();
    // The file name holds an é as UTF-8 bytes, so saving and parsing must both take the path in
    // that encoding.
    const std::string path = VytTest::TempDir() + "/r\xC3\xA9port.xml";
    {
        // Lives only in this block, so what is read afterwards can come from nothing but the file.
        XML::DocumentPtr document = XML::CreateDocument(u"report");
        DOMElement* root = document->getDocumentElement();
        XML::SetAttribute(root, "version", 2);
        DOMElement* fonts = XML::AddElement(root, "fonts");
        // '&' and '<' must be escaped on saving and restored on parsing, or the file would not be
        // well formed.
        XML::AddElement(fonts, "font", "Times & <Roman>");
        XML::AddElement(fonts, "font", u"Grüße");
        // Stored as a comment; GetContentNodes below finds it there.
        XML::AddElement(fonts, "data", "payload", true);
        XML::SetAttribute(XML::AddElement(fonts, "flag"), "embedded", "true");
        XML::SaveDocument(document.get(), path);
    }
    XML::DocumentPtr read = XML::ParseFile(path);
    ASSERT_TRUE(read);
    DOMElement* root = read->getDocumentElement();
    EXPECT_EQ(std::u16string(root->getTagName()), u"report");
    EXPECT_EQ(XML::GetIntAttribute(root, u"version"), 2);
    DOMElement* font = XML::GetElement(root, "font");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(std::u16string(font->getTextContent()), u"Times & <Roman>");
    // Index 1 is the second "font" in document order. The cast holds because this list contains
    // elements only.
    auto* second = static_cast<DOMElement*>(read->getElementsByTagName(u"font")->item(1));
    EXPECT_EQ(std::u16string(second->getTextContent()), u"Grüße");
    std::vector<uint8_t> data;
    XML::GetContentNodes(XML::GetElement(root, u"data"), data);
    EXPECT_EQ(std::string(data.begin(), data.end()), "payload");
    EXPECT_TRUE(XML::GetBoolAttribute(XML::GetElement(root, "flag"), "embedded"));
}

TEST(XmlDocument, NamespacedDocumentKeepsItsRoot) {
    // With two arguments the namespace comes first and the root's name second.
    XML::DocumentPtr document = XML::CreateDocument(u"urn:example", u"svg");
    DOMElement* root = document->getDocumentElement();
    EXPECT_EQ(std::u16string(root->getNamespaceURI()), u"urn:example");
    EXPECT_EQ(std::u16string(root->getTagName()), u"svg");
    EXPECT_EQ(document->getDoctype(), nullptr);
}

TEST(XmlDocument, SaveToUnwritablePathFails) {
    XML::DocumentPtr document = XML::CreateDocument(u"report");
    // Saving doesn't create the missing folders. Unlike ParseFile, which returns null on failure,
    // SaveDocument reports it by throwing.
    EXPECT_THROW(XML::SaveDocument(document.get(), VytTest::TempDir() + "/missing/dir/x.xml"),
                 CommonUtils::Exception);
    EXPECT_THROW(XML::SaveDocument(nullptr, VytTest::TempDir() + "/x.xml"), CommonUtils::Exception);
}

// A local port that counts the connections made to it, so that a test can
// tell whether the parser reached for a network resource.
class ConnectionCounter {
public:
    ConnectionCounter() {
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        // The zeroed address asks for port 0, so the system picks a free one, and getsockname then
        // writes the chosen port back into the address. The socket must be listening before the
        // thread below starts to accept.
        if (m_socket < 0 || bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(m_socket, 8) != 0 || getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("no local socket");
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] {
            for (;;) {
                int connection = accept(m_socket, nullptr, nullptr);
                // Accept fails once the destructor shuts the socket down, and that ends the
                // thread.
                if (connection < 0)
                    return;
                ++m_count;
                close(connection); // the fetch fails instead of waiting
            }
        });
    }
    ~ConnectionCounter() {
        // The order matters: shutdown wakes the blocked accept, join waits for the thread to
        // leave, and only then is the descriptor closed. Closed earlier, its number could be
        // reused while the thread still accepts on it.
        shutdown(m_socket, SHUT_RDWR);
        m_thread.join();
        close(m_socket);
    }
    std::string url(const std::string& name) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + "/" + name;
    }
    int count() const { return m_count; }

private:
    int m_socket = -1;
    int m_port = 0;
    // Atomic because the accepting thread increments it while the test reads it.
    std::atomic<int> m_count{0};
    std::thread m_thread;
};

class XmlParsing : public ::testing::Test {
protected:
    void SetUp() override {
        VytTest::EnsureLog();
        // The bait files and the parsed document share this directory, so a relative name such as
        // "ext.dtd" would resolve if the parser tried to open it.
        dir = VytTest::TempDir();
        writeText(dir + "/secret.txt", "SECRET-CONTENT");
        // Read, this DTD would give every root element an attribute.
        writeText(dir + "/ext.dtd", "<!ATTLIST root leaked CDATA \"DTD-CONTENT\">");
    }
    // Each call replaces the same doc.xml. The result is null when the parser refuses the text.
    XML::DocumentPtr parse(const std::string& text) {
        const std::string path = dir + "/doc.xml";
        writeText(path, text);
        return XML::ParseFile(path);
    }

    std::string dir;
};

TEST_F(XmlParsing, ExternalDtdAndEntitiesAreNeverRead) {
    ConnectionCounter server;
    // One file named in three ways, as a file URL, an absolute path and a relative name, plus a
    // network address. Each gets its own entity and is referenced once in the root.
    const std::string files[] = {"file://" + dir + "/secret.txt", dir + "/secret.txt", "secret.txt",
                                 server.url("secret.txt")};
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\"?>\n"
        << "<!DOCTYPE root SYSTEM \"" << server.url("ext.dtd") << "\" [\n"
        << "  <!ENTITY inner \"INNER\">\n";
    for (size_t i = 0; i < std::size(files); ++i)
        xml << "  <!ENTITY ext" << i << " SYSTEM \"" << files[i] << "\">\n";
    xml << "]>\n<root tsvg:a=\"1\">&inner;";
    for (size_t i = 0; i < std::size(files); ++i)
        xml << "[&ext" << i << ";]";
    xml << "</root>\n";

    XML::DocumentPtr document;
    std::string logged = logDuring([&] { document = parse(xml.str()); });
    // The DOCTYPE and the last entity both point at the local server, so a single fetch would
    // already raise the count.
    EXPECT_EQ(server.count(), 0);
    ASSERT_TRUE(document) << logged;
    const std::string text = CommonUtils::String::UTF16ToUTF8(document->getDocumentElement()->getTextContent());
    EXPECT_EQ(text.find("SECRET"), std::string::npos) << text;
    // The internal entity must still expand; otherwise the missing secret could just mean that all
    // text was lost.
    EXPECT_NE(text.find("INNER"), std::string::npos) << text;
    // The prefix is bound to no namespace, yet the parse must succeed and the attribute must be
    // found under its full name.
    EXPECT_EQ(XML::GetIntAttribute(document->getDocumentElement(), u"tsvg:a"), 1);

    // The same with the local DTD next to the document: not read either.
    EXPECT_FALSE(XML::HasAttribute(document->getDocumentElement(), "leaked"));

    // The same with the DTD next to the document: not read either.
    document = parse("<!DOCTYPE root SYSTEM \"ext.dtd\"><root>&amp;</root>");
    ASSERT_TRUE(document);
    EXPECT_EQ(std::u16string(document->getDocumentElement()->getTextContent()), u"&");
    // This DTD does exist on disk and declares a default for "leaked", so the attribute would
    // appear if the file had been read.
    EXPECT_FALSE(XML::HasAttribute(document->getDocumentElement(), "leaked"));
}

TEST_F(XmlParsing, ExternalParameterEntitiesAreNeverRead) {
    ConnectionCounter server;
    // Parameter entities are pulled in while the DTD itself is parsed, before the root. Reading
    // the local one would show up as the "leaked" attribute, and fetching the remote one as a
    // counted connection.
    XML::DocumentPtr document =
        parse("<!DOCTYPE root [\n"
              "  <!ENTITY % local SYSTEM \"ext.dtd\"> %local;\n"
              "  <!ENTITY % remote SYSTEM \"" + server.url("ext.dtd") + "\"> %remote;\n"
              "]>\n<root>x</root>");
    EXPECT_EQ(server.count(), 0);
    ASSERT_TRUE(document);
    EXPECT_FALSE(XML::HasAttribute(document->getDocumentElement(), "leaked"));
}

TEST_F(XmlParsing, EntityBombIsRefused) {
    std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n <!ENTITY lol \"lol\">\n";
    // Each level refers ten times to the one below: lol1 to lol, lol2 to lol1, and so on. At lol9
    // that makes 10^9 copies of "lol", or 3e9 characters, from a tiny file.
    for (int i = 1; i <= 9; ++i)
        xml += " <!ENTITY lol" + std::to_string(i) + " \"" + [&] {
            std::string refs;
            for (int k = 0; k < 10; ++k)
                refs += "&lol" + (i == 1 ? std::string() : std::to_string(i - 1)) + ";";
            return refs;
        }() + "\">\n";
    xml += "]>\n<lolz>&lol9;</lolz>\n";
    // The log text is checked besides the null result, since a mere syntax error would give null
    // as well.
    std::string logged = logDuring([&] { EXPECT_FALSE(parse(xml)); });
    EXPECT_NE(logged.find("Can't parse XML file [" + dir + "/doc.xml]: Entity expansion exceeds limit"),
              std::string::npos)
        << logged;
}

// A document whose DTD declares `declarations` and whose root holds `body`.
std::string withEntities(const std::string& declarations, const std::string& body,
                         const std::string& rootAttributes = "") {
    // The pieces are inserted as raw XML without escaping, so declarations must be complete and
    // attributes must bring their own leading space.
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE root [\n" + declarations + "]>\n<root" + rootAttributes + ">" +
           body + "</root>\n";
}

std::string repeated(const std::string& text, size_t times) {
    std::string out;
    out.reserve(text.size() * times);
    for (size_t i = 0; i < times; ++i)
        out += text;
    return out;
}

// Small files whose entity references expand to gigabytes; counting the
// references alone lets each of them through.
struct ExpansionCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::string xml;
};

// Takes the directory and parse() from the fixture and one document per test from the parameter.
class XmlEntityExpansion : public XmlParsing, public ::testing::WithParamInterface<ExpansionCase> {};

TEST_P(XmlEntityExpansion, IsRefusedBeforeAnyTreeIsBuilt) {
    std::string logged = logDuring([&] { EXPECT_FALSE(parse(GetParam().xml)); });
    EXPECT_NE(logged.find("Can't parse XML file [" + dir + "/doc.xml]: Entity expansion exceeds limit"),
              std::string::npos)
        << logged;
}

// Every case must end in the same logged reason, whichever way the growth comes in: text,
// attribute values, DTD defaults, parameter entities or markup. In the last case one piece is 217
// characters long (6 + 200 + 3 for the element, 8 for the comment), 250 pieces make 54,250, and
// 40,000 references bring that to about 2.2e9. The nested case writes only 1,100 references and
// still reaches 1e8 characters.
INSTANTIATE_TEST_SUITE_P(
    Documents, XmlEntityExpansion,
    ::testing::Values(
        // 50,000 characters, 40,000 times: 2e9 characters from 250 KB.
        ExpansionCase{"OneLargeEntityInText",
                      withEntities("<!ENTITY big \"" + std::string(50000, 'x') + "\">\n", repeated("&big;", 40000))},
        // 1,000 characters, 100 times in a second entity, that 1,000 times.
        ExpansionCase{"NestedEntities",
                      withEntities("<!ENTITY a \"" + std::string(1000, 'x') + "\">\n<!ENTITY b \"" +
                                       repeated("&a;", 100) + "\">\n",
                                   repeated("&b;", 1000))},
        // The same as an attribute value, which is built whole before any
        // handler sees it.
        ExpansionCase{"OneLargeEntityInAttribute",
                      withEntities("<!ENTITY big \"" + std::string(50000, 'x') + "\">\n", "",
                                   " a=\"" + repeated("&big;", 40000) + "\"")},
        // A default attribute value in the DTD.
        ExpansionCase{"AttributeDefault",
                      withEntities("<!ENTITY big \"" + std::string(50000, 'x') + "\">\n<!ATTLIST root a CDATA \"" +
                                       repeated("&big;", 40000) + "\">\n",
                                   "")},
        // Parameter entities between declarations: the same declaration or
        // comment read 40,000 times. No tree grows, but the time does.
        ExpansionCase{"ParameterEntityDeclarations",
                      withEntities("<!ENTITY % decl \"<!ENTITY e '" + std::string(50000, 'x') + "'>\">\n" +
                                       repeated("%decl;", 40000),
                                   "")},
        ExpansionCase{"ParameterEntityComments",
                      withEntities("<!ENTITY % note \"<!-- " + std::string(50000, 'x') + " -->\">\n" +
                                       repeated("%note;", 40000),
                                   "")},
        // Elements and comments rather than text.
        ExpansionCase{"MarkupInEntity",
                      withEntities("<!ENTITY tags \"" + repeated("<e v='" + std::string(200, 'v') + "'/><!--c-->", 250) +
                                       "\">\n",
                                   repeated("&tags;", 40000))}),
    [](const ::testing::TestParamInfo<ExpansionCase>& info) { return std::string(info.param.name); });

TEST_F(XmlParsing, OrdinaryEntitiesAndLongWrittenTextStillRead) {
    // A million characters from entities is far below the limit.
    XML::DocumentPtr document = parse(withEntities(
        "<!ENTITY name \"VytUtils\">\n<!ENTITY block \"" + std::string(1000, 'b') + "\">\n",
        "&name;:" + repeated("&block;", 1000)));
    ASSERT_TRUE(document);
    // "VytUtils" and the colon are 9 characters; 1,000 references to 1,000 characters add the
    // million.
    EXPECT_EQ(XMLString::stringLen(document->getDocumentElement()->getTextContent()), 9u + 1000000u);

    // A parameter entity used once, next to a long comment written out.
    document = parse(withEntities("<!ENTITY % decl \"<!ENTITY e 'v'>\"> %decl;\n<!-- " +
                                      std::string(17u << 20, 'c') + " -->\n",
                                  "&e;"));
    ASSERT_TRUE(document);
    // The parameter entity is what declares e, so the 'v' shows that it was expanded inside the
    // DTD.
    EXPECT_EQ(std::u16string(document->getDocumentElement()->getTextContent()), u"v");

    // Text written out in the document is not counted, however long: an
    // embedded image of 17 MB as Base64 next to a declared entity.
    std::string base64;
    base64.reserve(17u << 20);
    const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // 7 and 64 share no factor, so the index passes through all 64 characters before it repeats.
    // The text is 17 * 2^20 = 17,825,792 characters long, and its first 1,048,576 also serve as an
    // attribute value.
    for (size_t i = 0; i < (17u << 20); ++i)
        base64 += alphabet[(i * 7) % 64];
    document = parse(withEntities("<!ENTITY name \"VytUtils\">\n",
                                  "&name;<image>" + base64 + "</image>", " href=\"" + base64.substr(0, 1 << 20) + "\""));
    ASSERT_TRUE(document);
    std::vector<uint8_t> bytes;
    XML::GetContentNodes(XML::GetElement(document->getDocumentElement(), "image"), bytes);
    // The sizes are equal because GetContentNodes returns the characters as they stand and doesn't
    // decode Base64.
    EXPECT_EQ(bytes.size(), base64.size());
}

TEST_F(XmlParsing, ManyCharacterAndPredefinedReferencesStillParse) {
    // More than the entity expansion limit: these references do not count.
    std::string body;
    // Two references a round make 120,000, and each yields one character, hence the length
    // expected below.
    for (int i = 0; i < 60000; ++i)
        body += "&amp;&#65;";
    XML::DocumentPtr document = parse("<root>" + body + "</root>");
    ASSERT_TRUE(document);
    EXPECT_EQ(XMLString::stringLen(document->getDocumentElement()->getTextContent()), 120000u);
}

// The root's children as "kind:text" (T text, D CDATA, C comment, P
// processing instruction target, E element name, R entity reference name).
std::vector<std::string> childrenOf(const DOMElement* root) {
    std::vector<std::string> out;
    // Walks the direct children only; what lies inside an element or an entity reference is not
    // listed.
    for (const DOMNode* node = root->getFirstChild(); node; node = node->getNextSibling()) {
        std::string kind;
        switch (node->getNodeType()) {
        case DOMNode::TEXT_NODE: kind = "T:"; break;
        case DOMNode::CDATA_SECTION_NODE: kind = "D:"; break;
        case DOMNode::COMMENT_NODE: kind = "C:"; break;
        case DOMNode::PROCESSING_INSTRUCTION_NODE: kind = "P:"; break;
        case DOMNode::ELEMENT_NODE: kind = "E:"; break;
        case DOMNode::ENTITY_REFERENCE_NODE: kind = "R:"; break;
        default: kind = "?:"; break;
        }
        // Elements and entity references have no node value in the DOM, and that of a processing
        // instruction is its data, so these three are shown by name.
        const bool named = kind == "E:" || kind == "R:" || kind == "P:";
        out.push_back(kind + CommonUtils::String::UTF16ToUTF8(named ? node->getNodeName() : node->getNodeValue()));
    }
    return out;
}

TEST_F(XmlParsing, TextEndsAtMarkupAndRunsTogetherOtherwise) {
    // Character and predefined references melt into the surrounding text: "a&amp;b&#65;c&lt;" is
    // the single node "a&bAc<". Markup ends a text node, neighbouring CDATA sections stay
    // separate, a declared entity remains a reference node, and text of blanks alone is kept.
    const struct {
        const char* body;
        std::vector<std::string> children;
    } cases[] = {
        {"a&amp;b&#65;c&lt;", {"T:a&bAc<"}},
        {"a<![CDATA[x<y]]>b", {"T:a", "D:x<y", "T:b"}},
        {"a<![CDATA[x]]><![CDATA[y]]>b", {"T:a", "D:x", "D:y", "T:b"}},
        {"a<!--c-->b", {"T:a", "C:c", "T:b"}},
        {"a<?pi d?>b", {"T:a", "P:pi", "T:b"}},
        {"a<e>in</e>b<f/>", {"T:a", "E:e", "T:b", "E:f"}},
        {"a&ent;b", {"T:a", "R:ent", "T:b"}},
        {" \n\t ", {"T: \n\t "}},
        {"", {}},
    };
    for (const auto& c : cases) {
        XML::DocumentPtr document = parse(withEntities("<!ENTITY ent \"x<g/>y\">\n", c.body));
        ASSERT_TRUE(document) << c.body;
        EXPECT_EQ(childrenOf(document->getDocumentElement()), c.children) << c.body;
    }
    // Inside the entity reference, its own text and element.
    XML::DocumentPtr document = parse(withEntities("<!ENTITY ent \"x<g/>y\">\n", "&ent;"));
    ASSERT_TRUE(document);
    const DOMNode* reference = document->getDocumentElement()->getFirstChild();
    // Fatal on failure, because the next line dereferences the node.
    ASSERT_TRUE(reference && reference->getNodeType() == DOMNode::ENTITY_REFERENCE_NODE);
    EXPECT_EQ(std::u16string(reference->getTextContent()), u"xy");
}

TEST_F(XmlParsing, LongTextIsOneNodeWithEveryCharacter) {
    // Far more than the parser hands over at once, with references between.
    std::string body;
    std::string expected;
    for (int i = 0; i < 200000; ++i) {
        // &#x42; is 'B', so each line ends in "&B". The 400,000 references must not split the text
        // into several nodes.
        body += "line " + std::to_string(i) + "&amp;&#x42;\n";
        expected += "line " + std::to_string(i) + "&B\n";
    }
    XML::DocumentPtr document = parse("<root>" + body + "</root>");
    ASSERT_TRUE(document);
    const DOMNode* text = document->getDocumentElement()->getFirstChild();
    ASSERT_TRUE(text && text->getNodeType() == DOMNode::TEXT_NODE);
    EXPECT_FALSE(text->getNextSibling());
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both texts, which run to
    // megabytes.
    EXPECT_TRUE(CommonUtils::String::UTF16ToUTF8(text->getNodeValue()) == expected);
}

// What ParseFileByParts hands over: the rest's root children, then each
// part as "name:attribute value:its root's element children:text".
struct PartsRead {
    bool read = false;
    // Starts with the root's "width" attribute, followed by one "name:text" entry for each element
    // child.
    std::vector<std::string> rest;
    std::vector<std::string> parts;
};

// Maps null to an empty string, because constructing a std::u16string from a null pointer is
// undefined.
std::string utf8(const XMLCh* text) {
    return CommonUtils::String::UTF16ToUTF8(text ? std::u16string(text) : std::u16string());
}

class XmlParsingByParts : public XmlParsing {
protected:
    PartsRead readByParts(const std::string& text, int throwAt = 0) {
        const std::string path = dir + "/parts.xml";
        writeText(path, text);
        PartsRead out;
        // A part is a "g" among the root's children that has a "page" attribute. The callbacks
        // copy what they see into strings, since the nodes are not kept once a part has been
        // handed over.
        out.read = XML::ParseFileByParts(
            path, {u"g", u"page"},
            [&](const DOMElement* root) {
                out.rest.push_back(utf8(root->getAttribute(u"width")));
                for (const DOMElement* child = root->getFirstElementChild(); child;
                     child = child->getNextElementSibling())
                    out.rest.push_back(utf8(child->getTagName()) + ":" + utf8(child->getTextContent()));
            },
            [&](const DOMElement* part) {
                // Reached through the part's own document, to see what surrounds it. The root must
                // still carry its attributes, and the list of siblings must be just "g", which
                // shows that no other part or element is in the tree with it.
                const DOMElement* root = part->getOwnerDocument()->getDocumentElement();
                std::string siblings;
                for (const DOMElement* child = root->getFirstElementChild(); child;
                     child = child->getNextElementSibling())
                    siblings += utf8(child->getTagName());
                out.parts.push_back(utf8(part->getTagName()) + ":" + utf8(part->getAttribute(u"page")) + ":" +
                                    utf8(root->getAttribute(u"width")) + ":" + siblings + ":" +
                                    utf8(part->getTextContent()));
                if (static_cast<int>(out.parts.size()) == throwAt)
                    throw std::runtime_error("part refused");
            });
        return out;
    }
};

TEST_F(XmlParsingByParts, TheRestFirstThenEachPartAloneInDocumentOrder) {
    PartsRead read = readByParts(withEntities(
        "<!ENTITY inner \"<g page='9'>entity</g>\">\n",
        "<meta>before</meta>\n<g page=\"1\"><p>one<b>bold</b></p> &amp; <![CDATA[<x>]]></g>\n<g>plain</g>"
        "<g page=\"\"/><!--c-->&inner;<g page=\"2\">two<g page=\"3\">nested</g></g><meta>after</meta>",
        " width=\"50\""));
    ASSERT_TRUE(read.read);
    // An element an entity brings in among the root's children is one of
    // them, as the element walk sees it; a part inside a part is its content.
    EXPECT_EQ(read.rest, (std::vector<std::string>{"50", "meta:before", "g:plain", "meta:after"}));
    // The attribute's presence decides, not its value: page="" makes a part, while the "g" without
    // the attribute went to the rest. The nested page 3 gets no entry of its own; its text is part
    // of page 2's "twonested".
    EXPECT_EQ(read.parts, (std::vector<std::string>{"g:1:50:g:onebold & <x>", "g::50:g:", "g:9:50:g:entity",
                                                    "g:2:50:g:twonested"}));
}

// Each part is dropped once handed over: references to one entity in
// several parts, and a part ending the document, still read whole.
TEST_F(XmlParsingByParts, EntityReferencesInsidePartsReadInEachPart) {
    PartsRead read = readByParts(withEntities("<!ENTITY word \"<b>w</b>ord\">\n",
                                              "<g page=\"1\">a &word; b</g><g page=\"2\">&word;&word;</g>"
                                              "<meta>&word;</meta><g page=\"3\">&word;</g>",
                                              " width=\"7\""));
    ASSERT_TRUE(read.read);
    EXPECT_EQ(read.rest, (std::vector<std::string>{"7", "meta:word"}));
    // The entity reads as "word" through its <b> element and the text after it. Page 2 holds it
    // twice, and page 3 needs it again after the earlier parts are gone.
    EXPECT_EQ(read.parts, (std::vector<std::string>{"g:1:7:g:a word b", "g:2:7:g:wordword", "g:3:7:g:word"}));
}

TEST_F(XmlParsingByParts, WhatAPartThrowsIsPassedOnAndNoPartFollows) {
    const std::string path = dir + "/parts.xml";
    writeText(path, "<r><g page=\"1\"/><g page=\"2\">b</g><g page=\"3\"/></r>");
    int handed = 0;
    try {
        XML::ParseFileByParts(
            path, {u"g", u"page"}, [](const DOMElement*) {},
            [&](const DOMElement*) {
                // Throws on the second of three parts; the final count of 2 proves that the third
                // was not delivered.
                if (++handed == 2)
                    throw std::runtime_error("part refused");
            });
        ADD_FAILURE() << "nothing thrown";
    } catch (const std::exception& e) {
        // Searches for the text instead of comparing it whole, so words added around the message
        // don't matter.
        EXPECT_NE(std::string(e.what()).find("part refused"), std::string::npos) << e.what();
    }
    EXPECT_EQ(handed, 2);
}

TEST_F(XmlParsingByParts, BrokenOrHostileFilesHandNothingOver) {
    std::string broken;
    std::string logged = logDuring([&] {
        // The first part is complete and well formed, and the error comes only in the second.
        // Still nothing may be handed over, so the file has to be checked to its end before either
        // callback runs.
        PartsRead read = readByParts("<r><g page=\"1\">a</g><g page=\"2\"></r>");
        EXPECT_FALSE(read.read);
        EXPECT_TRUE(read.rest.empty());
        EXPECT_TRUE(read.parts.empty());
    });
    EXPECT_NE(logged.find("Can't parse XML file"), std::string::npos) << logged;
    // 1,000 characters, 100 times in b, and b 200 times in the part make 20,000,000 characters.
    std::string bomb = "<!ENTITY a \"" + std::string(1000, 'x') + "\">\n<!ENTITY b \"" + repeated("&a;", 100) +
                       "\">\n";
    logged = logDuring([&] {
        PartsRead read = readByParts(withEntities(bomb, "<g page=\"1\">" + repeated("&b;", 200) + "</g>"));
        EXPECT_FALSE(read.read);
        EXPECT_TRUE(read.parts.empty());
    });
    EXPECT_NE(logged.find("Entity expansion exceeds limit"), std::string::npos) << logged;
    logged = logDuring([&] {
        // A missing file gives false with its own message, "Can't read" instead of "Can't parse",
        // so the log tells the two failures apart.
        EXPECT_FALSE(XML::ParseFileByParts(dir + "/none.xml", {u"g", u"page"}, [](const DOMElement*) {},
                                           [](const DOMElement*) {}));
    });
    EXPECT_NE(logged.find("Can't read XML file"), std::string::npos) << logged;
}

TEST_F(XmlParsing, BrokenOrMissingFilesGiveNull) {
    std::string logged = logDuring([&] { EXPECT_FALSE(parse("<root><open></root>")); });
    EXPECT_NE(logged.find("Can't parse XML file"), std::string::npos) << logged;
    // An empty file has no root element and so gives null like a broken one.
    EXPECT_FALSE(parse(""));
    logged = logDuring([&] { EXPECT_FALSE(XML::ParseFile(dir + "/none.xml")); });
    EXPECT_NE(logged.find("Can't read XML file"), std::string::npos) << logged;
}

} // namespace
