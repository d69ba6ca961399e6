#pragma once

#include "pdf/BaseTypes/Object.h"

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

namespace PDF {

// Finds the first element of a typed-resource list whose own object (the
// array or dictionary it stands for) is a given object, through a hash
// instead of a walk: content asks once per colour, shading and pattern
// operator. Elements appended since the last look-up are indexed on the
// next one; a list that shrank, or a hit that no longer holds, has the
// index rebuilt.
template <class T>
class ResourceIndex {
public:
    // `objectOf` gives an element's own object.
    template <class ObjectOf>
    std::shared_ptr<T> Find(const std::vector<std::shared_ptr<T>>& list, const Object* object,
                            ObjectOf objectOf) {
        if (!object)
            return nullptr;
        for (int pass = 0; pass < 2; ++pass) {
            if (list.size() < m_indexed)
                clear();
            for (; m_indexed < list.size(); ++m_indexed)
                if (const Object* key = objectOf(*list[m_indexed]).get())
                    m_positions.emplace(key, m_indexed);
            auto found = m_positions.find(object);
            if (found == m_positions.end())
                return nullptr;
            const std::shared_ptr<T>& element = list[found->second];
            if (objectOf(*element).get() == object)
                return element;
            clear();
        }
        return nullptr;
    }

    // For elements whose own object changed: the next look-up indexes the
    // list afresh.
    void Invalidate() { clear(); }

private:
    void clear() {
        m_positions.clear();
        m_indexed = 0;
    }

    std::unordered_map<const Object*, size_t> m_positions;
    size_t m_indexed = 0;
};

} // namespace PDF
