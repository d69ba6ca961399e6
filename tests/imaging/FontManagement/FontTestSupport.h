#pragma once

// Fonts for tests: Debian's installed font files found by path, the glyph list
// the build writes, and small concrete font classes over the abstract kinds.

#include "TestSupport.h"
#include "common/FakeSystemService.h"
#include "imaging/FontManagement/Font.h"
#include "imaging/FontManagement/GlyphList.h"
#include "imaging/FontManagement/PDFCompositeFont.h"
#include "imaging/FontManagement/PDFSimpleFont.h"
#include "imaging/FontManagement/SystemFont.h"
#include "pdf/BaseTypes/Dictionary.h"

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

// How a stub reaches its base: PDF fonts need a font dictionary.
template <class Base>
class StubFontBase : public Base {};

template <>
class StubFontBase<ZRN::PDFSimpleFont> : public ZRN::PDFSimpleFont {
public:
    StubFontBase() : ZRN::PDFSimpleFont(PDF::Dictionary::Create()) {}
};

template <>
class StubFontBase<ZRN::PDFCompositeFont> : public ZRN::PDFCompositeFont {
public:
    StubFontBase() : ZRN::PDFCompositeFont(PDF::Dictionary::Create()) {}
};

// Every abstract operation of a font answered plainly: for tests of what the
// base classes do themselves.
template <class Base>
class StubFont : public StubFontBase<Base> {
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
    // Reading a font logs and its identifier reads the files through the
    // system service, so both are set up first.
    static std::shared_ptr<FileFont> Open(const std::vector<std::string>& files) {
        EnsureLog();
        if (!CommonUtils::SystemService::GetProvider())
            FakeSystemService::Install();
        return std::make_shared<FileFont>(files);
    }
    std::shared_ptr<ZRN::BaseObject> Clone(bool) const override { return Open(this->GetFontFiles()); }
    void Encode(const icu::UnicodeString&, std::vector<uint8_t>& bytes) override { bytes.clear(); }
    icu::UnicodeString Decode(const std::vector<uint8_t>&) override { return icu::UnicodeString(); }
};

using TestSystemFont = FileFont<ZRN::SystemFont>;

} // namespace VytTest

namespace VytTest {

// What a command prints on its standard output; the commands are fixed texts
// of the tests, run on files the tests name.
inline std::string CommandOutput(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t read;
        while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, read);
        pclose(pipe);
    }
    return output;
}

// fontTools (Debian's, by the interpreter's full path) is present.
inline bool HaveFontTools() {
    static const bool present =
        CommandOutput("/usr/bin/python3 -c 'import fontTools; print(1)' 2>/dev/null").find('1') != std::string::npos;
    return present;
}

// A copy of a TrueType font saved with post table format 3, that is without
// glyph names; made once per process. Empty when fontTools is missing.
inline std::string FontWithoutGlyphNames(const std::string& source) {
    if (source.empty() || !HaveFontTools())
        return std::string();
    std::string target = TempDir() + "/post3.ttf";
    CommandOutput("/usr/bin/python3 -c 'import sys; from fontTools.ttLib import TTFont; f = TTFont(sys.argv[1]); "
                  "f[\"post\"].formatType = 3.0; f.save(sys.argv[2])' '" +
                  source + "' '" + target + "' 2>&1");
    return access(target.c_str(), R_OK) == 0 ? target : std::string();
}

} // namespace VytTest

#define VYT_FONT_OR_SKIP(variable, relative)                                                       \
    const std::string variable = VytTest::InstalledFont(relative);                                 \
    if (variable.empty())                                                                          \
    GTEST_SKIP() << "font not installed: /usr/share/fonts/" << (relative)
