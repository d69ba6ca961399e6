/*
 * Hands out CMaps by name and keeps them in a cache. GetCMap builds the two identity CMaps itself
 * and loads others from files in one folder, calling itself for the CMaps they are built on. The
 * folder has to be set before a name is first asked for, because the result, even an empty one for
 * a missing file, is kept.
 */
#include "imaging/FontManagement/CMapCache.h"

#include "common/Exception.h"
#include "common/File/File.h"
#include "common/Log/Log.h"
#include "imaging/FontManagement/CMap.h"

#include <sys/stat.h>

#include <fstream>

namespace ZRN {

namespace {

// Names come from PDF files: only plain names of the folder's own files pass.
bool isPlainName(const std::string& name) {
    // The length 3 is needed: without it the string would end before the null character and names
    // containing one would pass.
    return !name.empty() && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos &&
           name.find("..") == std::string::npos;
}

bool isRegularFile(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// Maps each two-byte code to the CID of the same number: 0x1234 gives 0 + (0x1234 - 0).
std::shared_ptr<CMap> identity() {
    std::shared_ptr<CMap> cmap = CMap::Create();
    cmap->AddCodeSpaceRange(0, 0xFFFF, 2);
    cmap->AddCIDRange(0, 0xFFFF, 0);
    return cmap;
}

} // namespace

CMapCache& CMapCache::instance() {
    static CMapCache cache;
    return cache;
}

void CMapCache::SetDirectory(const std::string& directory) {
    instance().m_directory = directory;
}

const std::string& CMapCache::GetDirectory() {
    return instance().m_directory;
}

std::string CMapCache::GetFilePath(const std::string& name) {
    VYT_TRY {
        if (!isPlainName(name)) {
            LOG_ERROR("Invalid CMap file name [%s]", name.c_str());
            return std::string();
        }
        std::string path = CommonUtils::File::CombinePath(instance().m_directory, name);
        return isRegularFile(path) ? path : std::string();
    }
    VYT_CATCH
}

std::shared_ptr<CMap> CMapCache::GetCMap(const std::string& name) {
    VYT_TRY {
        CMapCache& cache = instance();
        auto cached = cache.m_cmaps.find(name);
        if (cached != cache.m_cmaps.end())
            return cached->second;
        if (name == "Identity-H" || name == "Identity-V")
            return cache.m_cmaps.emplace(name, identity()).first->second;
        if (!isPlainName(name)) {
            LOG_ERROR("Invalid CMap file name [%s]", name.c_str());
            // Not stored, so refused names don't fill the cache.
            return CMap::Create();
        }
        std::shared_ptr<CMap> cmap = CMap::Create();
        std::string path = GetFilePath(name);
        if (!path.empty()) {
            std::ifstream stream(path, std::ios::binary);
            if (stream) {
                // A CMap built on itself, at once or through others, would
                // never end: the way back gives nothing.
                if (!cache.m_loading.insert(name).second) {
                    LOG_ERROR("The CMap [%s] is built on itself", name.c_str());
                    // The Reader skips a null base, so the outer load of the same name goes on and
                    // its result is the one cached.
                    return nullptr;
                }
                try {
                    cmap->Load(stream, [](const std::string& base) { return GetCMap(base); });
                } catch (...) {
                    // A name left behind here would make the next attempt look like a loop and
                    // return null. The failed CMap is not cached, so a later call reads the file
                    // again.
                    cache.m_loading.erase(name);
                    throw;
                }
                cache.m_loading.erase(name);
            }
        }
        cache.m_cmaps.emplace(name, cmap);
        return cmap;
    }
    VYT_CATCH
}

} // namespace ZRN
