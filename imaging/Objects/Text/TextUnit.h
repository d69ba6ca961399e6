#pragma once

#include "imaging/Objects/Object.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

#include <memory>
#include <vector>

namespace ZRN {

// A node of structured text. Frames hold paragraphs, paragraphs hold lines,
// lines hold ranges and spans.
class TextUnit : public Object {
public:
    void Apply(BaseObjectsProcessor& processor) override;

protected:
    // The walk of a container (line, paragraph or frame). Each container's
    // Apply passes itself, so the visitor gets its exact type: Process and
    // Enter, then, when Enter allows, each child in reading order and Leave.
    template <class Container>
    static void applyContainer(Container& container, const std::vector<std::shared_ptr<TextUnit>>& children,
                               BaseObjectsProcessor& processor) {
        processor.Process(container);
        if (!processor.Enter(container))
            return;
        for (const std::shared_ptr<TextUnit>& child : children)
            child->Apply(processor);
        processor.Leave(container);
    }
};

} // namespace ZRN
