// A paragraph of the license text broken by justification with Debian's
// fonts, each line checked against HarfBuzz's shaping tool.
#include "../../FontManagement/FontTestSupport.h"

#include "imaging/Objects/Text/JustificationProcessor.h"
#include "imaging/Objects/Text/TextDiv.h"
#include "imaging/Objects/Text/TextLine.h"
#include "imaging/Objects/Text/TextParagraph.h"
#include "imaging/Objects/Text/TextRange.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>

using namespace ZRN;

namespace {

const char* const HbShape = "/usr/bin/hb-shape";
const char* const License = "/usr/share/common-licenses/GPL-3";
// In points, the unit of shapedWidth's results, so the two compare directly.
const float Width = 300;

// The kerned width hb-shape gives words at 10 points, with the kerning into
// a space after them: what a break at that space leaves on the line.
float shapedWidth(const std::string& font, const std::string& words) {
    std::string quoted;
    // The words go inside single quotes on a shell command line, so an apostrophe has to close the
    // quotes, add an escaped one and open them again; otherwise a word such as "don't" would end
    // the argument early.
    for (char c : words + " ")
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    // At size 10000 the integer positions are thousandths of a point at 10.
    std::string output = VytTest::CommandOutput(std::string(HbShape) +
                                                " --font-size=10000 --no-glyph-names --no-clusters "
                                                "--features=-liga '" +
                                                font + "' '" + quoted + "' 2>/dev/null");
    std::vector<float> advances;
    // The tool prints a glyph's advance after a plus sign, so +6670 gives 6.67 points. Kerning can
    // make the number negative, hence the optional minus.
    static const std::regex glyph("\\+(-?[0-9]+)");
    for (std::sregex_iterator it(output.begin(), output.end(), glyph), end; it != end; ++it)
        advances.push_back(std::stof((*it)[1].str()) / 1000.0f);
    float width = 0;
    // The last advance is that of the added space and is left out; the kerning into it is already
    // in the advance of the glyph before. Comparing i + 1 keeps empty output at width 0, where
    // size() - 1 would wrap round.
    for (size_t i = 0; i + 1 < advances.size(); ++i)
        width += advances[i];
    return width;
}

// The first paragraph of the license with more than 80 words, its line ends
// as spaces.
std::string longParagraph() {
    // If the file cannot be opened, the first getline fails, the result is empty and the tests
    // skip.
    std::ifstream stream(License);
    std::string line, paragraph;
    auto words = [](const std::string& text) {
        std::istringstream in(text);
        std::string word;
        size_t n = 0;
        while (in >> word)
            ++n;
        return n;
    };
    while (std::getline(stream, line)) {
        // A blank line closes a paragraph: one of 80 words or fewer is dropped and collecting
        // starts again.
        if (line.find_first_not_of(" \t") == std::string::npos) {
            if (words(paragraph) > 80)
                return paragraph;
            paragraph.clear();
            continue;
        }
        // Indentation is cut so that it does not add to the single space put at the join.
        line.erase(0, line.find_first_not_of(" \t"));
        paragraph += paragraph.empty() ? line : " " + line;
    }
    return std::string();
}

// toUTF8String appends, so the string grows over the line's ranges; children that are not ranges
// add nothing.
std::string utf8(const TextLine& line) {
    std::string text;
    for (const auto& child : line.GetChildren()) {
        if (auto* range = dynamic_cast<TextRange*>(child.get()))
            range->GetUnicodeText().toUTF8String(text);
    }
    return text;
}

} // namespace

