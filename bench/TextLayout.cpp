// text-layout FONT TEXT [--size S] [--width W] [--height H]
//
// Lays out each blank-line-separated paragraph of a UTF-8 text file (line ends
// read as spaces) as a frame of one range, every line broken to the width
// (WB), and justifies it; prints per paragraph and in total the words, the
// lines made and the milliseconds justification took.
#include "common/Log/Log.h"
#include "imaging/FontManagement/SystemFont.h"
#include "imaging/Objects/Text/JustificationProcessor.h"
#include "imaging/Objects/Text/TextDiv.h"
#include "imaging/Objects/Text/TextLine.h"
#include "imaging/Objects/Text/TextParagraph.h"
#include "imaging/Objects/Text/TextRange.h"

#include <unicode/unistr.h>

#include <boost/filesystem.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The least a concrete font needs for measuring text. Layout produces no encoded output here, so
// Encode and Decode just give back empty results, and Clone ignores its flag and builds a new font
// from the same files.
class LayoutFont : public ZRN::SystemFont {
public:
    explicit LayoutFont(const std::vector<std::string>& files) : SystemFont(files) {}
    std::shared_ptr<ZRN::BaseObject> Clone(bool) const override { return std::make_shared<LayoutFont>(GetFontFiles()); }
    void Encode(const icu::UnicodeString&, std::vector<uint8_t>& bytes) override { bytes.clear(); }
    icu::UnicodeString Decode(const std::vector<uint8_t>&) override { return icu::UnicodeString(); }
};

struct Options {
    std::string font;
    std::string text;
    float size = 10;
    float width = 300;
    float height = 0;
};

int fail(const std::string& message) {
    std::printf("error: %s\n", message.c_str());
    return 1;
}

// Accepts only text that is a number to its last character: "12pt" stops at the p, an empty string
// leaves end at the start, and "1e999" becomes infinite, so all three fail. On failure value keeps
// what it held.
bool parseNumber(const char* text, float& value) {
    char* end = nullptr;
    double parsed = std::strtod(text, &end);
    if (end == text || *end != '\0' || !std::isfinite(parsed))
        return false;
    value = static_cast<float>(parsed);
    return true;
}

// An empty line counts as blank too, since the search finds nothing. With \r in the set, the empty
// lines of a CRLF file still separate paragraphs.
bool blank(const std::string& line) {
    return line.find_first_not_of(" \t\r\f\v") == std::string::npos;
}

// The paragraphs, each with its line ends turned into spaces.
std::vector<std::string> readParagraphs(std::istream& stream) {
    std::vector<std::string> paragraphs;
    std::string line, current;
    // True while current holds a paragraph not yet stored, so leading blank lines or several in a
    // row add no empty paragraphs.
    bool open = false;
    while (std::getline(stream, line)) {
        if (blank(line)) {
            if (open)
                paragraphs.push_back(current);
            current.clear();
            open = false;
            continue;
        }
        // getline removes only the \n, so a CRLF line would otherwise carry its \r into the
        // laid-out text.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The space goes before each line after the first: "one" and "two" become "one two", with
        // nothing trailing.
        if (open)
            current += ' ';
        current += line;
        open = true;
    }
    // The last paragraph may end with the file rather than a blank line.
    if (open)
        paragraphs.push_back(current);
    return paragraphs;
}

size_t countWords(const std::string& text) {
    std::istringstream stream(text);
    size_t words = 0;
    std::string word;
    while (stream >> word)
        ++words;
    return words;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        // Points at the option's own field, so one branch parses all three. A null target means
        // the argument isn't one of them.
        float* target = argument == "--size" ? &options.size
                        : argument == "--width" ? &options.width
                        : argument == "--height" ? &options.height
                                                 : nullptr;
        if (target) {
            if (i + 1 >= argc || !parseNumber(argv[i + 1], *target))
                return fail("bad value for " + argument);
            // Steps over the value, which would otherwise be taken as an option or a file in the
            // next round. A value may therefore begin with a minus sign.
            ++i;
        } else if (argument.size() > 1 && argument[0] == '-') {
            // A lone "-" is too short to count as an option and falls through to the file names.
            return fail("unknown option " + argument);
        } else {
            positional.push_back(argument);
        }
    }
    if (positional.size() != 2)
        return fail("usage: text-layout FONT TEXT [--size S] [--width W] [--height H]");
    options.font = positional[0];
    options.text = positional[1];
    if (!(options.size > 0))
        return fail("the size must be above 0");
    if (access(options.font.c_str(), R_OK) != 0)
        return fail("can't read font " + options.font);
    std::ifstream stream(options.text);
    if (!stream)
        return fail("can't read text " + options.text);

    try {
        CommonUtils::Log::Init(boost::filesystem::temp_directory_path().string(), "text-layout.log");
        // One font serves every paragraph, so widths measured for an early paragraph are there for
        // later ones, and the first paragraphs bear more of that cost.
        auto font = std::make_shared<LayoutFont>(std::vector<std::string>{options.font});
        std::vector<std::string> paragraphs = readParagraphs(stream);
        size_t totalWords = 0, totalLines = 0;
        double totalMs = 0;
        for (size_t n = 0; n < paragraphs.size(); ++n) {
            // The tree is built from the inside out: range in line, line in paragraph, paragraph
            // in frame. The whole text starts as a single line, and ProcessDiv does the breaking.
            auto range = ZRN::TextRange::Create();
            range->SetText(icu::UnicodeString::fromUTF8(paragraphs[n]));
            range->GetStyleParameters().font = font;
            range->GetStyleParameters().fontSize = options.size;
            auto line = ZRN::TextLine::Create();
            line->AddChild(range);
            auto paragraph = ZRN::TextParagraph::Create();
            paragraph->AddChild(line);
            auto frame = ZRN::TextDiv::Create();
            frame->AddChild(paragraph);
            frame->SetWrapAll(true);
            frame->SetJustifyWidth(options.width);
            frame->SetJustifyHeight(options.height);

            // The clock starts once the tree stands, so the UTF-8 conversion and object creation
            // stay out of the figure.
            auto start = std::chrono::steady_clock::now();
            ZRN::JustificationProcessor().ProcessDiv(*frame);
            double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

            size_t words = countWords(paragraphs[n]);
            // Valid only after ProcessDiv, which changes the frame in place; before it there is
            // just the one line added above.
            size_t lines = static_cast<size_t>(frame->GetTotalLineCount());
            std::printf("paragraph %zu words %zu lines %zu ms %.3f\n", n + 1, words, lines, ms);
            totalWords += words;
            totalLines += lines;
            totalMs += ms;
        }
        std::printf("total words %zu lines %zu ms %.3f\n", totalWords, totalLines, totalMs);
    } catch (const std::exception& error) {
        // If a paragraph throws, the lines of those already done stay on stdout, followed by the
        // error and no total.
        std::fflush(stdout);
        return fail(error.what());
    }
    return 0;
}
