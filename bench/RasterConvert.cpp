// raster-convert IN OUT [--bpc N] [--image-type N] [--compression-type N] [--white-to-transparent]
//
// Reads IN through the image library into a raster image and writes it to
// OUT with the raster writer (format by OUT's extension), then prints
//   WxH bpc B space NAME res XxY softmask yes|no
// or "error: ..." with exit status 1. Our code reads and writes the files'
// bytes; the library sees memory only.

#include "bench/RunLog.h"
#include "common/Exception.h"
#include "common/Log/Log.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaces/DeviceColorSpace.h"
#include "imaging/Objects/RasterImage/MagickLibrary.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Objects/RasterImage/RasterImageProcessor.h"
#include "imaging/Objects/RasterImage/RasterImageWriter.h"

#include <Magick++.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Status 2 marks a bad command line, apart from the 1 of a failed conversion.
int usage() {
    std::fprintf(stderr, "usage: raster-convert IN OUT [--bpc N] [--image-type N] [--compression-type N] "
                         "[--white-to-transparent]\n");
    return 2;
}

// Writes value only on success. An empty text needs its own test, because strtol then leaves end
// at the terminator as a full parse does; "8x" fails on the leftover x. The limits also reject the
// clamped result of an overflow and keep the cast within int.
bool parseInt(const char* text, int& value) {
    char* end = nullptr;
    long parsed = std::strtol(text, &end, 10);
    if (!*text || *end || parsed < -1000000 || parsed > 1000000)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

// The device spaces and, for CMYK with alpha, Ghostscript's default profiles.
std::shared_ptr<ZRN::ColorManager> makeManager() {
    auto manager = ZRN::ColorManager::Create();
    const std::string folder = VYT_GHOSTSCRIPT_ICC_DIR;
    if (!folder.empty()) {
        manager->Initialize(folder + "/default_cmyk.icc", folder + "/default_rgb.icc", folder + "/default_gray.icc");
        return manager;
    }
    using Kind = ZRN::DeviceColorSpace::Kind;
    // Reached only without a profile folder: the three device spaces are then registered directly,
    // with no profile files.
    for (Kind kind : {Kind::Gray, Kind::RGB, Kind::CMYK})
        manager->AddColorSpace(ZRN::DeviceColorSpace::Create(kind));
    return manager;
}

} // namespace

int main(int argc, char** argv) {
    // The first two arguments are taken as IN and OUT whatever they look like, so options must
    // follow them.
    if (argc < 3)
        return usage();
    std::string input = argv[1], output = argv[2];
    // -1 means not given; an explicit -1 on the command line therefore also leaves the writer's
    // own setting.
    int bpc = -1, imageType = -1, compression = -1;
    bool whiteToTransparent = false;
    for (int i = 3; i < argc; ++i) {
        std::string option = argv[i];
        int* target = option == "--bpc" ? &bpc
                      : option == "--image-type" ? &imageType
                      : option == "--compression-type" ? &compression
                                                       : nullptr;
        if (target) {
            // The bound is tested before ++i steps onto the value, so an option at the very end
            // gives the usage line. A repeated option keeps its last value.
            if (i + 1 >= argc || !parseInt(argv[++i], *target))
                return usage();
        } else if (option == "--white-to-transparent") {
            whiteToTransparent = true;
        } else {
            return usage();
        }
    }

    try {
        // Inside the try, so that a failure to set up the log is also printed as an error line.
        VytBench::RunLog log("raster-convert");
        log.Init();
        // Must come before the first Magick object is made.
        ZRN::MagickLibrary::Initialize();
        std::vector<char> bytes;
        {
            std::ifstream file(input, std::ios::binary);
            if (!file)
                throw CommonUtils::Exception("Can't open the file '" + input + "'");
            bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
        if (bytes.empty())
            throw CommonUtils::Exception("Empty file '" + input + "'");

        std::shared_ptr<ZRN::ColorManager> manager = makeManager();
        ZRN::RasterImageProcessor processor(*manager);
        std::shared_ptr<ZRN::RasterImage> image;
        {
            Magick::Image magick;
            // The first page only.
            magick.subImage(0);
            // Both selections act when the image is read, so they have to be set before read().
            magick.subRange(1);
            try {
                // Magick++ throws warnings as exceptions too, and these are swallowed below; its
                // errors are not warnings and go on to the std::exception handler.
                magick.read(Magick::Blob(bytes.data(), bytes.size()));
            } catch (const Magick::Warning&) {
                // Read all the same; the warning is about the file's extras.
            }
            // Swapping with an empty vector gives the memory back, which clear() would not, before
            // the conversion makes its own pixels.
            std::vector<char>().swap(bytes);
            image = processor.CreateFromMagick(magick);
        }
        if (whiteToTransparent) {
            // The result is fetched back from the processor, so the writer and the printed line
            // both use the processed image.
            processor.SetRasterImage(image, true);
            image = processor.GetRasterImage();
        }

        // The writer gets a bare pointer, so image must stay alive until Write returns. Settings
        // go in before Write, and only those given.
        ZRN::RasterImageWriter writer(image.get(), *manager);
        if (bpc != -1)
            writer.SetDepth(bpc);
        if (imageType != -1)
            writer.SetType(imageType);
        if (compression != -1)
            writer.SetCompressType(compression);
        writer.Write(output);

        // Describes the image in memory, not OUT read back. A missing colour space prints as
        // "none".
        const ZRN::RasterImageDescriptor& d = image->GetDescriptor();
        std::printf("%dx%d bpc %d space %s res %dx%d softmask %s\n", d.width, d.height, d.bitsPerComponent,
                    d.colorSpace ? d.colorSpace->GetFamilyName().c_str() : "none", d.xResolution, d.yResolution,
                    image->GetSoftMask() ? "yes" : "no");
        return 0;
    } catch (const CommonUtils::Exception& e) {
        // Goes to standard output like the result line, so a caller reads one stream for both
        // outcomes.
        std::printf("error: %s\n", e.getMessageUtf8().c_str());
    } catch (const std::exception& e) {
        std::printf("error: %s\n", e.what());
    }
    // Reached only after one of the handlers has printed its error.
    return 1;
}