// Checks the breaking from both sides: a line has to fit, and a line before the last has to
// overflow once the next line's first word is added. Joining the lines must give the source text
// again, so no word is lost or doubled.
TEST(JustificationRealFont, LinesAreTheLongestRunsOfWordsThatFit) {
    if (access(HbShape, X_OK) != 0)
        GTEST_SKIP() << "hb-shape (libharfbuzz-bin) is not installed";
    const std::string text = longParagraph();
    if (text.empty())
        GTEST_SKIP() << "missing: " << License;
    // Counts the fonts found: one is enough to run, and only with neither is the test reported as
    // skipped.
    int tested = 0;
    for (const char* relative :
         {"opentype/urw-base35/NimbusSans-Regular.otf", "truetype/liberation2/LiberationSans-Regular.ttf"}) {
        std::string path = VytTest::InstalledFont(relative);
        if (path.empty())
            continue;
        ++tested;
        auto range = TextRange::Create();
        range->SetText(icu::UnicodeString::fromUTF8(text));
        range->GetStyleParameters().font = VytTest::TestSystemFont::Open({path});
        range->GetStyleParameters().fontSize = 10;
        auto line = TextLine::Create();
        line->AddChild(range);
        auto paragraph = TextParagraph::Create();
        paragraph->AddChild(line);
        auto frame = TextDiv::Create();
        frame->AddChild(paragraph);
        frame->SetWrapAll(true);
        frame->SetJustifyWidth(Width);
        JustificationProcessor().ProcessDiv(*frame);

        const auto& lines = frame->GetChildren()[0]->GetChildren();
        ASSERT_GT(lines.size(), 3u) << relative;
        std::string joined;
        for (size_t i = 0; i < lines.size(); ++i) {
            std::string words = utf8(*lines[i]);
            // A break swallows the space it falls on, so one is put back between lines.
            joined += i ? " " + words : words;
            const bool last = i + 1 == lines.size();
            // shapedWidth adds a space after the last line too, though no break follows there;
            // that line may exceed the width by a tenth of a point.
            EXPECT_LE(shapedWidth(path, words), last ? Width + 0.1f : Width) << relative << ": " << words;
            if (last)
                continue;
            std::string next = utf8(*lines[i + 1]);
            // If the next line is a single word, find gives npos and substr keeps it whole.
            next = next.substr(0, next.find(' '));
            EXPECT_GT(shapedWidth(path, words + " " + next), Width) << relative << ": " << words << " + " << next;
        }
        EXPECT_EQ(joined, text) << relative;
    }
    if (tested == 0)
        GTEST_SKIP() << "neither fonts-urw-base35 nor fonts-liberation2 is installed";
}

TEST(JustificationRealFont, TheScaleSearchEndsWithinItsBound) {
    const std::string text = longParagraph();
    std::string path = VytTest::InstalledFont("truetype/liberation2/LiberationSans-Regular.ttf");
    if (text.empty() || path.empty())
        GTEST_SKIP() << "needs " << License << " and fonts-liberation2";
    auto font = VytTest::TestSystemFont::Open({path});
    // Too short for the broken text at its size: each height sends the text
    // into the search, and with Debian 12's font 25 exhausts it.
    int most = 0;
    for (float height : {20.0f, 25.0f, 30.0f, 35.0f, 45.0f}) {
        // Each height gets a new frame, because ProcessDiv replaces the content of the one it is
        // given.
        auto range = TextRange::Create();
        range->SetText(icu::UnicodeString::fromUTF8(text));
        range->GetStyleParameters().font = font;
        range->GetStyleParameters().fontSize = 10;
        auto line = TextLine::Create();
        line->AddChild(range);
        auto paragraph = TextParagraph::Create();
        paragraph->AddChild(line);
        auto frame = TextDiv::Create();
        frame->AddChild(paragraph);
        frame->SetWrapAll(true);
        frame->SetJustifyWidth(Width);
        frame->SetJustifyHeight(height);
        JustificationProcessor processor;
        processor.ProcessDiv(*frame);
        EXPECT_LE(processor.GetMeasuringContextCount(), JustificationProcessor::MaxMeasuringContexts) << height;
        most = std::max(most, processor.GetMeasuringContextCount());
        // Running out of measuring contexts still has to end in a usable layout: the frame takes
        // the height asked for and its other numbers are finite.
        EXPECT_FLOAT_EQ(frame->GetHeight(), height);
        EXPECT_TRUE(std::isfinite(frame->GetWidth()) && std::isfinite(frame->GetFirstBaselinePosition()));
    }
    // At least one height must really have entered the search, or the bound above would hold
    // trivially.
    EXPECT_GT(most, 0);
}
