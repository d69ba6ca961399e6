/*
 * Turns glyph names into Unicode text and single units back into names, from lists in the Adobe
 * Glyph List format. LoadFileLater only queues a path; the next call of Instance reads the whole
 * queue into the one process-wide list before handing it out, and the other static functions go
 * through Instance, so they see those files. Read fills two maps, from name to text and from unit
 * to names. Looking up a name cuts its suffix, splits it at underscores and resolves the parts in
 * turn, by the list first and by hexadecimal forms after.
 */
#include "imaging/FontManagement/GlyphList.h"

#include "common/Exception.h"
#include "common/String/String.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <mutex>

namespace ZRN {

namespace {

const char* const kWhiteSpace = " \t\n\v\f\r";

// Text of blanks alone gives an empty string.
std::string trim(const std::string& text) {
    size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string::npos)
        return std::string();
    size_t last = text.find_last_not_of(kWhiteSpace);
    return text.substr(first, last - first + 1);
}

// Lowers the text but not the prefix, so the prefix must be given in lower case: "UNI0041" starts
// with "uni".
bool startsWithLowered(const std::string& text, const char* prefix) {
    for (size_t i = 0; prefix[i]; ++i) {
        if (i >= text.size())
            return false;
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

// False when no digit follows, so a bare prefix is not taken for a number.
bool allHexDigits(const std::string& text, size_t from) {
    for (size_t i = from; i < text.size(); ++i) {
        if (CommonUtils::String::HexDigitValue(static_cast<unsigned char>(text[i])) < 0)
            return false;
    }
    return from < text.size();
}

// Hexadecimal digits read as UTF-16BE bytes ("uni" names and four-digit "u" names).
icu::UnicodeString utf16FromHex(const std::string& digits) {
    std::vector<uint8_t> bytes;
    // Four digits make one unit: "00410042" becomes the bytes 00 41 00 42 and reads as "AB".
    CommonUtils::String::HexToBytes(digits, bytes);
    if (bytes.empty())
        return icu::UnicodeString();
    return CommonUtils::String::UTF16BEToUnicodeString(bytes.data(), bytes.size());
}

// Files named for the process-wide list and not read yet.
std::mutex pendingMutex;
std::vector<std::string> pendingFiles;
// Lets Instance skip the mutex while nothing waits.
std::atomic<bool> anyPending{false};

void readPendingFiles(GlyphList& list) {
    // Held while the files are read: a second thread that saw the flag set waits here, then finds
    // the queue empty.
    std::lock_guard<std::mutex> lock(pendingMutex);
    for (const std::string& path : pendingFiles) {
        // A file that does not open is passed over, and is not tried again since the queue is
        // cleared below.
        std::ifstream stream(path);
        if (stream)
            list.Read(stream);
    }
    pendingFiles.clear();
    // Stored after the reading, so a thread that sees this false also sees the filled maps.
    anyPending.store(false, std::memory_order_release);
}

} // namespace

GlyphList& GlyphList::Instance() {
    static GlyphList list;
    // Tested at each call, so files named after the first use are read too.
    if (anyPending.load(std::memory_order_acquire))
        readPendingFiles(list);
    return list;
}

void GlyphList::LoadFileLater(const std::string& path) {
    VYT_TRY {
        std::lock_guard<std::mutex> lock(pendingMutex);
        pendingFiles.push_back(path);
        anyPending.store(true, std::memory_order_release);
    }
    VYT_CATCH
}

void GlyphList::Load(std::istream& stream) {
    VYT_TRY {
        Instance().Read(stream);
    }
    VYT_CATCH
}

icu::UnicodeString GlyphList::GlyphNameToUnicode(const std::string& name) {
    VYT_TRY {
        return Instance().NameToUnicode(name);
    }
    VYT_CATCH
}

void GlyphList::UnicodeToGlyphNames(char16_t ch, std::vector<std::string>& names) {
    VYT_TRY {
        Instance().NamesOf(ch, names);
    }
    VYT_CATCH
}

void GlyphList::Read(std::istream& stream) {
    VYT_TRY {
        std::string line;
        while (std::getline(stream, line)) {
            // Also takes off the "\r" that getline leaves on lines ending in CR LF.
            line = trim(line);
            if (line.empty())
                continue;
            // Must come before the comment test, which would pass over this line as well.
            if (line == "#--end")
                break;
            if (line[0] == '#')
                continue;
            size_t semicolon = line.find(';');
            if (semicolon == std::string::npos)
                continue;
            std::string name = trim(line.substr(0, semicolon));
            std::string values = trim(line.substr(semicolon + 1));

            icu::UnicodeString text;
            size_t start = 0;
            // For "0066 0069" the blank at 4 ends the first unit, start moves to 5, and the second
            // unit runs to the end.
            while (start <= values.size()) {
                size_t blank = values.find(' ', start);
                size_t end = blank == std::string::npos ? values.size() : blank;
                int value = CommonUtils::String::HexToInt(values.substr(start, end - start), -1) & 0xFFFF;
                if (value != 0)
                    text.append(static_cast<char16_t>(value));
                if (blank == std::string::npos)
                    break;
                start = blank + 1;
            }
            // A name for several units is found by name only. Equal keys keep their order of
            // insertion, which gives ForEachListedName the list order.
            if (text.length() == 1)
                m_unicodeGlyphNames.emplace(text.charAt(0), name);
            m_glyphNameUnicodes[name] = text;
        }
    }
    VYT_CATCH
}

icu::UnicodeString GlyphList::NameToUnicode(const std::string& glyphName) const {
    VYT_TRY {
        icu::UnicodeString text;
        std::string name = trim(glyphName);
        size_t dot = name.find('.');
        if (dot != std::string::npos)
            name.erase(dot);
        if (name.empty())
            return text;
        size_t start = 0;
        while (true) {
            // After the suffix is cut, "f_i.alt" gives the components "f" and "i".
            size_t underscore = name.find('_', start);
            size_t end = underscore == std::string::npos ? name.size() : underscore;
            appendComponent(name.substr(start, end - start), text);
            if (underscore == std::string::npos)
                break;
            start = underscore + 1;
        }
        return text;
    }
    VYT_CATCH
}

// The list comes first, so a listed name that begins with "u" is not read as digits. A component
// that fits no form adds nothing.
void GlyphList::appendComponent(const std::string& component, icu::UnicodeString& text) const {
    auto listed = m_glyphNameUnicodes.find(component);
    if (listed != m_glyphNameUnicodes.end()) {
        text.append(listed->second);
        return;
    }
    // Tested before "u", which "uni0041" would match too.
    if (component.size() >= 4 && startsWithLowered(component, "uni")) {
        text.append(utf16FromHex(component.substr(3)));
        return;
    }
    if (component.size() >= 2 && startsWithLowered(component, "u")) {
        // Five or six digits name one code point, which may lie above U+FFFF.
        size_t digits = component.size() - 1;
        if ((digits == 5 || digits == 6) && allHexDigits(component, 1)) {
            UChar32 codePoint = static_cast<UChar32>(std::stoul(component.substr(1), nullptr, 16));
            // Surrogates and values above U+10FFFF add nothing; "u1F600" adds one code point,
            // stored as two units.
            if (codePoint <= 0x10FFFF && !(codePoint >= 0xD800 && codePoint <= 0xDFFF))
                text.append(codePoint);
            return;
        }
        text.append(utf16FromHex(component.substr(1)));
    }
}

void GlyphList::NamesOf(char16_t ch, std::vector<std::string>& names) const {
    names.clear();
    ForEachListedName(ch, [&names](const std::string& name) { names.push_back(name); });
    // For an unlisted "A" this gives "uni0041", which NameToUnicode can read back.
    if (names.empty()) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "uni%04X", static_cast<unsigned>(ch));
        names.emplace_back(buffer);
    }
}

} // namespace ZRN
