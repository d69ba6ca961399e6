// JPEG 2000 images re-encoded as JPEG on export: files made at test time by
// opj_compress, wrapped in PDFs by our own writer, imported, written again
// with re-encoding on, and rendered before and after.

#include "ImageExportTestSupport.h"
#include "../From/ImportTestSupport.h"

#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/Converter/Pdf/From/DesignConverter.h"
#include "imaging/FontManagement/FontManager.h"
#include "pdf/Filters/Filter.h"
#include "pdf/Generating/DocumentGenerator.h"

#include "tests/common/FakeSystemService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

using namespace ImageExportTest;
using ZRN::ConverterToPDFNew::DesignConverter;

namespace {

const int width = 64;
const int height = 48;

// Ramps that differ per component, with hard edges in brightness only, as
// photographs have them more than edges in colour.
uint16_t sample(int x, int y, int component, int top) {
    int value = 20 + component * 30 + x + y;
    if ((x / 16 + y / 16) % 2 == 0)
        value += 60;
    return static_cast<uint16_t>(std::min(value, 255) * top / 255);
}

// A PNM (grey or RGB, interleaved) or, for other component counts, a raw
// file of planes, which opj_compress reads as -F describes.
std::string writeSource(const std::string& stem, int components, int bits) {
    const int top = (1 << bits) - 1;
    const bool pnm = components == 1 || components == 3;
    const std::string path = VytTest::TempDir() + "/" + stem + (pnm ? (components == 1 ? ".pgm" : ".ppm") : ".raw");
    std::ofstream file(path, std::ios::binary);
    if (pnm)
        file << (components == 1 ? "P5" : "P6") << "\n" << width << " " << height << "\n" << top << "\n";
    auto put = [&](uint16_t value) {
        if (bits > 8)
            file.put(static_cast<char>(value >> 8));
        file.put(static_cast<char>(value & 0xFF));
    };
    if (pnm) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < components; ++c)
                    put(sample(x, y, c, top));
    } else {
        for (int c = 0; c < components; ++c)
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    put(sample(x, y, c, top));
    }
    return path;
}

std::vector<uint8_t> jpxOf(const std::string& stem, int components, int bits, const std::string& extension) {
    const std::string source = writeSource(stem, components, bits);
    const std::string target = VytTest::TempDir() + "/" + stem + extension;
    std::string command = "opj_compress -i '" + source + "' -o '" + target + "'";
    if (source.size() > 4 && source.substr(source.size() - 4) == ".raw")
        command += " -F " + std::to_string(width) + "," + std::to_string(height) + "," + std::to_string(components) +
                   "," + std::to_string(bits) + ",u";
    std::string output;
    if (run(command, output) != 0)
        return {};
    const std::string bytes = fileText(target);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// A one-page file, written by our exporter without re-encoding, whose image
// fills the page with the JPEG 2000 data.
void writeOriginal(const std::vector<uint8_t>& jpx, const std::string& space, int bits, const std::string& path) {
    Fixture f;
    std::static_pointer_cast<DefaultDesignPageLayout>(f.page->GetLayout())->SetMediaBox(Rect(0, 0, width, height));
    RasterImageDescriptor descriptor;
    descriptor.width = width;
    descriptor.height = height;
    descriptor.bitsPerComponent = bits;
    descriptor.colorSpace = space.empty() ? nullptr : f.space(space);
    auto image = RasterImage::Create(descriptor);
    auto data = ProcessorTest::memoryOf(jpx);
    data->AddFilter(PDF::Filter::Create(PDF::FilterType::JPXDecode, true));
    image->SetData(data);
    f.add(image)->SetMatrix(Matrix(width, 0, 0, height, 0, 0));
    PDF::DocumentGenerator::GenerateFile(DesignConverter(1).Convert(*f.design), path);
}

// Imported and written again with re-encoding on.
void reencode(const std::string& input, const std::string& output) {
    auto source = ImportTest::ReadPdfFile(input);
    ASSERT_TRUE(source);
    ConverterFromPDF::DesignConverter importer;
    importer.SetColorManager(ColorManager::Create(ProcessorTest::processManager()));
    importer.SetFontManager(FontManager::Create());
    auto design = importer.Convert(source);
    DesignConverter exporter(1);
    exporter.GetContext().reencodeJpxImages = true;
    PDF::DocumentGenerator::GenerateFile(exporter.Convert(*design), output);
}

// The filter of the one image the file holds.
std::string filterOf(const std::string& path) {
    ReadBack read(path);
    if (!read.document || read.pages.empty())
        return "(unreadable)";
    for (const auto& entry : read.pages[0]->GetResources("XObject")) {
        auto reference = PDF::ObjectCast<PDF::Reference>(entry.second);
        auto stream = PDF::ObjectCast<PDF::Stream>(reference ? reference->GetObject() : entry.second);
        if (stream)
            return show(stream->Get("Filter", true, false));
    }
    return "(no image)";
}

// Peak signal-to-noise ratio of the two files' pages at 72 dpi, in dB.
double psnr(const std::string& first, const std::string& second) {
    std::string output;
    for (const std::string& pdf : {first, second})
        if (run("pdftoppm -r 72 -png -singlefile '" + pdf + "' '" + pdf + "'", output) != 0)
            return -1;
    run("compare -metric PSNR '" + first + ".png' '" + second + ".png' null:", output);
    if (output.find("inf") != std::string::npos)
        return 1000;
    return std::atof(output.c_str());
}

} // namespace

