#pragma once

#include "imaging/Objects/PathStyle.h"
#include "imaging/Objects/TextStyle.h"

#include <cstddef>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace PDF {
class Group;
class Object;
} // namespace PDF

namespace ZRN {

class DesignGroup;

namespace ConverterFromPDF {

class GraphicsState;

// The forms one import has converted for Do, so that a form drawn again is
// copied instead of interpreted again. A copy is what a new conversion would
// give: groups, design objects and paths of its own, their segments and
// styles shared until one side changes them, and images as the shallow
// copies an image drawn again gets. A form counts as the same
// when its stream and the resources its names resolve in are the same and
// the state its content starts from (what the graphics state passes into a
// form) is identical.
class FormPlacements {
public:
    struct Converted {
        std::shared_ptr<DesignGroup> group;
        // What the conversion placed, forms inside included: a copy counts
        // as many against the page's limit.
        size_t placements = 0;
    };

    // The earlier conversion of the form under an identical starting
    // state, or null.
    const Converted* Find(const std::shared_ptr<PDF::Group>& form, const GraphicsState& start);
    // The group the form's conversion made from that starting state; it
    // must not change afterwards except for its matrix and path style, which
    // every placement sets anew.
    void Keep(const std::shared_ptr<PDF::Group>& form, const GraphicsState& start, const Converted& converted);

    // A placement's copy of a converted form group.
    static std::shared_ptr<DesignGroup> Copy(DesignGroup& group);

private:
    struct Entry {
        // The stream, and the form group itself when the form's names
        // resolve in the resources of the content that draws it: either
        // may be freed and its address reused, which the weak links tell.
        std::weak_ptr<PDF::Object> stream;
        std::weak_ptr<PDF::Group> form;
        PathStyle pathStyle;
        TextStyle textStyle;
        Converted converted;
    };
    using Key = std::pair<const PDF::Object*, const PDF::Group*>;
    static Key keyOf(const std::shared_ptr<PDF::Group>& form);

    std::map<Key, std::vector<Entry>> m_forms;
};

} // namespace ConverterFromPDF
} // namespace ZRN
