#pragma once

#include <string>

namespace ZRN {

// The image library's start-up. Its resource limits come from our own policy
// file, "ImageMagick/policy.xml" in the program's run-time folder
// (CommonUtils::ResourceFolder), found through MAGICK_CONFIGURE_PATH; the
// system policy's other rules stay in force.
class MagickLibrary {
public:
    // Runs once per process; later calls return at once.
    static void Initialize();
    // The folder MAGICK_CONFIGURE_PATH is pointed at.
    static std::string PolicyDirectory();
};

} // namespace ZRN
