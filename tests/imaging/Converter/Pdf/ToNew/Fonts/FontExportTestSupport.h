#pragma once

// Font files for the font export tests: hand-made SFNT and PFB files laid out
// byte by byte, PFB copies of installed Type 1 fonts, and what the writers
// put into the document read back.

#include "../ExportTestSupport.h"
#include "../../../../FontManagement/FontTestSupport.h"

#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/DataSource.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/CrossReferenceTable.h"
#include "pdf/Filters/Filter.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace FontExportTest {

using Bytes = std::vector<uint8_t>;
using Table = std::pair<std::string, Bytes>;

inline Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

inline void put32(Bytes& bytes, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<uint8_t>(value >> shift));
}

inline void put16(Bytes& bytes, uint16_t value) {
    bytes.push_back(static_cast<uint8_t>(value >> 8));
    bytes.push_back(static_cast<uint8_t>(value));
}

inline std::string writeFile(const std::string& name, const Bytes& bytes) {
    std::string path = VytTest::TempDir() + "/" + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
}

inline Bytes readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// One SFNT face placed at `base` of its file: the 12-byte header (the six
// bytes of search fields as given), the records, then each table on a
// four-byte boundary, the last padded too.
inline Bytes face(const std::vector<Table>& tables, uint32_t base = 0, const std::string& searchFields = std::string(6, '\0')) {
    Bytes bytes;
    put32(bytes, 0x00010000);
    put16(bytes, static_cast<uint16_t>(tables.size()));
    bytes.insert(bytes.end(), searchFields.begin(), searchFields.begin() + 6);
    size_t offset = 12 + 16 * tables.size();
    for (const Table& table : tables) {
        bytes.insert(bytes.end(), table.first.begin(), table.first.begin() + 4);
        put32(bytes, 0x12345678);
        put32(bytes, static_cast<uint32_t>(base + offset));
        put32(bytes, static_cast<uint32_t>(table.second.size()));
        offset += (table.second.size() + 3) & ~size_t(3);
    }
    for (const Table& table : tables) {
        bytes.insert(bytes.end(), table.second.begin(), table.second.end());
        bytes.resize((bytes.size() + 3) & ~size_t(3), 0);
    }
    return bytes;
}

// A collection of the faces, one after the other behind its header.
inline Bytes collection(const std::vector<std::vector<Table>>& faces) {
    Bytes bytes = bytesOf("ttcf");
    put32(bytes, 0x00010000);
    put32(bytes, static_cast<uint32_t>(faces.size()));
    uint32_t offset = static_cast<uint32_t>(12 + 4 * faces.size());
    std::vector<Bytes> laid;
    for (const auto& tables : faces) {
        laid.push_back(face(tables, offset));
        put32(bytes, offset);
        offset += static_cast<uint32_t>(laid.back().size());
    }
    for (const Bytes& one : laid)
        bytes.insert(bytes.end(), one.begin(), one.end());
    return bytes;
}

// A PFB segment: mark, type and little-endian length, then the body.
inline Bytes segment(uint8_t type, const Bytes& body, int64_t length = -1) {
    const uint32_t stated = static_cast<uint32_t>(length < 0 ? static_cast<int64_t>(body.size()) : length);
    Bytes bytes = {0x80, type};
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(stated >> shift));
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

inline Bytes joined(const std::vector<Bytes>& parts) {
    Bytes bytes;
    for (const Bytes& part : parts)
        bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

// The parts of an installed Type 1 font file with a binary eexec section (as
// Debian's .t1 files are): clear text through "eexec" and its line end, the
// binary section, and the trailer from its zeros on.
struct Type1Parts {
    Bytes clear, binary, trailer;
};

inline bool splitType1(const std::string& path, Type1Parts& parts) {
    const Bytes bytes = readFile(path);
    const std::string text(bytes.begin(), bytes.end());
    size_t eexec = text.find("eexec");
    if (eexec == std::string::npos)
        return false;
    size_t binary = eexec + 5;
    while (binary < text.size() && (text[binary] == '\r' || text[binary] == '\n'))
        ++binary;
    const size_t zeros = text.find(std::string(64, '0'), binary);
    if (zeros == std::string::npos)
        return false;
    parts.clear.assign(bytes.begin(), bytes.begin() + static_cast<long>(binary));
    parts.binary.assign(bytes.begin() + static_cast<long>(binary), bytes.begin() + static_cast<long>(zeros));
    parts.trailer.assign(bytes.begin() + static_cast<long>(zeros), bytes.end());
    return true;
}

// A PFB of the parts, the binary section cut into segments of at most
// `chunk` bytes (0: one segment), with its AFM copied beside it under the
// same base name. Returns the PFB's path; empty when the font is missing.
inline std::string pfbCopy(const std::string& t1, const std::string& afm, const std::string& baseName,
                           size_t chunk = 0) {
    Type1Parts parts;
    if (t1.empty() || afm.empty() || !splitType1(t1, parts))
        return std::string();
    std::vector<Bytes> segments{segment(1, parts.clear)};
    const size_t step = chunk ? chunk : parts.binary.size();
    for (size_t at = 0; at < parts.binary.size(); at += step) {
        const size_t end = std::min(parts.binary.size(), at + step);
        segments.push_back(segment(2, Bytes(parts.binary.begin() + static_cast<long>(at),
                                            parts.binary.begin() + static_cast<long>(end))));
    }
    segments.push_back(segment(1, parts.trailer));
    segments.push_back({0x80, 3});
    const std::string dir = VytTest::TempDir();
    std::string path = dir + "/" + baseName + ".pfb";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(joined(segments).data()),
                                                static_cast<std::streamsize>(joined(segments).size()));
    const Bytes metrics = readFile(afm);
    std::ofstream(dir + "/" + baseName + ".afm", std::ios::binary)
        .write(reinterpret_cast<const char*>(metrics.data()), static_cast<std::streamsize>(metrics.size()));
    return path;
}

// The object a written value stands for: a reference's target in the
// document, else the value itself.
inline std::shared_ptr<PDF::Object> resolved(PDF::Document& document, const std::shared_ptr<PDF::Object>& value) {
    if (auto reference = PDF::ObjectCast<PDF::Reference>(value))
        return document.GetCrossReferenceTable()->GetObject(reference->GetGeneration(), reference->GetNumber());
    return value;
}

template <class T>
std::shared_ptr<T> entryOf(PDF::Document& document, const PDF::Dictionary& dictionary, const std::string& key) {
    return PDF::ObjectCast<T>(resolved(document, dictionary.Get(key, false, false)));
}

inline int numberOf(const std::shared_ptr<PDF::Object>& value) {
    auto reference = PDF::ObjectCast<PDF::Reference>(value);
    return reference ? reference->GetNumber() : -1;
}

// The bytes a written stream holds before the writer compresses them, and
// whether it is to be compressed: one FlateDecode not applied yet.
inline Bytes dataOf(const PDF::Stream& stream) {
    Bytes scratch;
    const Bytes& bytes = stream.GetDataSource()->ReadBytes(scratch);
    return Bytes(bytes.begin(), bytes.end());
}

inline bool compressedOnWrite(const PDF::Stream& stream) {
    const auto& filters = stream.GetDataSource()->GetFilters();
    return filters.size() == 1 && filters[0]->GetType() == PDF::FilterType::FlateDecode && !filters[0]->IsEncoded();
}

inline int intOf(const std::shared_ptr<PDF::Object>& value) {
    auto integer = PDF::ObjectCast<PDF::Integer>(value);
    return integer ? integer->GetValue() : -99999;
}

} // namespace FontExportTest
