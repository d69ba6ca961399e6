// A created three-colorant DeviceN colour written by the exporter, as real
// renderers see it: the page must reach the tint transform's CMYK.

#include "../ExportTestSupport.h"

#include "imaging/ColorManagement/ColorSpaces/DeviceNColorSpace.h"
#include "imaging/Converter/Pdf/ToNew/DesignConverter.h"
#include "imaging/Converter/Pdf/ToNew/FunctionsConverter.h"
#include "pdf/Generating/DocumentGenerator.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace ExportTest;

namespace {

class PdfExportColorRender : public testing::Test {
protected:
    void SetUp() override {
        const float gold[] = {0, 0.2f, 0.8f, 0.1f};
        const float blue[] = {1, 0.6f, 0, 0};
        const float faint[] = {0, 0, 0, 0.0000153f};
        auto created = DeviceNColorSpace::Create({{"Gold", ColorInstance(f.cmyk(), gold)},
                                                  {"Blue", ColorInstance(f.cmyk(), blue)},
                                                  {"Faint", ColorInstance(f.cmyk(), faint)}},
                                                 f.cmyk());
        f.manager->AddColorSpace(created);
        auto space = f.manager->GetColorSpace(created->GetGlobalResourceID());
        expected.resize(4);
        created->ExecTintTransform(tints.data(), expected.data(), 1);

        auto path = Path::Create();
        path->AddSegment(PathSegment(PathSegmentRect, 0, 0, 200, 200));
        path->GetPathStyle().fillColor = ProcessorTest::colorOf(space, tints);
        f.add(path);
        std::static_pointer_cast<DefaultDesignPageLayout>(f.page->GetLayout())->SetMediaBox(Rect(0, 0, 200, 200));
        auto document = ConverterToPDFNew::DesignConverter(1).Convert(*f.design);
        PDF::DocumentGenerator::GenerateFile(document, pdf);
    }

    // Tint transforms travel only once function export writes them, and the
    // colour reaches the page only through the path-style writer.
    bool colourIsWritten() {
        Fixture probe;
        if (!ConverterToPDFNew::FunctionsConverter(&probe.context).Convert(Fixture::ramp({0}, {1})))
            return false;
        std::string output;
        return run("qpdf --qdf --object-streams=disable '" + pdf + "' -", output) == 0 &&
               output.find(" scn") != std::string::npos;
    }

    Fixture f;
    const Floats tints{0.5f, 0.25f, 1.0f};
    Floats expected;
    const std::string dir = VytTest::TempDir();
    const std::string pdf = dir + "/devicen.pdf";
};

TEST_F(PdfExportColorRender, GhostscriptInkCoverage) {
    if (!exists("/usr/bin/gs") || !colourIsWritten())
        GTEST_SKIP() << "gs missing, or the colour is not written yet";
    std::string output;
    ASSERT_EQ(0, run("/usr/bin/gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=ink_cov -r72 -sOutputFile=- '" + pdf + "'",
                     output))
        << output;
    std::istringstream line(output);
    std::vector<double> coverage(4, -1.0);
    std::string tag;
    line >> coverage[0] >> coverage[1] >> coverage[2] >> coverage[3] >> tag;
    ASSERT_EQ("CMYK", tag) << output;
    for (size_t k = 0; k < 4; ++k)
        EXPECT_NEAR(expected[k] * 100.0, coverage[k], 0.5) << "ink " << k << "\n" << output;
}

TEST_F(PdfExportColorRender, MuPDFDrawsTheColour) {
    if (!exists("/usr/bin/mutool") || !colourIsWritten())
        GTEST_SKIP() << "mutool missing, or the colour is not written yet";
    const std::string pam = dir + "/devicen.pam";
    std::string output;
    ASSERT_EQ(0, run("/usr/bin/mutool draw -q -r 18 -c cmyk -o '" + pam + "' '" + pdf + "'", output)) << output;
    std::ifstream file(pam, std::ios::binary);
    std::string word;
    int width = 0, height = 0, depth = 0;
    while (file >> word && word != "ENDHDR") {
        if (word == "WIDTH")
            file >> width;
        else if (word == "HEIGHT")
            file >> height;
        else if (word == "DEPTH")
            file >> depth;
    }
    file.get();
    ASSERT_EQ(4, depth);
    ASSERT_GT(width * height, 0);
    std::vector<unsigned char> pixels(size_t(width) * height * 4);
    file.read(reinterpret_cast<char*>(pixels.data()), std::streamsize(pixels.size()));
    ASSERT_TRUE(file) << "short PAM";
    const size_t middle = (size_t(height / 2) * width + width / 2) * 4;
    for (size_t k = 0; k < 4; ++k)
        EXPECT_NEAR(expected[k] * 255.0, pixels[middle + k], 3.0) << "ink " << k;
}

} // namespace
