/*
 * Runs the section chain with reference binding switched off and keeps its trailer beside the
 * returned table, so the trailer is to be fetched after parsing.
 */
#include "pdf/Parsing/CrossReferenceTableParser.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/Document/CrossReferenceTable.h"
#include "pdf/Parsing/CrossReferenceChain.h"
#include "pdf/Parsing/ParsingContext.h"

namespace PDF {

std::shared_ptr<Object> CrossReferenceTableParser::ParseObject(ParsingContext& context) {
    const bool binding = context.IsBindingReferences();
    try {
        context.SetBindingReferences(false);
        CrossReferenceChain chain(context);
        std::shared_ptr<CrossReferenceTable> table = chain.Read(true);
        // Assigned only after the chain is read; a failed read leaves the earlier trailer.
        m_trailer = chain.GetTrailer();
        context.SetBindingReferences(binding);
        return table;
    } catch (...) {
        VYT_REPORT_PARSE_FAILURE(context);
        // Restores the caller's setting on failure too.
        context.SetBindingReferences(binding);
        return std::shared_ptr<Object>();
    }
}

} // namespace PDF
