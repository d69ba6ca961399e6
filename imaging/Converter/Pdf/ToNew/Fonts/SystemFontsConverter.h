#pragma once

#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {
namespace ConverterToPDFNew {

class Context;

// Hands a system font to the writer of its kind: simple fonts get one-byte
// codes and standard encodings, composite fonts two-byte glyph codes.
class SystemFontsConverter : public BaseObjectsProcessor {
public:
    explicit SystemFontsConverter(Context* context) : m_context(context) {}

    using BaseObjectsProcessor::Process;
    void Process(SystemSimpleFont& font) override;
    void Process(SystemCompositeFont& font) override;

private:
    Context* m_context;
};

} // namespace ConverterToPDFNew
} // namespace ZRN
