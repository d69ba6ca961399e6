/*
 * Turns file names relative to two data directories under VYT_SOURCE_DIR into bytes, table rows
 * and digests for the decoder tests to compare with. A file that cannot be opened throws
 * std::runtime_error, so the test stops there instead of comparing with nothing. Files are held as
 * Bytes while decoder output is a std::string, and text() bridges the two before a comparison.
 * packBits and spellCode go the other way and build small bit streams by hand.
 */
#pragma once

// Fixture files of the codec tests (tests/pdf/data/codecs, made by
// tests/pdf/data/make-codec-fixtures.sh) and corpus files, with their
// tables of expected results.

#include "common/MD5.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace CodecFixture {

using Bytes = std::vector<uint8_t>;
using Row = std::map<std::string, std::string>;

inline std::string fixturePath(const std::string& relative) {
    return std::string(VYT_SOURCE_DIR) + "/tests/pdf/data/codecs/" + relative;
}

inline std::string corpusPath(const std::string& relative) {
    return std::string(VYT_SOURCE_DIR) + "/../shared/corpus/" + relative;
}

inline Bytes readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("missing file " + path);
    // Stream buffer iterators take the bytes as they are; formatted extraction would skip those
    // that look like white space.
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline Bytes fixture(const std::string& relative) {
    return readFile(fixturePath(relative));
}

// The file is read in blocks of up to 8192 bytes until gzread returns 0 at its end. zlib also
// passes a file without a gzip header through unchanged.
inline Bytes gunzipFixture(const std::string& relative) {
    gzFile file = gzopen(fixturePath(relative).c_str(), "rb");
    if (!file)
        throw std::runtime_error("missing file " + relative);
    Bytes data;
    char buffer[8192];
    int count;
    while ((count = gzread(file, buffer, sizeof buffer)) > 0)
        data.insert(data.end(), buffer, buffer + count);
    gzclose(file);
    return data;
}

// A tab-separated table whose first line names the columns.
inline std::vector<Row> table(const std::string& relative) {
    std::ifstream file(fixturePath(relative));
    if (!file)
        throw std::runtime_error("missing table " + relative);
    auto split = [](const std::string& line) {
        std::vector<std::string> cells;
        std::stringstream stream(line);
        std::string cell;
        while (std::getline(stream, cell, '\t'))
            cells.push_back(cell);
        return cells;
    };
    std::string line;
    std::getline(file, line);
    std::vector<std::string> names = split(line);
    std::vector<Row> rows;
    while (std::getline(file, line)) {
        if (line.empty())
            continue;
        std::vector<std::string> cells = split(line);
        Row row;
        // A line with fewer cells than the header leaves the remaining columns out of the row, so
        // row.at() throws for them. This also happens to an empty last cell, because getline
        // reports nothing after a final tab.
        for (size_t i = 0; i < names.size() && i < cells.size(); ++i)
            row[names[i]] = cells[i];
        rows.push_back(row);
    }
    return rows;
}

// "offset:length,offset:length" of a file's strips.
inline std::vector<Bytes> strips(const Bytes& file, const std::string& list) {
    std::vector<Bytes> result;
    std::stringstream stream(list);
    std::string item;
    while (std::getline(stream, item, ',')) {
        size_t colon = item.find(':');
        size_t offset = std::stoul(item.substr(0, colon));
        size_t length = std::stoul(item.substr(colon + 1));
        // "8:100" copies bytes 8 to 107. The range must lie within the file.
        result.emplace_back(file.begin() + offset, file.begin() + offset + length);
    }
    return result;
}

inline std::string md5(const std::string& bytes) {
    CommonUtils::MD5 hash;
    hash.updateAll(bytes.data(), bytes.size());
    std::string text = hash.getHash();
    // Lower case lets the digest be compared as text with a table's column. The unsigned char
    // parameter matters because tolower is undefined for negative values.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

inline std::string text(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// The largest difference between two sample strings of the same length.
inline int maxDifference(const std::string& a, const std::string& b) {
    int worst = 0;
    // Going through uint8_t keeps 0xFF and 0x00 255 apart even where char is signed. Bytes beyond
    // the shorter string are not looked at, so callers assert equal sizes first.
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        worst = std::max(worst, std::abs(int(uint8_t(a[i])) - int(uint8_t(b[i]))));
    return worst;
}

} // namespace CodecFixture

namespace CodecFixture {

// Bits spelled as '0' and '1' (anything else is skipped), most significant
// first, the last byte completed with zeros.
inline Bytes packBits(const std::string& spelled) {
    Bytes bytes;
    int count = 0;
    for (char c : spelled) {
        if (c != '0' && c != '1')
            continue;
        // count advances for digits only, so spaces may group the codes freely: "1011 0000 1"
        // gives 0xB0 and 0x80.
        if (count % 8 == 0)
            bytes.push_back(0);
        if (c == '1')
            bytes.back() |= uint8_t(0x80 >> (count % 8));
        ++count;
    }
    return bytes;
}

// A code of `width` bits, spelled for packBits.
inline std::string spellCode(int code, int width) {
    // Leading zeros are kept and bits above the width dropped: code 5 in 4 bits is "0101".
    std::string bits;
    for (int i = width - 1; i >= 0; --i)
        bits += (code >> i) & 1 ? '1' : '0';
    return bits;
}

} // namespace CodecFixture
