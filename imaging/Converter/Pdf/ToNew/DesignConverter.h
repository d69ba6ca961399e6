#pragma once

#include "imaging/Converter/Pdf/ToNew/Context.h"

#include <memory>

namespace PDF {
class Document;
}

namespace ZRN {

class Design;
class DesignPage;

namespace ConverterToPDFNew {

// Turns a design, or one page of it, into a new PDF document for the PDF
// writer: collects what each page uses, writes each used resource once, then
// forms, then pages. It writes no file itself; callers add Creator and Title
// and hand the document on. One converter serves one conversion.
class DesignConverter {
public:
    // The output type orders the pages (an order kind of the design), tells
    // page layouts what to show, and 2 (separations) leaves output intents
    // out.
    explicit DesignConverter(int outputType);

    // Callers set the output options here before converting.
    Context& GetContext() { return m_Context; }

    std::shared_ptr<PDF::Document> Convert(Design& design);
    // Empty when the page draws nothing and empty pages are not kept.
    std::shared_ptr<PDF::Document> ConvertSinglePage(Design& design, DesignPage& page);

private:
    std::shared_ptr<PDF::Document> createPDFDocument(Design& design);
    void convertUsedFonts();
    void convertLayers();
    void convertUsedColors(Design& design);
    void convertUsedImages();
    void convertUsedShadings();
    // Patterns, forms and soft masks, each after what it draws with.
    void convertUsedContents();
    void convertResources(Design& design);
    bool writesOutputIntents() const;

    Context m_Context;
};

} // namespace ConverterToPDFNew
} // namespace ZRN
