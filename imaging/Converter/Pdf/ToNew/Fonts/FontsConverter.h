#pragma once

#include "imaging/Processor/BaseObjectsProcessor.h"

#include <memory>

namespace ZRN {

class FontSerializationProperties;

namespace ConverterToPDFNew {

class Context;

// Writes each font applied to it into the output document, dispatching by
// font class: system fonts to their simple or composite writer, fonts taken
// from PDF files to the writer that copies their dictionaries. Encoding
// instances write nothing; the font they view is written instead.
class FontsConverter : public BaseObjectsProcessor {
public:
    FontsConverter(Context* context, const std::shared_ptr<FontSerializationProperties>& properties)
        : m_context(context), m_properties(properties) {}

    using BaseObjectsProcessor::Process;
    void Process(SystemFont& font) override;
    void Process(PDFFont& font) override;

private:
    Context* m_context;
    std::shared_ptr<FontSerializationProperties> m_properties;
};

} // namespace ConverterToPDFNew
} // namespace ZRN
