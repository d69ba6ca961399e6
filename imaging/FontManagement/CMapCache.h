#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

namespace ZRN {

class CMap;

// The named CMaps of the process, each read at most once from the CMap
// folder (the font manager's tables folder) and shared by every font that
// names it. "Identity-H" and "Identity-V" are built in.
class CMapCache {
public:
    static void SetDirectory(const std::string& directory);
    static const std::string& GetDirectory();
    // The CMap of the name; an empty CMap, cached too, when its file is
    // missing. A name that could leave the folder (see GetFilePath) gives an
    // empty CMap that is not cached. An error while reading passes to the
    // caller and nothing is cached. A CMap's "usecmap" names are found the
    // same way; one that leads back to a CMap being read gives null there,
    // with the error "The CMap [%s] is built on itself".
    static std::shared_ptr<CMap> GetCMap(const std::string& name);
    // The path of a regular file of the folder with this name. Empty, with
    // the error "Invalid CMap file name [%s]" logged, for a name that is
    // empty or holds "/", "\", ".." or NUL; empty, without a message, when
    // there is no such regular file. The collections' Unicode maps
    // ("<Registry>-<Ordering>-UCS2") are found the same way.
    static std::string GetFilePath(const std::string& name);

private:
    static CMapCache& instance();

    std::string m_directory;
    std::map<std::string, std::shared_ptr<CMap>> m_cmaps;
    // Names whose files are being read, for "usecmap".
    std::set<std::string> m_loading;
};

} // namespace ZRN
