#include "pdf/BaseTypes/FileRefDataSource.h"

#include "common/Exception.h"
#include "common/File/File.h"
#include "common/Log/Log.h"
#include "common/MD5.h"
#include "pdf/BaseTypes/ObjectAllocator.h"
#include "pdf/BaseTypes/PinnedFile.h"

#include <boost/filesystem.hpp>

#include <cerrno>
#include <cstring>
#include <limits>

namespace PDF {

FileRefDataSource::FileRefDataSource(std::string path, int64_t offset, int64_t size)
    : DataSource(ModeRead | ModeBinary, size), m_path(std::move(path)), m_offset(offset) {}

FileRefDataSource::FileRefDataSource(std::shared_ptr<PinnedFile> pinned, std::string path, int64_t offset,
                                     int64_t size)
    : DataSource(ModeRead | ModeBinary, size), m_pinned(std::move(pinned)), m_path(std::move(path)),
      m_offset(offset) {}

FileRefDataSource::~FileRefDataSource() = default;

const std::string& FileRefDataSource::readPath() const {
    return m_pinned ? m_pinned->GetReadPath() : m_path;
}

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

std::shared_ptr<FileRefDataSource> FileRefDataSource::Create(const std::shared_ptr<PinnedFile>& pinned,
                                                             const std::string& path, int64_t offset,
                                                             int64_t length) {
    VYT_TRY {
        if (!pinned)
            return Create(path, offset, length);
        int64_t size = length;
        if (length == -1)
            size = static_cast<int64_t>(boost::filesystem::file_size(pinned->GetReadPath()));
        return MakeObject<FileRefDataSource>(pinned, path, offset, size);
    }
    VYT_CATCH
}

bool FileRefDataSource::IsKindOf(ObjectType type) const {
    return type == Type || DataSource::IsKindOf(type);
}

std::istream* FileRefDataSource::CreateInputStream() {
    VYT_TRY {
        auto file = std::make_unique<std::ifstream>(readPath(), std::ios::in | std::ios::binary);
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

void FileRefDataSource::ReleaseInput() {
    VYT_TRY {
        forgetInputStream();
        m_file.reset();
    }
    VYT_CATCH
}

void FileRefDataSource::RewindInput() {
    VYT_TRY {
        if (!cachedInputStream())
            GetInputStream();
        m_file->clear();
        m_file->seekg(m_offset);
        if (m_file->fail())
            VYT_THROW("Can't seek the file");
    }
    VYT_CATCH
}

std::string FileRefDataSource::GetDigest() {
    VYT_TRY {
        CommonUtils::MD5 hasher;
        uint32_t length = static_cast<uint32_t>(
            std::min<int64_t>(std::max<int64_t>(GetSize(), 0), std::numeric_limits<uint32_t>::max()));
        if (!CommonUtils::File::CalcFilePartHash(readPath(), m_offset, length, &hasher))
            return std::string();
        return hasher.getHash();
    }
    VYT_CATCH
}

std::shared_ptr<Object> FileRefDataSource::Copy() const {
    VYT_TRY {
        std::shared_ptr<FileRefDataSource> copy = MakeObject<FileRefDataSource>(m_pinned, m_path, m_offset, m_size);
        copyMembersTo(*copy);
        return copy;
    }
    VYT_CATCH
}

} // namespace PDF
