#pragma once

#include <memory>

namespace ZRN {

class Pattern;

namespace ConverterToPDFNew {

class Context;

// Writes each used tiling or shading pattern once. Nothing is written yet.
class PatternsConverter {
public:
    explicit PatternsConverter(Context* context) : m_context(context) {}

    void ConvertDefinition(const std::shared_ptr<Pattern>& pattern);

private:
    Context* m_context;
};

} // namespace ConverterToPDFNew
} // namespace ZRN
