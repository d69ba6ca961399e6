/*
 * Keeps the content first loaded for a file, mode and colour and hands out clones of it, to the
 * first caller as well, so the kept object itself never leaves the cache.
 */
#include "imaging/Processor/LoadedContentCache.h"

#include "common/Exception.h"
#include "imaging/Design/BaseDesignObject.h"

namespace ZRN {

// A null result is returned but not stored, so the next call loads again.
std::shared_ptr<BaseDesignObject> LoadedContentCache::Get(const std::string& file, int mode,
                                                          const ColorInstance& color, const Loader& load) {
    VYT_TRY {
        std::vector<Entry>& entries = m_entries[file];
        for (const Entry& entry : entries)
            if (entry.mode == mode && entry.color == color)
                return BaseObject::CloneAs<BaseDesignObject>(*entry.content, true);
        std::shared_ptr<BaseDesignObject> content = load();
        if (!content)
            return content;
        entries.push_back({mode, color, content});
        return BaseObject::CloneAs<BaseDesignObject>(*content, true);
    }
    VYT_CATCH
}

} // namespace ZRN
