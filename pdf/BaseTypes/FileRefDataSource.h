#pragma once

#include "pdf/BaseTypes/DataSource.h"
#include "pdf/BaseTypes/FileRangesStreamBuffer.h"

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace PDF {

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
    // The ranges one after the other, as one run of bytes (the segments of a
    // font program, say).
    static std::shared_ptr<FileRefDataSource> Create(const std::string& path,
                                                     const std::vector<FileRangesStreamBuffer::Range>& ranges);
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
    FileRefDataSource(std::string path, std::vector<FileRangesStreamBuffer::Range> ranges);
    std::istream* CreateInputStream() override;

private:
    std::string m_path;
    int64_t m_offset;
    std::unique_ptr<std::ifstream> m_file;
    // Empty for a single range, which reads through m_file.
    std::vector<FileRangesStreamBuffer::Range> m_ranges;
    std::unique_ptr<FileRangesStreamBuffer> m_rangesBuffer;
    std::unique_ptr<std::istream> m_rangesInput;
};

} // namespace PDF
