/*
 * Loads a tab-separated table into rows that map column names to cell text, and converts between
 * hex and bytes. LoadKeyRows takes the names from the first line; tests then ask a row for a
 * column as text, bytes or a number. An empty cell and an unknown column both read as an empty
 * string.
 */
#pragma once

// Rows of tests/pdf/data/security-keys.tsv (made by make-security-keys.py):
// encryption dictionaries, identifiers and the file keys qpdf reports.

#include "common/String/String.h"

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace SecurityTest {

using Bytes = std::vector<uint8_t>;

struct KeyRow {
    std::map<std::string, std::string> fields;

    const std::string& operator[](const std::string& column) const {
        // Static, so the reference returned for a missing column stays valid. Looking up with find
        // also leaves the row unchanged.
        static const std::string empty;
        auto it = fields.find(column);
        return it == fields.end() ? empty : it->second;
    }
    Bytes bytes(const std::string& column) const {
        Bytes out;
        CommonUtils::String::HexToBytes((*this)[column], out);
        return out;
    }
    std::string text(const std::string& column) const {
        Bytes b = bytes(column);
        return std::string(b.begin(), b.end());
    }
    // std::stoi throws on an empty cell, so check has() first for optional columns.
    int number(const std::string& column) const { return std::stoi((*this)[column]); }
    bool has(const std::string& column) const { return !(*this)[column].empty(); }
    std::string label() const { return (*this)["case"] + " " + (*this)["role"] + " <" + (*this)["password"] + ">"; }
};

inline std::vector<KeyRow> LoadKeyRows() {
    // A file that cannot be opened gives no rows and no error, so callers check how many they got.
    std::ifstream in(std::string(VYT_SOURCE_DIR) + "/tests/pdf/data/security-keys.tsv");
    std::vector<KeyRow> rows;
    std::vector<std::string> columns;
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream cellStream(line);
        std::string cell;
        while (std::getline(cellStream, cell, '\t'))
            cells.push_back(cell);
        if (columns.empty()) {
            columns = cells;
            continue;
        }
        KeyRow row;
        // A line may end before the last column; the columns it lacks are filled with empty
        // strings.
        for (size_t i = 0; i < columns.size(); ++i)
            row.fields[columns[i]] = i < cells.size() ? cells[i] : std::string();
        rows.push_back(row);
    }
    return rows;
}

inline std::string Hex(const Bytes& bytes) {
    std::string hex = CommonUtils::String::BytesToHex(bytes.data(), bytes.size());
    // Lower case, to match the expected values.
    for (auto& c : hex)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return hex;
}

inline Bytes FromHex(const std::string& hex) {
    Bytes out;
    CommonUtils::String::HexToBytes(hex, out);
    return out;
}

} // namespace SecurityTest
