#include "common/File/TemporaryFile.h"

#include "common/File/File.h"

#include <unistd.h>

namespace CommonUtils {

TemporaryFile::TemporaryFile(const std::string& directory, const std::string& extension)
    : m_path(File::MakeTempFileName(directory, extension)) {}

TemporaryFile::~TemporaryFile() {
    // A file the step never wrote is not there: nothing to report.
    ::unlink(m_path.c_str());
}

} // namespace CommonUtils
