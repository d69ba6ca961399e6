// raster-read IN [--page N] [--decode] [--samples OUT] [--alpha OUT] [--stream OUT]
//
// Reads one page of an image file through the reader registry and prints
//   pages P
//   page N: WxH bpc B space S res XxY mask yes|no softmask yes|no filter F decode D
//   meta key=value            (one line per metadata entry)
// S is the colour space family, F the first filter of the data, D the decode
// array joined by "," ("-" for none). --samples writes the decoded samples,
// --alpha the soft mask's decoded samples, --stream the stored bytes. On
// failure it prints "error: ..." and exits with 1.

#include "bench/RunLog.h"
#include "common/Exception.h"
#include "common/Log/Log.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/DeviceColorSpace.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Objects/RasterImage/RasterImageReader.h"
#include "imaging/Objects/RasterImage/SoftMaskImage.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/Filters/DataSourceDecoder.h"
#include "pdf/Filters/Filter.h"


#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

int usage() {
    std::fprintf(stderr, "usage: raster-read IN [--page N] [--decode] [--samples OUT] [--alpha OUT] [--stream OUT]\n");
    return 2;
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file)
        throw CommonUtils::Exception("Can't write '" + path + "'");
}

std::vector<uint8_t> decoded(const std::shared_ptr<PDF::DataSource>& source) {
    if (!source)
        return {};
    auto plain = PDF::MemoryDataSource::Create();
    PDF::DataSourceDecoder().Decode(source, plain);
    return plain->GetData();
}

std::vector<uint8_t> stored(const std::shared_ptr<PDF::DataSource>& source) {
    if (!source)
        return {};
    std::vector<uint8_t> scratch;
    return source->ReadBytes(scratch);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return usage();
    const std::string input = argv[1];
    int page = 0;
    bool decode = false;
    std::string samplesPath, alphaPath, streamPath;
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--decode") {
            decode = true;
        } else if (option == "--page" && i + 1 < argc) {
            char* end = nullptr;
            long value = std::strtol(argv[++i], &end, 10);
            if (*end || value < 0 || value > 1000000)
                return usage();
            page = static_cast<int>(value);
        } else if (option == "--samples" && i + 1 < argc) {
            samplesPath = argv[++i];
        } else if (option == "--alpha" && i + 1 < argc) {
            alphaPath = argv[++i];
        } else if (option == "--stream" && i + 1 < argc) {
            streamPath = argv[++i];
        } else {
            return usage();
        }
    }

    try {
        VytBench::RunLog log("raster-read");
        log.Init();
        auto manager = ZRN::ColorManager::Create();
        using Kind = ZRN::DeviceColorSpace::Kind;
        for (Kind kind : {Kind::Gray, Kind::RGB, Kind::CMYK})
            manager->AddColorSpace(ZRN::DeviceColorSpace::Create(kind));

        std::printf("pages %d\n", ZRN::RasterImageReader::GetPagesCount(input));
        std::shared_ptr<ZRN::RasterImage> image = ZRN::RasterImageReader::ReadFile(input, manager, page, decode);
        const ZRN::RasterImageDescriptor& d = image->GetDescriptor();
        std::string filter = "-";
        if (image->GetData() && !image->GetData()->GetFilters().empty())
            filter = PDF::Filter::NameFromType(image->GetData()->GetFilters().front()->GetType());
        std::string decodeText;
        for (float value : image->GetDecode()) {
            char number[32];
            std::snprintf(number, sizeof(number), "%g", value);
            decodeText += (decodeText.empty() ? "" : ",") + std::string(number);
        }
        std::printf("page %d: %dx%d bpc %d space %s res %dx%d mask %s softmask %s filter %s decode %s\n", page,
                    d.width, d.height, d.bitsPerComponent,
                    d.colorSpace ? d.colorSpace->GetFamilyName().c_str() : "none", d.xResolution, d.yResolution,
                    d.imageMask ? "yes" : "no", image->GetSoftMask() ? "yes" : "no", filter.c_str(),
                    decodeText.empty() ? "-" : decodeText.c_str());
        for (const auto& entry : image->GetMetadata())
            std::printf("meta %s=%s\n", entry.first.c_str(), entry.second.c_str());
        if (!samplesPath.empty())
            writeFile(samplesPath, decoded(image->GetData()));
        if (!alphaPath.empty())
            writeFile(alphaPath, image->GetSoftMask() ? decoded(image->GetSoftMask()->GetData()) : std::vector<uint8_t>());
        if (!streamPath.empty())
            writeFile(streamPath, stored(image->GetData()));
        return 0;
    } catch (const CommonUtils::Exception& e) {
        std::printf("error: %s\n", e.getMessageUtf8().c_str());
    } catch (const std::exception& e) {
        std::printf("error: %s\n", e.what());
    }
    return 1;
}
