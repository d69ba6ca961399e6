#pragma once

#include "pdf/BaseTypes/Object.h"

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace PDF {

// Finds the first element of a typed-resource list by a key of its own (the
// array or dictionary it stands for, or its id), through a hash instead of a
// walk: content asks once per colour, shading and pattern operator. Elements
// appended since the last look-up are indexed on the next one; a list that
// shrank, or a hit that no longer holds, has the index rebuilt. The empty
// key (null, empty text) finds nothing.
template <class T, class Key = const Object*>
class ResourceIndex {
public:
    // `keyOf` gives an element's key: its own object or its text.
    template <class KeyOf>
    std::shared_ptr<T> Find(const std::vector<std::shared_ptr<T>>& list, const Key& wanted, KeyOf keyOf) {
        if (wanted == Key())
            return nullptr;
        for (int pass = 0; pass < 2; ++pass) {
            if (list.size() < m_indexed)
                clear();
            for (; m_indexed < list.size(); ++m_indexed) {
                Key key = keyFrom(keyOf(*list[m_indexed]));
                if (!(key == Key()))
                    m_positions.emplace(std::move(key), m_indexed);
            }
            auto found = m_positions.find(wanted);
            if (found == m_positions.end()) {
                if constexpr (std::is_same_v<Key, std::string>)
                    return findRenamed(list, wanted, keyOf);
                return nullptr;
            }
            const std::shared_ptr<T>& element = list[found->second];
            if (keyFrom(keyOf(*element)) == wanted)
                return element;
            clear();
        }
        return nullptr;
    }

    // For elements whose own object changed: the next look-up indexes the
    // list afresh.
    void Invalidate() { clear(); }

private:
    template <class U>
    static const Object* keyFrom(const std::shared_ptr<U>& object) {
        return object.get();
    }
    static const std::string& keyFrom(const std::string& text) { return text; }

    // An id may be given to an element after it was indexed: a miss walks
    // the list once, and a hit there has the index rebuilt. Misses by id are
    // rare (a resource never written); an element's own object never changes.
    template <class KeyOf>
    std::shared_ptr<T> findRenamed(const std::vector<std::shared_ptr<T>>& list, const Key& wanted, KeyOf keyOf) {
        for (const std::shared_ptr<T>& element : list)
            if (keyFrom(keyOf(*element)) == wanted) {
                clear();
                return element;
            }
        return nullptr;
    }

    void clear() {
        m_positions.clear();
        m_indexed = 0;
    }

    std::unordered_map<Key, size_t> m_positions;
    size_t m_indexed = 0;
};

} // namespace PDF
