#pragma once

#include "pdf/Parsing/Parser.h"

namespace PDF {

class Dictionary;

// Reads the cross-reference data of a file that starts with a classic
// "xref" table at the current place, with every older section its "Prev"
// entries lead to (see CrossReferenceChain), and merges the trailers, the
// newest values winning.
class CrossReferenceTableParser : public Parser {
public:
    // The CrossReferenceTable, or empty.
    std::shared_ptr<Object> ParseObject(ParsingContext& context) override;
    // The merged trailer; empty when the table has none.
    const std::shared_ptr<Dictionary>& GetTrailer() const { return m_trailer; }

private:
    std::shared_ptr<Dictionary> m_trailer;
};

} // namespace PDF
