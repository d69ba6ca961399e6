#pragma once

#include "pdf/Parsing/Parser.h"

#include <memory>
#include <string>
#include <vector>

namespace PDF {

class Operation;

// Reads one content-stream operation: an inline image ("BI" ... "EI"), or
// operands followed by the operator, which is the next token that does not
// begin a value, whatever it is.
//
// Name operands are looked up in the resource category of their operator: a
// font for Tf, an XObject for Do, a colour space for cs and CS, a pattern for
// scn and SCN, a graphics state for gs, a shading for sh, and properties for
// the second operand of BDC and DP. A name found is replaced by the resource
// object (a form XObject by a PDF::Group built over it), which is also listed
// among the operation's resolved resources unless it is a group; other names
// stay names. Every invocation of one form with one resource provider in a
// document gets the same group (see PDF::BuiltForms).
//
// An operation that fails (operands at the end without an operator, a form
// that cannot be built, is already being built or lies more than 100 forms
// deep, a broken inline image) is
// dropped: its tokens are not given back, and for "BI" everything up to and
// including the next "EI" goes with it, so that the content reads on.
//
// Reading a content again (see ContentParser), a "Do" of a resource listed
// as refused fails without a warning; the first reading adds to the list
// every resource whose "Do" failed.
class OperationParser : public Parser {
public:
    explicit OperationParser(bool rereading = false, std::vector<const Object*>* refusedForms = nullptr)
        : m_rereading(rereading), m_refusedForms(refusedForms) {}

    std::shared_ptr<Object> ParseObject(ParsingContext& context) override;

    // For a reader that took the operands and the operator from the bytes
    // itself: the operands gathered so far (cleared before each operation),
    // and the operation of that operator over them, names resolved as
    // above, built in `recycled` when given (see Operation::Recycle).
    // Throws where ParseObject would drop the operation.
    std::vector<std::shared_ptr<Object>>& Operands() { return m_operands; }
    std::shared_ptr<Operation> MakeOperation(ParsingContext& context, const std::string& name,
                                             std::shared_ptr<Operation> recycled = nullptr);

private:
    bool m_rereading;
    std::vector<const Object*>* m_refusedForms;
    bool isRefused(const Object* resource) const;

    // Operands are gathered here, so that each operation's own list is
    // allocated once at its size.
    std::vector<std::shared_ptr<Object>> m_operands;

    // For a form XObject the built group, for another XObject the object
    // itself, else empty. A form that cannot be built throws.
    std::shared_ptr<Object> resolveXObject(ParsingContext& context, const std::shared_ptr<Object>& object);
};

} // namespace PDF
