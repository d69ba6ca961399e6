#pragma once

#include <memory>

namespace ZRN {

class OutputIntent;

namespace ConverterToPDFNew {

class Context;

// Adds an output intent of the design to the catalog's OutputIntents. Runs
// after the colour spaces are written: the destination profile is the
// stream of the ICC-based space written for it.
class OutputIntentsConverter {
public:
    explicit OutputIntentsConverter(Context* context) : m_context(context) {}

    // Writes nothing for an intent with neither profile, condition
    // identifier nor registry name.
    void Convert(const std::shared_ptr<OutputIntent>& intent);

private:
    Context* m_context;
};

} // namespace ConverterToPDFNew
} // namespace ZRN
