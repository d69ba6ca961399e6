#pragma once

#include <memory>

namespace PDF {
class Dictionary;
} // namespace PDF

namespace ZRN {

class Function;

namespace ConverterFromPDF {

class Context;

// Turns a PDF function (types 0, 2, 3 and 4) into a model function. Sample
// data and calculator programs are kept as copies of their data sources,
// still encoded. Within one import each PDF function object is converted
// once (the context remembers it), so a function that a stitching function
// or several colour spaces name many times stays one shared function.
class FunctionsConverter {
public:
    explicit FunctionsConverter(Context* context) : m_context(context) {}

    // The function as a dictionary; a stream answers as one. Fails with
    // "Invalid FunctionType" and the messages of each type; stitching
    // functions nested deeper than the model allows (or leading back to
    // themselves) fail with "Invalid stitching function".
    std::shared_ptr<Function> Convert(const std::shared_ptr<PDF::Dictionary>& function);

private:
    // `depth`: stitching functions enclosing this one.
    std::shared_ptr<Function> convert(const std::shared_ptr<PDF::Dictionary>& function, int depth);
    std::shared_ptr<Function> convertSampled(const std::shared_ptr<PDF::Dictionary>& function);
    std::shared_ptr<Function> convertExponential(const std::shared_ptr<PDF::Dictionary>& function);
    std::shared_ptr<Function> convertStitching(const std::shared_ptr<PDF::Dictionary>& function, int depth);
    std::shared_ptr<Function> convertPostScript(const std::shared_ptr<PDF::Dictionary>& function);

    Context* m_context;
};

} // namespace ConverterFromPDF
} // namespace ZRN
