#pragma once

#include <memory>

namespace ZRN {

namespace ConverterToPDFNew {

class Context;

// Writes the design's layers as optional-content groups and records them in
// the context under their layer values. Nothing is written yet: content on a
// layer is marked as on an unknown layer.
class LayerConverter {
public:
    explicit LayerConverter(Context* context) : m_context(context) {}

    void Convert();

private:
    Context* m_context;
};

} // namespace ConverterToPDFNew
} // namespace ZRN
