#pragma once

// Image files written at test time for the image loader and the placeholder
// tests, and a design with managers to load them into.

#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/Design/Design.h"
#include "imaging/FontManagement/FontManager.h"
#include "tests/TestSupport.h"
#include "tests/common/FakeSystemService.h"
#include "tests/imaging/Converter/Pdf/From/ImportTestSupport.h"
#include "tests/imaging/Processor/DocumentFileTestSupport.h"

#include <memory>
#include <string>

namespace ImageFileTest {

// A design whose managers are children of the run's.
inline std::shared_ptr<ZRN::Design> NewDesign() {
    VytTest::EnsureLog();
    std::shared_ptr<ZRN::Design> design = ZRN::Design::Create();
    design->SetColorManager(ZRN::ColorManager::Create(DocumentFileTest::managers().colors));
    design->SetFontManager(ZRN::FontManager::Create(DocumentFileTest::managers().fonts));
    return design;
}

// An 8-bit grey PNG of the size, at the resolution (0: none stored), its top
// half black and the rest light grey (not two-tone, which the reader takes as
// a stencil mask), in a folder of its own under the name given.
inline std::string Raster(const std::string& name, int width, int height, int dpi) {
    const std::string path = VytTest::TempDir() + "/" + name;
    std::string command = "convert -size " + std::to_string(width) + "x" + std::to_string(height / 2) +
                          " xc:black -size " + std::to_string(width) + "x" + std::to_string(height - height / 2) +
                          " xc:gray80 -append -colorspace Gray -depth 8 -define png:bit-depth=8 "
                          "-define png:color-type=0 ";
    if (dpi > 0)
        command += "-units PixelsPerInch -density " + std::to_string(dpi) + " ";
    else
        command += "-units Undefined -density 0 -strip ";
    std::string output;
    if (VytTest::RunCommand(command + "PNG:'" + path + "'", output) != 0)
        ADD_FAILURE() << output;
    return path;
}

// A one-page PDF of the MediaBox given, in a folder of its own under the
// name given; the page paints a box in its upper half.
inline std::string Pdf(const std::string& name, const std::string& mediaBox, const std::string& content) {
    ImportTest::PageEntry page;
    page.entries = "/MediaBox [" + mediaBox + "]";
    page.content = content;
    const std::string path = VytTest::TempDir() + "/" + name;
    DocumentFileTest::writeFile(path, ImportTest::SmallPdf({page}));
    return path;
}

} // namespace ImageFileTest
