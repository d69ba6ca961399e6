#pragma once

#include "imaging/Objects/Function.h"

#include <memory>

namespace ZRN {

// PDF function type 4: a program of the PostScript calculator language.
class PostScriptFunction : public Function {
public:
    PostScriptFunction();
    static std::shared_ptr<PostScriptFunction> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
};

} // namespace ZRN
