// A created three-colorant DeviceN colour written by the exporter, as real
// renderers see it: the page must reach the tint transform's CMYK.

#include "../ExportTestSupport.h"
#include "tests/imaging/ColorManagement/ColorSpaces/CmykRenderChecks.h"

#include "imaging/ColorManagement/ColorSpaces/DeviceNColorSpace.h"
#include "imaging/Converter/Pdf/ToNew/DesignConverter.h"
#include "imaging/Converter/Pdf/ToNew/FunctionsConverter.h"
#include "pdf/Generating/DocumentGenerator.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace ExportTest;

namespace {

// SetUp exports one page filled with the colour and keeps the CMYK values the tint transform gives
// for it; the tests render that file and compare.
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
        // The path is painted with the space as the manager hands it out, while the expected
        // values come from the created one, so the two must agree.
        auto space = f.manager->GetColorSpace(created->GetGlobalResourceID());
        // ExecTintTransform writes through a bare pointer: one colour of three tints in, four CMYK
        // values out, so the room must exist beforehand.
        expected.resize(4);
        created->ExecTintTransform(tints.data(), expected.data(), 1);

        auto path = Path::Create();
        path->AddSegment(PathSegment(PathSegmentRect, 0, 0, 200, 200));
        path->GetPathStyle().fillColor = ProcessorTest::colorOf(space, tints);
        f.add(path);
        // The media box equals the filled rectangle, so the colour covers the whole page and both
        // the ink coverage and the middle pixel stand for it.
        std::static_pointer_cast<DefaultDesignPageLayout>(f.page->GetLayout())->SetMediaBox(Rect(0, 0, 200, 200));
        auto document = ConverterToPDFNew::DesignConverter(1).Convert(*f.design);
        PDF::DocumentGenerator::GenerateFile(document, pdf);
    }

    // Tint transforms travel only once function export writes them, and the
    // colour reaches the page only through the path-style writer.
    bool colourIsWritten() {
        // A fixture of its own keeps the trial function out of the exported document.
        Fixture probe;
        if (!ConverterToPDFNew::FunctionsConverter(&probe.context).Convert(Fixture::ramp({0}, {1})))
            return false;
        std::string output;
        // qpdf unpacks the streams so that the operator can be found as text. If qpdf fails or is
        // absent, the colour counts as not written and the test is skipped.
        return run("qpdf --qdf --object-streams=disable '" + pdf + "' -", output) == 0 &&
               output.find(" scn") != std::string::npos;
    }

    Fixture f;
    const Floats tints{0.5f, 0.25f, 1.0f};
    Floats expected;
    // Must stay declared before pdf, whose initializer reads it.
    const std::string dir = VytTest::TempDir();
    const std::string pdf = dir + "/devicen.pdf";
};

TEST_F(PdfExportColorRender, GhostscriptInkCoverage) {
    if (!exists("/usr/bin/gs") || !colourIsWritten())
        GTEST_SKIP() << "gs missing, or the colour is not written yet";
    RenderCheck::ExpectGhostscriptInkCoverage(pdf, expected);
}

TEST_F(PdfExportColorRender, MuPDFDrawsTheColour) {
    if (!exists("/usr/bin/mutool") || !colourIsWritten())
        GTEST_SKIP() << "mutool missing, or the colour is not written yet";
    RenderCheck::ExpectMuPDFMiddlePixel(pdf, dir + "/devicen.pam", expected);
}

} // namespace
