#pragma once

#include <memory>

namespace PDF {
class Reference;
} // namespace PDF

namespace ZRN {

class DesignLayer;

namespace ConverterToPDFNew {

class Context;

// Writes the design's layers as optional-content groups, all on, with the
// catalog's OCProperties, and records each group in the context under its
// layer value, so that content on a layer can be marked as on its group.
class LayerConverter {
public:
    explicit LayerConverter(Context* context) : m_context(context) {}

    // Nothing is written for a design without layers.
    void Convert();

private:
    // The group's reference; a later layer with the same value replaces the
    // record of an earlier one.
    std::shared_ptr<PDF::Reference> convertLayer(const DesignLayer& layer);

    Context* m_context;
};

} // namespace ConverterToPDFNew
} // namespace ZRN
