#pragma once

#include <memory>

namespace PDF {
class Pattern;
}

namespace ZRN {

class Pattern;
class ShadingPattern;
class TilingPattern;

namespace ConverterToPDFNew {

class Context;

// Writes each used tiling or shading pattern once as an indirect object and
// registers it in the document under the pattern's resource identifier,
// where pattern colours find it. Shadings must be written before.
class PatternsConverter {
public:
    explicit PatternsConverter(Context* context) : m_context(context) {}

    // A failure registers nothing, so that the pattern can be written again
    // once what its content uses is written.
    void ConvertDefinition(const std::shared_ptr<Pattern>& pattern);

private:
    std::shared_ptr<PDF::Pattern> convertTilingDefinition(const TilingPattern& pattern);
    std::shared_ptr<PDF::Pattern> convertShadingDefinition(const ShadingPattern& pattern);

    Context* m_context;
};

} // namespace ConverterToPDFNew
} // namespace ZRN
