#pragma once

#include <memory>

namespace ZRN {

class OutputIntent;

namespace ConverterToPDFNew {

class Context;

// Adds the design's output intents to the catalog. Nothing is written yet.
class OutputIntentsConverter {
public:
    explicit OutputIntentsConverter(Context* context) : m_context(context) {}

    void Convert(const std::shared_ptr<OutputIntent>& intent);

private:
    Context* m_context;
};

} // namespace ConverterToPDFNew
} // namespace ZRN
