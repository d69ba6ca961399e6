#pragma once

#include "pdf/BaseTypes/DataSource.h"

#include <fstream>
#include <memory>
#include <string>

namespace PDF {

class PinnedFile;

// A byte range of a file on disk; read only, nothing held in memory. The file
// is opened when the input is first asked for and stays open until
// ReleaseInput, so it must stay readable while the source is in use.
class FileRefDataSource : public DataSource {
    friend class ObjectAccess;

public:
    static constexpr ObjectType Type = ObjectType::FileRefDataSource;
    // `length` bytes from byte `offset` of the file (UTF-8 path); -1 stands
    // for the whole file's size (the offset is not subtracted: reading stops
    // at the end of the file).
    static std::shared_ptr<FileRefDataSource> Create(const std::string& path, int64_t offset, int64_t length);
    // The same, read through the pin on the file at `path`: the data stays
    // that of the file as it was pinned.
    static std::shared_ptr<FileRefDataSource> Create(const std::shared_ptr<PinnedFile>& pinned,
                                                     const std::string& path, int64_t offset, int64_t length);
    ~FileRefDataSource() override;

    const std::string& GetPath() const { return m_path; }
    int64_t GetOffset() const { return m_offset; }

    void ReleaseInput() override;
    void RewindInput() override;
    std::string GetDigest() override;

    using DataSource::Copy;
    bool IsKindOf(ObjectType type) const override;
    // The same range of the same file, with copies of the filter entries.
    std::shared_ptr<Object> Copy() const override;

protected:
    FileRefDataSource(std::string path, int64_t offset, int64_t size);
    FileRefDataSource(std::shared_ptr<PinnedFile> pinned, std::string path, int64_t offset, int64_t size);
    std::istream* CreateInputStream() override;

private:
    // Where the bytes are read: the pin's name when there is one.
    const std::string& readPath() const;

    std::shared_ptr<PinnedFile> m_pinned;
    std::string m_path;
    int64_t m_offset;
    std::unique_ptr<std::ifstream> m_file;
};

} // namespace PDF
