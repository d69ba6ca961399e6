#pragma once

// Helpers for the rasterizer tests: a per-run temporary folder of this test
// process, filled rectangles, and the pixels of a raster image.

#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/Objects/Path.h"
#include "imaging/Objects/PathSegment.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Objects/RasterImage/RasterImageAccessor.h"
#include "tests/common/FakeSystemService.h"

#include "TestSupport.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace RasterizerTest {

using Bytes = std::vector<uint8_t>;

// The run's temporary folder in a folder of this test process, and
// removed with what is in it at the end of the test.
class TempFolder {
public:
    TempFolder() {
        VytTest::EnsureLog();
        VytTest::FakeSystemService& fake = VytTest::FakeSystemService::Install();
        fake.pid = static_cast<uint32_t>(::getpid());
        CommonUtils::SystemService::SetTempDirectory(VytTest::TempDir());
    }
    ~TempFolder() {
        CommonUtils::SystemService::CleanMyTmpDirectory(true);
        CommonUtils::SystemService::SetTempDirectory("");
    }
    std::string Path() const { return CommonUtils::SystemService::GetTempDirectory(); }
    // Names of the files in it, sorted.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : boost::filesystem::directory_iterator(Path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

inline std::shared_ptr<ZRN::Path> Rectangle(const ZRN::Rect& r, const ZRN::ColorInstance& color) {
    std::shared_ptr<ZRN::Path> path = ZRN::Path::Create();
    path->AddSegment(ZRN::PathSegment(ZRN::PathSegmentMoveTo, r.x0, r.y0));
    path->AddSegment(ZRN::PathSegment(ZRN::PathSegmentLineTo, r.x1, r.y0));
    path->AddSegment(ZRN::PathSegment(ZRN::PathSegmentLineTo, r.x1, r.y1));
    path->AddSegment(ZRN::PathSegment(ZRN::PathSegmentLineTo, r.x0, r.y1));
    path->AddSegment(ZRN::PathSegment(ZRN::PathSegmentClosePath));
    path->GetPathStyle().fillColor = color;
    return path;
}

// An image's pixels in an accessor format, rows top first.
struct Pixels {
    int width = 0;
    int height = 0;
    size_t channels = 0;
    Bytes bytes;

    Pixels(ZRN::RasterImage& image, const ZRN::ColorManager& manager, const std::string& format)
        : width(image.GetDescriptor().width), height(image.GetDescriptor().height), channels(format.size()) {
        ZRN::RasterImageAccessor(image, manager).WriteRaster(format, bytes);
    }
    Bytes at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return Bytes();
        auto first = bytes.begin() + static_cast<std::ptrdiff_t>((size_t(y) * width + x) * channels);
        return Bytes(first, first + static_cast<std::ptrdiff_t>(channels));
    }
};

inline std::string FileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace RasterizerTest
