/*
 * Feeds whole files or parts of them to a hash object in small blocks, and takes paths apart or
 * puts them together as plain text. The hash functions open the file through SystemService and
 * leave closing to a scope guard. The path functions never touch the disk and accept both slash
 * and backslash as separators.
 */
#include "common/File/File.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "common/System/SystemService.h"

#include <algorithm>
#include <cstdio>
#include <sys/types.h>

namespace CommonUtils {
namespace File {

namespace {

const size_t BlockSize = 4096;
const char Separators[] = "/\\";
const char WhiteSpace[] = " \t\n\v\f\r";

std::string trim(const std::string& text) {
    size_t first = text.find_first_not_of(WhiteSpace);
    if (first == std::string::npos)
        return std::string();
    size_t last = text.find_last_not_of(WhiteSpace);
    return text.substr(first, last - first + 1);
}

bool endsWithSeparator(const std::string& path) {
    return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

// The last "." of the file name; a dot in a folder name does not count.
size_t extensionDot(const std::string& path) {
    // "a.b/c" has its last dot before the separator and so has no extension, while "a/b.tar.gz"
    // splits at the dot before "gz".
    size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return dot;
    size_t separator = path.find_last_of(Separators);
    if (separator != std::string::npos && separator > dot)
        return std::string::npos;
    return dot;
}

// Closes the file on every way out of the scope, including an exception thrown by the hasher.
// Copying is deleted because two owners would close the same file twice.
class FileCloser {
public:
    explicit FileCloser(std::FILE* file) : m_file(file) {}
    ~FileCloser() {
        if (m_file)
            std::fclose(m_file);
    }
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;

private:
    std::FILE* m_file;
};

} // namespace

bool CalcFileHash(const std::string& path, IHashProcessor* hasher) {
    VYT_TRY {
        if (!hasher)
            return false;
        std::FILE* file = SystemService::OpenFile(path, "rb");
        if (!file) {
            LOG_ERROR("Can't open file to calc hash");
            return false;
        }
        FileCloser closer(file);
        char buffer[BlockSize];
        size_t count;
        do {
            // A block shorter than BlockSize ends the loop. A file of exactly 8192 bytes takes a
            // third read that returns 0 and is not passed to the hasher.
            count = std::fread(buffer, 1, BlockSize, file);
            if (count > 0)
                hasher->update(buffer, static_cast<int>(count));
        } while (count == BlockSize);
        return true;
    }
    VYT_CATCH
}

// Hashes up to length bytes from the offset, stopping earlier where the file ends. A length of 0
// still opens and seeks the file but feeds nothing to the hasher.
bool CalcFilePartHash(const std::string& path, int64_t offset, uint32_t length, IHashProcessor* hasher) {
    VYT_TRY {
        if (!hasher)
            return false;
        std::FILE* file = SystemService::OpenFile(path, "rb");
        if (!file) {
            LOG_ERROR("Can't open file to calc hash");
            return false;
        }
        FileCloser closer(file);
        if (fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0) {
            LOG_ERROR("Can't seek file to calc hash");
            return false;
        }
        char buffer[BlockSize];
        uint32_t remaining = length;
        while (remaining > 0) {
            // The request is capped by what remains, so no byte past the range is hashed: a length
            // of 5000 asks for 4096 and then, after a full block, for 904.
            size_t count = std::fread(buffer, 1, std::min<size_t>(remaining, BlockSize), file);
            if (count == 0)
                break;
            hasher->update(buffer, static_cast<int>(count));
            remaining -= static_cast<uint32_t>(count);
        }
        return true;
    }
    VYT_CATCH
}

// An empty directory gives the bare name, since adding a slash would turn a relative path into one
// from the root.
std::string CombinePath(const std::string& directory, const std::string& name) {
    VYT_TRY {
        if (directory.empty() || endsWithSeparator(directory))
            return directory + name;
        return directory + "/" + name;
    }
    VYT_CATCH
}

// The separator stays on the result, "a/b.txt" giving "a/", so a file name can be appended
// directly. A path without one gives an empty string.
std::string GetDirectory(const std::string& path) {
    VYT_TRY {
        size_t separator = path.find_last_of(Separators);
        return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
    }
    VYT_CATCH
}

// White space is trimmed only when a folder part was cut off; a bare name comes back unchanged.
std::string GetFileName(const std::string& path) {
    VYT_TRY {
        size_t separator = path.find_last_of(Separators);
        return separator == std::string::npos ? path : trim(path.substr(separator + 1));
    }
    VYT_CATCH
}

// The dot is not part of the result, and a name such as ".profile" counts as all extension.
std::string GetExtension(const std::string& path) {
    VYT_TRY {
        size_t dot = extensionDot(path);
        return dot == std::string::npos ? std::string() : trim(path.substr(dot + 1));
    }
    VYT_CATCH
}

// The folder part is kept, so "a/b.txt" becomes "a/b". Without an extension the path is returned
// untrimmed.
std::string RemoveExtension(const std::string& path) {
    VYT_TRY {
        size_t dot = extensionDot(path);
        return dot == std::string::npos ? path : trim(path.substr(0, dot));
    }
    VYT_CATCH
}

// Only builds a name and creates no file. The extension is passed without its dot, "png" giving
// ".png", and an empty one becomes ".tmp".
std::string MakeTempFileName(const std::string& directory, const std::string& extension) {
    VYT_TRY {
        std::string name = directory;
        if (!name.empty() && !endsWithSeparator(name))
            name += '/';
        name += "tmp" + SystemService::GetUniqueName();
        name += extension.empty() ? std::string(".tmp") : "." + extension;
        return name;
    }
    VYT_CATCH
}

} // namespace File
} // namespace CommonUtils
