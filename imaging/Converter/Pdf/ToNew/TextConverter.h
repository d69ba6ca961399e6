#pragma once

#include <memory>

namespace ZRN {

class Text;
class TextDiv;

namespace ConverterToPDFNew {

class Context;

// Writes flat texts and text frames into the current content. Saved PDFs
// carry no text yet: both write nothing.
class TextConverter {
public:
    explicit TextConverter(Context* context) : m_context(context) {}

    void Convert(const Text& text);
    void Convert(const TextDiv& frame);

private:
    Context* m_context;
};

} // namespace ConverterToPDFNew
} // namespace ZRN
