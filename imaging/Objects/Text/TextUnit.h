#pragma once

#include "imaging/Objects/Object.h"

namespace ZRN {

// A node of structured text. Frames hold paragraphs, paragraphs hold lines,
// lines hold ranges and spans.
class TextUnit : public Object {
public:
    void Apply(BaseObjectsProcessor& processor) override;
};

} // namespace ZRN
