#pragma once

#include <string>

namespace CommonUtils {

// The folder of the program's run-time files (the JSON decoder, the image
// library's policy, the glyph list and CMaps, sample fonts), wherever the
// program was started from. The first folder that holds
// "scripts/JSON.lua" counts, looked for in this order:
//   <folder of the executable>/resources       beside the executable
//   <folder of the executable>/../resources    the build tree (build/app/VytUtils)
//   <folder of the executable>/../share/vytutils   an installed program
//   ./resources                                the working folder
class ResourceFolder {
public:
    // The absolute path of the folder found (without a trailing separator),
    // found once per process; the working folder's "resources" when none
    // holds the decoder.
    static const std::string& Get();
    // The same search from a given executable path and working folder.
    static std::string Find(const std::string& executable, const std::string& workingFolder);
};

} // namespace CommonUtils
