#pragma once

#include "imaging/Objects/BaseObject.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

#include <functional>
#include <utility>

namespace ZRN {

// Calls one function for every object of type T met in a walk, hidden ones
// included, and enters every container. Applied to a page it meets the page
// itself, its groups, its design objects and image placeholders.
template <class T>
class TypeProcessor : public BaseObjectsProcessor {
public:
    using Function = std::function<void(T&)>;

    explicit TypeProcessor(Function function) : m_function(std::move(function)) {}

    using BaseObjectsProcessor::Process;

    // Every specific Process ends here by default.
    void Process(BaseObject& object) override {
        if (T* typed = dynamic_cast<T*>(&object))
            m_function(*typed);
    }

private:
    Function m_function;
};

} // namespace ZRN
