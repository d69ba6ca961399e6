#pragma once

#include <memory>
#include <string>

namespace PDF {

// A file held open for the data that stays in it. Data read through the pin
// is that of the file as it was opened, even after another file has been
// renamed over its path (as a save over the input file does), so a document
// never reads one file's offsets in another file.
class PinnedFile {
public:
    // Empty when the file cannot be opened or the system cannot reopen an
    // open file by name; callers then read by path.
    static std::shared_ptr<PinnedFile> Open(const std::string& path);
    ~PinnedFile();
    PinnedFile(const PinnedFile&) = delete;
    PinnedFile& operator=(const PinnedFile&) = delete;

    // A name that opens the pinned file itself, each open with a position of
    // its own.
    const std::string& GetReadPath() const { return m_readPath; }

private:
    explicit PinnedFile(int descriptor);

    int m_descriptor;
    std::string m_readPath;
};

} // namespace PDF
