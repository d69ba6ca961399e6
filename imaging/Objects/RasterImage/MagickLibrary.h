#pragma once

namespace ZRN {

// The image library's start-up. Its resource limits come from our own policy
// file, "resources/ImageMagick/policy.xml" below the working folder (as the
// other run-time resources), found through MAGICK_CONFIGURE_PATH; the system
// policy's other rules stay in force.
class MagickLibrary {
public:
    // Runs once per process; later calls return at once.
    static void Initialize();
    // The folder MAGICK_CONFIGURE_PATH is pointed at.
    static const char* PolicyDirectory() { return "resources/ImageMagick"; }
};

} // namespace ZRN
