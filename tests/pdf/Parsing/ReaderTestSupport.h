#pragma once

// Helpers for the reader tests: small PDF files assembled in memory with
// exact offsets, a document read from bytes, and the log lines a test wrote.

#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/Document/Catalog.h"
#include "pdf/Document/Document.h"
#include "pdf/Document/Page.h"
#include "pdf/Document/PageTreeNode.h"
#include "pdf/Parsing/DocumentParser.h"
#include "pdf/Parsing/ParsingContext.h"

#include "TestSupport.h"

#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace ReaderTest {

// A PDF file written front to back: objects, object streams, classic tables
// and cross-reference streams, each at the offset it lands on.
class FileBuilder {
public:
    explicit FileBuilder(const std::string& header = "%PDF-1.5\n") : m_bytes(header) {}

    const std::string& Bytes() const { return m_bytes; }
    int64_t Size() const { return static_cast<int64_t>(m_bytes.size()); }
    void Raw(const std::string& bytes) { m_bytes += bytes; }

    // "number generation obj" body "endobj"; returns its offset.
    int64_t Object(int number, const std::string& body, int generation = 0) {
        int64_t offset = Size();
        m_bytes += std::to_string(number) + " " + std::to_string(generation) + " obj\n" + body + "\nendobj\n";
        m_offsets[number] = {offset, generation};
        return offset;
    }
    // A stream object without filters; the dictionary entries are given
    // without "<<", ">>" and "Length".
    int64_t StreamObject(int number, const std::string& entries, const std::string& data) {
        return Object(number, "<<" + entries + " /Length " + std::to_string(data.size()) + ">>\nstream\n" + data +
                                  "\nendstream");
    }
    // An object stream holding the objects in order; they become compressed
    // entries of the cross-reference streams written afterwards.
    int64_t ObjectStream(int number, const std::vector<std::pair<int, std::string>>& objects) {
        std::string index;
        std::string bodies;
        for (size_t i = 0; i < objects.size(); ++i) {
            index += std::to_string(objects[i].first) + " " + std::to_string(bodies.size()) + " ";
            bodies += objects[i].second + "\n";
            m_compressed[objects[i].first] = {number, static_cast<int>(i)};
        }
        return StreamObject(number,
                            "/Type /ObjStm /N " + std::to_string(objects.size()) + " /First " +
                                std::to_string(index.size()),
                            index + bodies);
    }

    // "xref" with one subsection per run of consecutive numbers (0 is the
    // free head of the list), then "trailer" and the entries given.
    int64_t Table(const std::vector<int>& numbers, const std::string& trailerEntries) {
        int64_t offset = Size();
        m_bytes += "xref\n";
        for (size_t i = 0; i < numbers.size();) {
            size_t end = i + 1;
            while (end < numbers.size() && numbers[end] == numbers[end - 1] + 1)
                ++end;
            m_bytes += std::to_string(numbers[i]) + " " + std::to_string(end - i) + "\n";
            for (; i < end; ++i)
                m_bytes += tableLine(numbers[i]);
        }
        m_bytes += "trailer\n<<" + trailerEntries + ">>\n";
        return offset;
    }
    // A cross-reference stream, number `number`, W [1 4 2], listing the
    // numbers given (in use, compressed, or free when unknown), with the
    // dictionary entries given besides Type, Size, Index and W.
    int64_t XRefStream(int number, const std::vector<int>& numbers, const std::string& entries, int size) {
        const int64_t offset = Size();
        m_offsets[number] = {offset, 0};
        std::string data;
        std::string index;
        for (int listed : numbers) {
            index += std::to_string(listed) + " 1 ";
            auto compressed = m_compressed.find(listed);
            auto placed = m_offsets.find(listed);
            if (compressed != m_compressed.end())
                data += field(2, 1) + field(compressed->second.first, 4) + field(compressed->second.second, 2);
            else if (placed != m_offsets.end())
                data += field(1, 1) + field(static_cast<uint64_t>(placed->second.first), 4) +
                        field(static_cast<uint64_t>(placed->second.second), 2);
            else
                data += field(0, 1) + field(0, 4) + field(65535, 2);
        }
        StreamObject(number,
                     "/Type /XRef /Size " + std::to_string(size) + " /Index [" + index + "] /W [1 4 2] " + entries,
                     data);
        return offset;
    }
    void StartXRef(int64_t offset) { m_bytes += "startxref\n" + std::to_string(offset) + "\n%%EOF\n"; }

    int64_t OffsetOf(int number) const { return m_offsets.at(number).first; }

private:
    std::string tableLine(int number) const {
        char line[32];
        auto placed = m_offsets.find(number);
        if (number == 0 || placed == m_offsets.end())
            std::snprintf(line, sizeof line, "%010d %05d f \n", 0, 65535);
        else
            std::snprintf(line, sizeof line, "%010lld %05d n \n", static_cast<long long>(placed->second.first),
                          placed->second.second);
        return line;
    }
    static std::string field(uint64_t value, int width) {
        std::string bytes(static_cast<size_t>(width), '\0');
        for (int i = width - 1; i >= 0; --i, value >>= 8)
            bytes[static_cast<size_t>(i)] = static_cast<char>(value & 0xFF);
        return bytes;
    }

    std::string m_bytes;
    // Number to offset and generation of its newest placement.
    std::map<int, std::pair<int64_t, int>> m_offsets;
    // Number to object stream and index.
    std::map<int, std::pair<int, int>> m_compressed;
};

// One read of a whole file: the document (empty on failure) with the flags
// the context holds afterwards. The bytes are read from memory.
struct Reading {
    std::shared_ptr<PDF::Document> document;
    bool headerValid = false;
    bool userPasswordValid = false;

    explicit Reading(const std::string& bytes, const std::string* password = nullptr) {
        VytTest::EnsureLog();
        std::istringstream input(bytes);
        PDF::ParsingContext context(input);
        if (password)
            context.SetUserPassword(*password);
        document = PDF::ObjectCast<PDF::Document>(PDF::DocumentParser().ParseObject(context));
        headerValid = context.IsHeaderValid();
        userPasswordValid = context.IsUserPasswordValid();
    }
};

// The pages of a document in page-tree order.
inline void collectPages(const std::shared_ptr<PDF::PageTreeNode>& node,
                         std::vector<std::shared_ptr<PDF::Page>>& pages) {
    for (const auto& kid : node->GetKids()) {
        std::shared_ptr<PDF::Object> object = kid;
        if (auto page = PDF::ObjectCast<PDF::Page>(object))
            pages.push_back(page);
        else if (auto inner = PDF::ObjectCast<PDF::PageTreeNode>(object))
            collectPages(inner, pages);
    }
}

inline std::vector<std::shared_ptr<PDF::Page>> pagesOf(const std::shared_ptr<PDF::Document>& document) {
    std::vector<std::shared_ptr<PDF::Page>> pages;
    if (document && document->GetCatalog() && document->GetCatalog()->GetPages())
        collectPages(document->GetCatalog()->GetPages(), pages);
    return pages;
}

// The log text written after construction.
class LogWatch {
public:
    LogWatch() : m_start(currentText().size()) {}
    std::string Text() const {
        std::string text = currentText();
        return m_start <= text.size() ? text.substr(m_start) : text;
    }
    // How often the text occurs in what was written since construction.
    int Count(const std::string& needle) const {
        std::string text = Text();
        int count = 0;
        for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size()))
            ++count;
        return count;
    }

private:
    static std::string currentText() {
        std::ifstream file(VytTest::EnsureLog());
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    size_t m_start;
};

} // namespace ReaderTest
