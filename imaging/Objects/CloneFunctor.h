#pragma once

#include "imaging/Objects/BaseObject.h"

#include <memory>

namespace ZRN {

// Clones list members element by element with one share flag, as in
// std::transform(source.begin(), source.end(), target.begin(), CloneFunctor(share)).
class CloneFunctor {
public:
    explicit CloneFunctor(bool share) : m_share(share) {}

    template <class T>
    std::shared_ptr<T> operator()(const std::shared_ptr<T>& object) const {
        if (!object)
            return std::shared_ptr<T>();
        return BaseObject::CloneAs<T>(*object, m_share);
    }

private:
    bool m_share;
};

} // namespace ZRN
