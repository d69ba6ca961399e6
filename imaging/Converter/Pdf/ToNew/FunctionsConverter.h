#pragma once

#include <memory>

namespace PDF {
class Object;
class Stream;
} // namespace PDF

namespace ZRN {

class Function;

namespace ConverterToPDFNew {

class Context;

// Writes design functions as PDF function objects. Nothing is cached: each
// call adds a new indirect object, so a function used twice is written twice.
class FunctionsConverter {
public:
    explicit FunctionsConverter(Context* context) : m_context(context) {}

    // The reference of the new function object. Fails with "Unknown function
    // type %i" for a type other than 0, 2, 3 and 4, and with "Function without
    // data" for a sampled function without samples or a PostScript function
    // without a program.
    std::shared_ptr<PDF::Object> Convert(const std::shared_ptr<Function>& function);

private:
    std::shared_ptr<PDF::Object> convertSampled(const std::shared_ptr<Function>& function);
    std::shared_ptr<PDF::Object> convertExponential(const std::shared_ptr<Function>& function);
    std::shared_ptr<PDF::Object> convertStitching(const std::shared_ptr<Function>& function);
    std::shared_ptr<PDF::Object> convertPostScript(const std::shared_ptr<Function>& function);

    std::shared_ptr<PDF::Object> addObject(const std::shared_ptr<PDF::Object>& object);

    Context* m_context;
};

} // namespace ConverterToPDFNew
} // namespace ZRN
