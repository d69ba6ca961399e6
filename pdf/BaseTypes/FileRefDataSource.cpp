/*
 * Serves bytes of a disk file as a binary input stream, either one stretch or several stretches
 * joined. An empty m_ranges selects the single-stretch path in every method that reads, and a
 * filled one selects the joined path. CreateInputStream opens the file and keeps the stream in
 * members, RewindInput opens it first when no stream is cached, and ReleaseInput drops it again.
 * GetDigest works from the path, so it neither needs nor moves the open stream.
 */
#include "pdf/BaseTypes/FileRefDataSource.h"

#include "common/Exception.h"
#include "common/File/File.h"
#include "common/Log/Log.h"
#include "common/MD5.h"
#include "pdf/BaseTypes/ObjectAllocator.h"

#include <boost/filesystem.hpp>

#include <cerrno>
#include <cstring>
#include <limits>

namespace PDF {

FileRefDataSource::FileRefDataSource(std::string path, int64_t offset, int64_t size)
    : DataSource(ModeRead | ModeBinary, size), m_path(std::move(path)), m_offset(offset) {}

namespace {
// Adds the lengths as given, without looking at the file: ranges of 100 and 50 bytes give 150 even
// when the file ends inside the second one, so the size can exceed what reading yields.
int64_t totalLength(const std::vector<FileRangesStreamBuffer::Range>& ranges) {
    int64_t total = 0;
    for (const FileRangesStreamBuffer::Range& range : ranges)
        total += range.length;
    return total;
}
} // namespace

// The base class and m_offset are initialised before m_ranges, so both still see the full list;
// declaring m_ranges ahead of m_offset would make front() read a vector already moved from.
FileRefDataSource::FileRefDataSource(std::string path, std::vector<FileRangesStreamBuffer::Range> ranges)
    : DataSource(ModeRead | ModeBinary, totalLength(ranges)), m_path(std::move(path)),
      m_offset(ranges.empty() ? 0 : ranges.front().offset), m_ranges(std::move(ranges)) {}

FileRefDataSource::~FileRefDataSource() = default;

// Only -1 makes this look at the file. With an explicit length a missing file goes unnoticed until
// the input is opened.
std::shared_ptr<FileRefDataSource> FileRefDataSource::Create(const std::string& path, int64_t offset,
                                                             int64_t length) {
    VYT_TRY {
        int64_t size = length;
        if (length == -1)
            size = static_cast<int64_t>(boost::filesystem::file_size(path));
        return MakeObject<FileRefDataSource>(path, offset, size);
    }
    VYT_CATCH
}

std::shared_ptr<FileRefDataSource> FileRefDataSource::Create(
    const std::string& path, const std::vector<FileRangesStreamBuffer::Range>& ranges) {
    // A single range goes to the plain constructor, which leaves m_ranges empty and so reads
    // through an ordinary file stream.
    VYT_TRY {
        if (ranges.size() == 1)
            return MakeObject<FileRefDataSource>(path, ranges.front().offset, ranges.front().length);
        return MakeObject<FileRefDataSource>(path, ranges);
    }
    VYT_CATCH
}

bool FileRefDataSource::IsKindOf(ObjectType type) const {
    return type == Type || DataSource::IsKindOf(type);
}

// Each branch builds its stream in a local and stores it only once opening has worked, so a throw
// leaves the members as they were. The object owns the returned stream, which dies with
// ReleaseInput. The plain file stream is only positioned at m_offset; no end is set on it here.
std::istream* FileRefDataSource::CreateInputStream() {
    VYT_TRY {
        if (!m_ranges.empty()) {
            auto buffer = std::make_unique<FileRangesStreamBuffer>(m_path, m_ranges);
            if (!buffer->IsOpen()) {
                // errno is saved at once, because the logging that follows may overwrite it.
                int error = errno;
                LOG_ERROR("Can't open the file [%s] error=%i:[%s]", m_path.c_str(), error, std::strerror(error));
                VYT_THROW("Can't open the file");
            }
            // The stream keeps a raw pointer to the buffer. Moving the unique_ptr on the next line
            // does not move the buffer itself, so that pointer stays good.
            m_rangesInput = std::make_unique<std::istream>(buffer.get());
            m_rangesBuffer = std::move(buffer);
            return m_rangesInput.get();
        }
        auto file = std::make_unique<std::ifstream>(m_path, std::ios::in | std::ios::binary);
        if (!file->is_open()) {
            int error = errno;
            LOG_ERROR("Can't open the file [%s] strm->fail()=%i strm->is_open()=%i error=%i:[%s]", m_path.c_str(),
                      file->fail() ? 1 : 0, file->is_open() ? 1 : 0, error, std::strerror(error));
            VYT_THROW("Can't open the file");
        }
        file->seekg(m_offset);
        if (file->fail())
            VYT_THROW("Can't seek the file");
        m_file = std::move(file);
        return m_file.get();
    }
    VYT_CATCH
}

// The cached stream is forgotten before the streams are destroyed, and the ranges stream goes
// before the buffer it points to.
void FileRefDataSource::ReleaseInput() {
    VYT_TRY {
        forgetInputStream();
        m_file.reset();
        m_rangesInput.reset();
        m_rangesBuffer.reset();
    }
    VYT_CATCH
}

void FileRefDataSource::RewindInput() {
    VYT_TRY {
        if (!cachedInputStream())
            GetInputStream();
        if (m_rangesBuffer) {
            // Rewinding the buffer does not touch the stream's state, so clear() is needed as
            // well: after a read to the end, the end-of-file flag would make the next read fail.
            m_rangesBuffer->Rewind();
            m_rangesInput->clear();
            return;
        }
        m_file->clear();
        m_file->seekg(m_offset);
        if (m_file->fail())
            VYT_THROW("Can't seek the file");
    }
    VYT_CATCH
}

// One hasher is passed along for all ranges in order, so the digest is that of the joined bytes. A
// part that can't be hashed gives an empty string, not an exception.
std::string FileRefDataSource::GetDigest() {
    VYT_TRY {
        CommonUtils::MD5 hasher;
        if (!m_ranges.empty()) {
            for (const FileRangesStreamBuffer::Range& range : m_ranges) {
                // Clamped before the narrowing cast: -5 becomes 0, and 5000000000 becomes
                // 4294967295 instead of wrapping to 705032704.
                uint32_t length = static_cast<uint32_t>(std::min<int64_t>(
                    std::max<int64_t>(range.length, 0), std::numeric_limits<uint32_t>::max()));
                if (!CommonUtils::File::CalcFilePartHash(m_path, range.offset, length, &hasher))
                    return std::string();
            }
            return hasher.getHash();
        }
        uint32_t length = static_cast<uint32_t>(
            std::min<int64_t>(std::max<int64_t>(GetSize(), 0), std::numeric_limits<uint32_t>::max()));
        if (!CommonUtils::File::CalcFilePartHash(m_path, m_offset, length, &hasher))
            return std::string();
        return hasher.getHash();
    }
    VYT_CATCH
}

// The open stream is not shared: the copy starts without one and opens the file for itself when
// asked.
std::shared_ptr<Object> FileRefDataSource::Copy() const {
    VYT_TRY {
        std::shared_ptr<FileRefDataSource> copy = m_ranges.empty()
                                                      ? MakeObject<FileRefDataSource>(m_path, m_offset, m_size)
                                                      : MakeObject<FileRefDataSource>(m_path, m_ranges);
        copyMembersTo(*copy);
        return copy;
    }
    VYT_CATCH
}

} // namespace PDF
