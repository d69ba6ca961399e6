#pragma once

#include <memory>

namespace PDF {
class Dictionary;
} // namespace PDF

namespace ZRN {

class PDFAnnotation;

namespace ConverterFromPDF {

class Context;

// One annotation dictionary of a page, kept with its subtype, rectangle and
// contents for export.
class AnnotationConverter {
public:
    explicit AnnotationConverter(Context* context) : m_context(context) {}

    std::shared_ptr<PDFAnnotation> Convert(const std::shared_ptr<PDF::Dictionary>& annotation);

private:
    // "Unknown annotation subtype" without a Subtype name; a Rect array that
    // does not hold four numbers fails as the value conversions do. Contents
    // is a PDF text string, literal or hexadecimal, kept as UTF-8.
    std::shared_ptr<PDFAnnotation> ConvertGenericPDF(const std::shared_ptr<PDF::Dictionary>& annotation);

    Context* m_context;
};

} // namespace ConverterFromPDF
} // namespace ZRN
