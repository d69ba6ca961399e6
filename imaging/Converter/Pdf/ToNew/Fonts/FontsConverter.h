#pragma once

#include "imaging/Processor/BaseObjectsProcessor.h"

#include <memory>

namespace ZRN {

class FontSerializationProperties;

namespace ConverterToPDFNew {

class Context;

// Writes each font applied to it into the output document, dispatching by
// font class. Nothing is written yet: saved PDFs carry no text.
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
