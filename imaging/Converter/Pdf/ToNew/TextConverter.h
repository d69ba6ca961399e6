#pragma once

#include <memory>

namespace ZRN {

class Font;
class Matrix;
class Text;
class TextDiv;
class TextSpan;
class TextStyle;

namespace ConverterToPDFNew {

class Context;

// Writes flat texts as text objects, and text frames as what frame output
// makes of them, into the current content. Fonts must have been written
// before: a font is named by the resource identifier it was written under.
class TextConverter {
public:
    explicit TextConverter(Context* context) : m_context(context) {}

    void Convert(const Text& text);
    void Convert(const TextDiv& frame);

private:
    void convertOutlined(const Text& text);
    void convertSpan(const std::shared_ptr<const TextSpan>& span);
    void convertTextStyle(const TextStyle& style);
    void setTextFont(const std::shared_ptr<Font>& font, float size);
    void setTransform(const Matrix& matrix);

    Context* m_context;
};

} // namespace ConverterToPDFNew
} // namespace ZRN
