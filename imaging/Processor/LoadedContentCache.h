#pragma once

#include "imaging/ColorManagement/ColorInstance.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ZRN {

class BaseDesignObject;

// Image files loaded once for all their users: many placeholders and symbols
// naming one file hold copies of one loaded content. A copy has its own
// groups and design objects (its own matrix and kind) and shares the content
// objects, rasters and paths, as a design object's sharing clone does; so
// memory grows with the files, not with the places they fill. Content is
// kept apart per colouring (mode and colour), since colouring changes path
// styles in place.
class LoadedContentCache {
public:
    using Loader = std::function<std::shared_ptr<BaseDesignObject>()>;

    // A sharing copy of what `load` made the first time it was asked for this
    // file and colouring. A failed load passes through and is tried again by
    // the next call.
    std::shared_ptr<BaseDesignObject> Get(const std::string& file, int mode, const ColorInstance& color,
                                          const Loader& load);

private:
    struct Entry {
        int mode;
        ColorInstance color;
        std::shared_ptr<BaseDesignObject> content;
    };
    std::map<std::string, std::vector<Entry>> m_entries;
};

} // namespace ZRN
