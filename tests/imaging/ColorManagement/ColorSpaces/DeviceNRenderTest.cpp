// A created DeviceN program as real renderers see it: a one-page PDF filled
// with one DeviceN colour whose tint transform is the program as a type 4
// function stream, written by the project's PDF writer, rendered by
// Ghostscript, MuPDF and poppler. Each renderer must reach the colour our own
// calculator gives.

#include "imaging/ColorManagement/ColorSpaces/DeviceNColorSpace.h"

#include "imaging/ColorManagement/ColorSpaces/DeviceColorSpace.h"
#include "imaging/Objects/Functions/PostScriptFunction.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/Real.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/Content.h"
#include "pdf/Document/CrossReferenceTable.h"
#include "pdf/Document/Document.h"
#include "pdf/Document/Page.h"
#include "pdf/Generating/DocumentGenerator.h"

#include "CmykRenderChecks.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

using ZRN::ColorInstance;
using ZRN::DeviceColorSpace;
using ZRN::DeviceNColorSpace;

namespace {

// Asks just whether the path exists, so that a missing renderer skips its test instead of failing
// it.
bool installed(const char* program) {
    struct stat info;
    return stat(program, &info) == 0;
}

inline constexpr auto& run = VytTest::RunCommand;

// Wraps floats as PDF reals for the function's Domain and Range entries.
std::shared_ptr<PDF::Array> reals(const std::vector<float>& values) {
    auto array = PDF::Array::Create();
    for (float value : values)
        array->Add(PDF::Real::Create(value));
    return array;
}

// Writes a fresh PDF for each test. The expected colour comes from running the transform directly,
// so the renderers are compared with this library's own result and not with fixed numbers.
class DeviceNRenderTest : public testing::Test {
protected:
    void SetUp() override {
        auto cmyk = DeviceColorSpace::Create(DeviceColorSpace::Kind::CMYK);
        const float gold[] = {0, 0.2f, 0.8f, 0.1f};
        const float blue[] = {1, 0.6f, 0, 0};
        // A very small K factor, included so that the renderers have to parse a program with such
        // a number in it.
        const float faint[] = {0, 0, 0, 0.0000153f};
        space = DeviceNColorSpace::Create({{"Gold", ColorInstance(cmyk, gold)},
                                           {"Blue", ColorInstance(cmyk, blue)},
                                           {"Faint", ColorInstance(cmyk, faint)}},
                                          cmyk);
        // The transform writes through a bare pointer, so room for the four CMYK values must exist
        // first.
        expected.resize(4);
        // For tints 0.5, 0.25 and 1 this gives cyan 0.25, magenta 0.1 + 0.15 = 0.25, yellow 0.4
        // and K 0.05 plus the small share of Faint.
        space->ExecTintTransform(tints.data(), expected.data(), 1);
        writePdf();
    }

    // 200 x 200 points filled with the colour at `tints`.
    void writePdf() {
        auto document = PDF::Document::Create();
        document->Initialize();
        auto table = document->GetCrossReferenceTable();

        // An unchecked cast, which relies on Create having made the transform a
        // PostScriptFunction.
        auto function = std::static_pointer_cast<ZRN::PostScriptFunction>(space->GetTintTransform());
        auto program = PDF::Stream::Create();
        program->SetDataSource(function->GetProgram());
        // A type 4 function is a stream whose dictionary must give both Domain and Range; readers
        // take the number of inputs and outputs from them.
        program->Set("FunctionType", PDF::Integer::Create(4));
        program->Set("Domain", reals(function->GetDomain()));
        program->Set("Range", reals(function->GetRange()));
        // PDF streams must be indirect objects, so the colour space array below holds a reference
        // to the program.
        auto programReference = table->AddObject(program);

        auto names = PDF::Array::Create();
        for (const std::string& name : space->GetColorantNames())
            names->Add(PDF::Name::Create(name));
        // The order is fixed by PDF: family name, colorant names, alternate space, tint transform.
        // The names must stand in the order of the tints given to scn.
        auto deviceN = PDF::Array::Create();
        deviceN->Add(PDF::Name::Create("DeviceN"));
        deviceN->Add(names);
        deviceN->Add(PDF::Name::Create("DeviceCMYK"));
        deviceN->Add(programReference);

        auto page = PDF::Page::Create(document.get());
        page->InitializeDictionary();
        auto box = PDF::Array::Create();
        for (int value : {0, 0, 200, 200})
            box->Add(PDF::Integer::Create(value));
        page->SetMediaBox(box);
        // The name CS0 has to match the operand of cs in the page content.
        page->AddResource("CS0", "ColorSpace", table->AddObject(deviceN));
        auto content = PDF::Content::Create(document.get());
        // The space must be selected before scn, because scn reads its operands in the current
        // space and cs resets the colour.
        content->AddOperation("cs", PDF::Name::Create("CS0"));
        std::vector<std::shared_ptr<PDF::Object>> operands;
        for (float tint : tints)
            operands.push_back(PDF::Real::Create(tint));
        content->AddOperation("scn", operands);
        std::vector<std::shared_ptr<PDF::Object>> rectangle;
        for (int value : {0, 0, 200, 200})
            rectangle.push_back(PDF::Integer::Create(value));
        content->AddOperation("re", rectangle);
        content->AddOperation("f");
        page->SetContents(content->GenerateStream(false));
        document->AddPage(page);
        // Comes after the last object was added, so that the trailer can count them all.
        document->UpdateTrailerSize();

        // The stream closes when the method returns, so the file is complete on disk before a
        // renderer opens it.
        std::ofstream file(pdf, std::ios::binary);
        PDF::DocumentGenerator(file).Generate(document);
    }

    // One tint per colorant, in the order Gold, Blue, Faint.
    const std::vector<float> tints{0.5f, 0.25f, 1.0f};
    std::shared_ptr<DeviceNColorSpace> space;
    std::vector<float> expected;
    // Must be declared before pdf, whose initializer uses it; members are initialized in
    // declaration order.
    const std::string dir = VytTest::TempDir();
    const std::string pdf = dir + "/devicen.pdf";
};

} // namespace

TEST_F(DeviceNRenderTest, GhostscriptInkCoverage) {
    if (!installed("/usr/bin/gs"))
        GTEST_SKIP() << "gs is not installed";
    RenderCheck::ExpectGhostscriptInkCoverage(pdf, expected);
}

TEST_F(DeviceNRenderTest, MuPDFDrawsTheColour) {
    if (!installed("/usr/bin/mutool"))
        GTEST_SKIP() << "mutool is not installed";
    // MuPDF's picture goes to a file of its own beside the PDF, and its middle pixel is compared.
    RenderCheck::ExpectMuPDFMiddlePixel(pdf, dir + "/devicen.pam", expected);
}

TEST_F(DeviceNRenderTest, PopplerRendersWithoutErrors) {
    if (!installed("/usr/bin/pdftoppm"))
        GTEST_SKIP() << "pdftoppm is not installed";
    std::string output;
    // At 18 dots per inch the 200-point page is just 50 pixels wide. No colour is compared here:
    // the exit status must be 0 and the captured output empty, so even a warning in it fails the
    // test.
    EXPECT_EQ(0, run("/usr/bin/pdftoppm -r 18 '" + pdf + "' '" + dir + "/devicen'", output));
    EXPECT_EQ("", output);
}
