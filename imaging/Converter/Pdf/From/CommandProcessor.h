#pragma once

#include <memory>

namespace PDF {
class Operation;
} // namespace PDF

namespace ZRN {

class Object;

namespace ConverterFromPDF {

class Context;

// What a processor tells the interpreter about one operation.
struct CommandResult {
    // A path processor started a new current path; a text processor began a
    // text object (BT).
    bool begun = false;
    // What an XObject processor made (a group for a form, a design object
    // holding an image) or the shading fill a shading processor made.
    std::shared_ptr<Object> object;
    // The operation draws something import leaves out (an image, for now):
    // nothing is placed, as for an operator without a processor.
    bool skipped = false;
};

// The base of the processors that interpret one category of content-stream
// operators. A processor lives for one content stream, holds only the import
// context, and changes the context's state; failures are exceptions. The
// interpreter decides from the result what it places.
class CommandProcessor {
public:
    explicit CommandProcessor(Context* context) : m_context(context) {}
    CommandProcessor(const CommandProcessor&) = delete;
    CommandProcessor& operator=(const CommandProcessor&) = delete;
    virtual ~CommandProcessor() = default;

    virtual CommandResult ProcessCommand(const PDF::Operation& operation) = 0;

protected:
    Context* m_context;
};

} // namespace ConverterFromPDF
} // namespace ZRN
