#pragma once

#include "imaging/Objects/Object.h"

#include <memory>

namespace ZRN {

// A vector path: segments in drawing order with the style they are painted in.
class Path : public Object {
public:
    static std::shared_ptr<Path> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;

protected:
    // The digest of the tag "Path" alone: every path has the same identifier.
    void CalcGlobalResourceID() override;
};

} // namespace ZRN
