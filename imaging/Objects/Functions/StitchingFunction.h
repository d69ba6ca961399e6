#pragma once

#include "imaging/Objects/Function.h"

#include <memory>
#include <vector>

namespace ZRN {

// PDF function type 3: cuts its one-input domain into parts, each served by a
// sub-function. Walks visit the sub-functions as children.
class StitchingFunction : public Function {
public:
    StitchingFunction();
    static std::shared_ptr<StitchingFunction> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    void copyContentFrom(const BaseObject* source, bool share) override;

    void SetFunctions(const std::vector<std::shared_ptr<Function>>& functions);
    const std::vector<std::shared_ptr<Function>>& GetFunctions() const { return m_functions; }

private:
    std::vector<std::shared_ptr<Function>> m_functions;
};

} // namespace ZRN
