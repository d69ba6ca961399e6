#pragma once

#include "common/Exception.h"

namespace ZRN {

// A raster file whose reader found it cannot hold what its header claims, or
// whose decoded size passes the cap: the read fails for good, and no other
// reader (the image library) is handed the file to allocate for it again.
class RasterDataRefused : public CommonUtils::Exception {
public:
    RasterDataRefused(const char* file, int line, const char* function, const char* message);
    RasterDataRefused(const RasterDataRefused&) = default;
};

} // namespace ZRN

#define VYT_REFUSE_RASTER(message) \
    throw ::ZRN::RasterDataRefused(__FILE__, __LINE__, \
                                   ::CommonUtils::QualifiedFunctionName(__PRETTY_FUNCTION__).c_str(), (message))
