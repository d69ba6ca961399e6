#include "imaging/Objects/RasterImage/MagickLibrary.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "common/System/ResourceFolder.h"

#include <Magick++.h>
#include <boost/filesystem.hpp>

#include <cstdlib>

namespace ZRN {

std::string MagickLibrary::PolicyDirectory() {
    return CommonUtils::ResourceFolder::Get() + "/ImageMagick";
}

void MagickLibrary::Initialize() {
    static const bool done = [] {
        boost::system::error_code error;
        boost::filesystem::path folder = boost::filesystem::absolute(PolicyDirectory());
        if (boost::filesystem::exists(folder / "policy.xml", error)) {
            setenv("MAGICK_CONFIGURE_PATH", folder.string().c_str(), 1);
        } else if (CommonUtils::Log::IsInitialized()) {
            LOG_WARNING("No image library policy in '%s': the system limits apply", folder.string().c_str());
        }
        Magick::InitializeMagick(nullptr);
        return true;
    }();
    (void)done;
}

} // namespace ZRN
