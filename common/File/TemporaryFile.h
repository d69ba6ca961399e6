#pragma once

#include <string>

namespace CommonUtils {

// A file that a step writes for itself and no longer needs once it has read
// it: removed when this goes, also when the step fails. A reader that still
// holds it open keeps reading it.
class TemporaryFile {
public:
    // A new name "tmp<unique>.<extension>" in the directory; the file is not
    // created.
    TemporaryFile(const std::string& directory, const std::string& extension);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::string& GetPath() const { return m_path; }

private:
    std::string m_path;
};

} // namespace CommonUtils