TEST(PdfExportImageJpx, EightBitImagesBecomeJpegOthersStayJpx) {
    std::string output;
    if (run("opj_compress -h", output) == -1 || output.find("opj_compress") == std::string::npos)
        GTEST_SKIP() << "opj_compress (libopenjp2-tools) is not installed";
    struct Case {
        const char* name;
        int components;
        int bits;
        const char* extension;
        // Empty: the file says no ColorSpace and no BitsPerComponent.
        const char* space;
        const char* filter;
        // Rendered before and after and compared.
        bool render;
    };
    const Case cases[] = {
        {"grey8", 1, 8, ".j2k", "DeviceGray", "/DCTDecode", true},
        {"rgb8", 3, 8, ".jp2", "DeviceRGB", "/DCTDecode", true},
        {"cmyk8", 4, 8, ".j2k", "DeviceCMYK", "/DCTDecode", true},
        {"rgb16", 3, 16, ".j2k", "DeviceRGB", "/JPXDecode", true},
        {"own-space", 3, 8, ".jp2", "", "/JPXDecode", true},
        // A fourth channel on an RGB space: alpha in the data.
        {"rgb-alpha", 4, 8, ".j2k", "DeviceRGB", "/JPXDecode", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> jpx = jpxOf(c.name, c.components, c.bits, c.extension);
        ASSERT_FALSE(jpx.empty()) << "opj_compress failed";
        const std::string original = VytTest::TempDir() + "/" + c.name + "-original.pdf";
        const std::string written = VytTest::TempDir() + "/" + c.name + "-written.pdf";
        writeOriginal(jpx, c.space, *c.space ? c.bits : 0, original);
        ASSERT_EQ("/JPXDecode", filterOf(original));
        VytTest::EnsureLog();
        const size_t logged = VytTest::LogText().size();
        reencode(original, written);
        EXPECT_EQ(c.filter, filterOf(written));
        const std::string log = VytTest::LogText().substr(logged);
        size_t warnings = 0;
        for (size_t at = log.find("not re-encoded as JPEG"); at != std::string::npos;
             at = log.find("not re-encoded as JPEG", at + 1))
            ++warnings;
        EXPECT_EQ(std::string(c.filter) == "/JPXDecode" ? 1u : 0u, warnings) << log;
        if (c.render) {
            EXPECT_GE(psnr(original, written), 30.0);
        }
    }
}
