#pragma once

// Fonts for tests: Debian's installed font files found by path, the glyph list
// the build writes, and small concrete font classes over the abstract kinds.

#include "TestSupport.h"
#include "imaging/FontManagement/Font.h"
#include "imaging/FontManagement/GlyphList.h"
#include "imaging/FontManagement/SystemFont.h"

#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace VytTest {

// A file under /usr/share/fonts, or empty when its package is not installed.
inline std::string InstalledFont(const std::string& relative) {
    std::string path = "/usr/share/fonts/" + relative;
    return access(path.c_str(), R_OK) == 0 ? path : std::string();
}

// The glyph list written into the build tree; empty when it was not built.
inline std::string GlyphListFile() {
    std::string path = std::string(VYT_BINARY_DIR) + "/resources/cmap/AdobeGlyphList.txt";
    return access(path.c_str(), R_OK) == 0 ? path : std::string();
}

// Reads the build's glyph list into the process-wide list once per process.
inline bool EnsureProcessGlyphList() {
    static const bool loaded = [] {
        std::string path = GlyphListFile();
        if (path.empty())
            return false;
        std::ifstream stream(path);
        ZRN::GlyphList::Load(stream);
        return true;
    }();
    return loaded;
}

// Every abstract operation of a font answered plainly: for tests of what the
// base classes do themselves.
template <class Base>
class StubFont : public Base {
public:
    std::shared_ptr<ZRN::BaseObject> Clone(bool share) const override {
        auto copy = std::make_shared<StubFont>();
        copy->copyContentFrom(this, share);
        return copy;
    }
    float GetAscent() override { return 0; }
    float GetDescent() override { return 0; }
    float GetLineHeight() override { return 0; }
    float GetLineGap() override { return 0; }
    float GetExternalLeading() override { return 0; }
    float GetItalicAngle() override { return 0; }
    float GetUnderlinePosition() override { return 0; }
    float GetUnderlineThickness() override { return 0; }
    float GetCharWidth(char16_t) override { return 0; }
    float GetCharVerticalAdvance(char16_t) override { return 0; }
    void GetCharAscentDescent(char16_t, float&, float&) override {}
    ZRN::Rect GetFontBBox() override { return ZRN::Rect(1, 2, 3, 4); }
    float GetPairKerning(char16_t, char16_t) override { return 0; }
    void GetGlyphOutline(char16_t, ZRN::IPathAccumulator&) override {}
    int32_t GetGlyphIndex(char16_t) override { return 0; }
    void Encode(const icu::UnicodeString&, std::vector<uint8_t>& bytes) override { bytes.clear(); }
    icu::UnicodeString Decode(const std::vector<uint8_t>&) override { return icu::UnicodeString(); }

    // The protected fields, for tests that set up a kind or flags.
    void SetKind(int32_t type, int32_t subtype, bool cidKeyed) {
        this->m_type = type;
        this->m_subtype = subtype;
        this->m_cidKeyed = cidKeyed;
    }
    void SetName(const std::string& name) { this->m_name = name; }
};

// A system font of one of the file-based kinds with the kind's own text
// coding left out: system fonts are tested through it.
template <class Base>
class FileFont : public Base {
public:
    explicit FileFont(const std::vector<std::string>& files) : Base(files) {}
    // Reading a font logs, so the log is set up first.
    static std::shared_ptr<FileFont> Open(const std::vector<std::string>& files) {
        EnsureLog();
        return std::make_shared<FileFont>(files);
    }
    std::shared_ptr<ZRN::BaseObject> Clone(bool) const override { return Open(this->GetFontFiles()); }
    void Encode(const icu::UnicodeString&, std::vector<uint8_t>& bytes) override { bytes.clear(); }
    icu::UnicodeString Decode(const std::vector<uint8_t>&) override { return icu::UnicodeString(); }
};

using TestSystemFont = FileFont<ZRN::SystemFont>;

} // namespace VytTest
