#pragma once

#include "pdf/Parsing/Parser.h"

#include <functional>
#include <memory>
#include <vector>

namespace PDF {

class Operation;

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

private:
    bool m_rereading;
    std::vector<const Object*>* m_refusedForms;
};

} // namespace PDF
