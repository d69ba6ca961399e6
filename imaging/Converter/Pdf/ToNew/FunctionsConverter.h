#pragma once

#include <memory>

namespace PDF {
class Object;
} // namespace PDF

namespace ZRN {

class Function;

namespace ConverterToPDFNew {

class Context;

// Writes functions as PDF function objects. Nothing is written yet.
class FunctionsConverter {
public:
    explicit FunctionsConverter(Context* context) : m_context(context) {}

    // The reference of the new function object; none yet.
    std::shared_ptr<PDF::Object> Convert(const std::shared_ptr<Function>& function);

private:
    Context* m_context;
};

} // namespace ConverterToPDFNew
} // namespace ZRN
