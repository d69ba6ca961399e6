#pragma once

#include "pdf/Parsing/Parser.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace PDF {

class Operation;
class OperationParser;

// Reads a whole content stream operation by operation until the input ends.
// An operation that fails is dropped and the rest read on; one warning per
// content gives the number dropped.
//
// A content read again after its operations were let go reads to the same
// operations without repeating the first reading's warnings: the first
// reading lists the resources whose "Do" failed (a form then under way,
// nested too deep or broken) in `refusedForms` (may be null), and a
// rereading drops those operations again without building anything.
class ContentParser : public Parser {
public:
    using OperationSink = std::function<void(const std::shared_ptr<Operation>&)>;

    explicit ContentParser(bool rereading = false, std::vector<const Object*>* refusedForms = nullptr)
        : m_rereading(rereading), m_refusedForms(refusedForms) {}

    // The whole stream as a PDF::Content.
    std::shared_ptr<Object> ParseObject(ParsingContext& context) override;
    // Hands each operation to the sink as soon as it is read and keeps none,
    // so that a page of millions of operations never exists whole. What the
    // sink throws reaches the caller. False when the reading itself failed
    // (reported; the operations handed on so far stay handed on).
    bool Parse(ParsingContext& context, const OperationSink& sink);
    // The same over a content held in memory, whose bytes the context reads
    // too: plain operations (numbers, names and an operator) are read from
    // the bytes directly, anything else through the context as above, with
    // the same operations, drops and messages.
    bool Parse(ParsingContext& context, const uint8_t* data, size_t size, const OperationSink& sink);

private:
    // Reads operations through the context to the end of the input.
    bool readThroughContext(ParsingContext& context, OperationParser& operations, int& dropped,
                            const OperationSink& sink);
    void warnDropped(int dropped) const;

    bool m_rereading;
    std::vector<const Object*>* m_refusedForms;
};

} // namespace PDF
