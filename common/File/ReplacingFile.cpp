#include "common/File/ReplacingFile.h"

#include "common/Exception.h"
#include "common/System/SignalSafeCleanup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace CommonUtils {

namespace {

// Makes the file's data, or a folder's entries, durable before they count.
// A folder that cannot be synced is no failure: the file is complete.
void syncPath(const std::string& path, bool folder) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | (folder ? O_DIRECTORY : 0));
    if (descriptor < 0) {
        if (folder)
            return;
        VYT_THROW("Can't open file '%s': %s", path.c_str(), std::strerror(errno));
    }
    const bool synced = ::fsync(descriptor) == 0;
    const int error = errno;
    ::close(descriptor);
    if (!synced && !folder)
        VYT_THROW("Can't write file '%s': %s", path.c_str(), std::strerror(error));
}

} // namespace

ReplacingFile::ReplacingFile(const std::string& path) : m_path(path), m_target(path) {
    VYT_TRY {
        struct stat status;
        m_existed = ::stat(path.c_str(), &status) == 0;
        if (m_existed && !S_ISREG(status.st_mode)) {
            // Renaming a file over a device or pipe would replace the device
            // itself.
            m_inPlace = true;
            m_writePath = path;
            return;
        }
        if (m_existed) {
            m_mode = status.st_mode & 07777;
            if (char* resolved = ::realpath(path.c_str(), nullptr)) {
                m_target = resolved;
                std::free(resolved);
            }
        } else {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            m_mode = 0666 & ~mask;
        }
        const std::string::size_type slash = m_target.rfind('/');
        m_folder = slash == std::string::npos ? std::string(".") : m_target.substr(0, slash + 1);
        const std::string base = slash == std::string::npos ? m_target : m_target.substr(slash + 1);
        std::string temporary = m_folder + (slash == std::string::npos ? "/" : "") + "." + base + ".tmp-XXXXXX";
        // The file is listed for a stopping signal before the signal can
        // come: made and listed in one step.
        SignalSafeCleanup::Deferral deferral;
        const int descriptor = ::mkstemp(&temporary[0]);
        if (descriptor < 0) {
            // errno still holds the reason when the failure arrives, for
            // callers that word it themselves.
            const int error = errno;
            Exception failure(__FILE__, __LINE__, "CommonUtils::ReplacingFile::ReplacingFile",
                              "Can't open file '%s' for writing: %s", path.c_str(), std::strerror(error));
            errno = error;
            throw failure;
        }
        ::close(descriptor);
        m_writePath = temporary;
        // A run that a signal ends takes the temporary file with it.
        m_cleanupSlot = SignalSafeCleanup::Add(m_writePath, false);
    }
    VYT_CATCH
}

ReplacingFile::~ReplacingFile() {
    if (!m_done && !m_inPlace && !m_writePath.empty())
        ::unlink(m_writePath.c_str());
    SignalSafeCleanup::Remove(m_cleanupSlot);
}

void ReplacingFile::Commit() {
    VYT_TRY {
        if (m_done)
            return;
        if (m_inPlace) {
            m_done = true;
            return;
        }
        if (::chmod(m_writePath.c_str(), static_cast<mode_t>(m_mode)) != 0)
            VYT_THROW("Can't set the permissions of '%s': %s", m_writePath.c_str(), std::strerror(errno));
        syncPath(m_writePath, false);
        if (::rename(m_writePath.c_str(), m_target.c_str()) != 0)
            VYT_THROW("Can't replace file '%s': %s", m_path.c_str(), std::strerror(errno));
        m_done = true;
        SignalSafeCleanup::Remove(m_cleanupSlot);
        m_cleanupSlot = -1;
        syncPath(m_folder, true);
    }
    VYT_CATCH
}

} // namespace CommonUtils
