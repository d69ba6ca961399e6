#pragma once

#include <string>

namespace CommonUtils {

// Writes a file so that only a complete one ever stands at its path: the
// data goes to a temporary file beside the target, which Commit syncs and
// renames over it. Until then the target is untouched, and a writer that
// fails (or never commits) leaves no temporary behind. A link is followed,
// so that the file it names is replaced and the link stays; a target that is
// no regular file (a device, a pipe) is written in place. Readers that hold
// the old file open keep reading the old data. A signal that ends the run
// (SignalSafeCleanup) removes the temporary file too.
class ReplacingFile {
public:
    // Creates the temporary file. Throws "Can't open file '%s' for writing:
    // %s" when the target's folder cannot take it; errno then is the reason.
    explicit ReplacingFile(const std::string& path);
    // Removes the temporary file unless it was committed.
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Where to write: the temporary file, or the target when it is written
    // in place. Writers truncate it.
    const std::string& GetPath() const { return m_writePath; }

    // Makes the written file the target, with the old file's permissions or
    // those a new file gets. Throws when it cannot be synced or renamed; the
    // target then stays as it was.
    void Commit();

private:
    std::string m_path;
    std::string m_target;
    std::string m_folder;
    std::string m_writePath;
    bool m_inPlace = false;
    bool m_existed = false;
    unsigned m_mode = 0;
    bool m_done = false;
    int m_cleanupSlot = -1;
};

} // namespace CommonUtils
