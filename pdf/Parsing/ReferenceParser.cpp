/*
 * Recognises an indirect reference by reading ahead: two integers, then the token "R". All of this
 * happens inside one record that is rolled back on a mismatch or an exception, so plain numbers
 * such as "10 20" stay available to another parser. On success the record is committed and the
 * reference returned, bound or not.
 */
#include "pdf/Parsing/ReferenceParser.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/Document/CrossReferenceTable.h"
#include "pdf/Document/Document.h"
#include "pdf/Parsing/IntegerParser.h"
#include "pdf/Parsing/ParsingContext.h"

namespace PDF {

std::shared_ptr<Object> ReferenceParser::ParseObject(ParsingContext& context) {
    context.BeginRecord();
    try {
        int32_t number = 0;
        int32_t generation = 0;
        if (!IntegerParser::ReadInt(context, number) || !IntegerParser::ReadInt(context, generation)) {
            context.RollbackRecord();
            return std::shared_ptr<Object>();
        }
        if (!context.NextToken(true))
            VYT_THROW("Can't read ref 2");
        if (context.GetCurrentToken() != "R") {
            context.RollbackRecord();
            return std::shared_ptr<Object>();
        }
        const std::shared_ptr<Document>& document = context.GetDocument();
        std::shared_ptr<Reference> reference = Reference::Create(document, number, generation);
        // The table takes the generation first: "12 0 R" asks for GetObject(0, 12).
        if (context.IsBindingReferences() && document)
            reference->SetObject(document->GetCrossReferenceTable()->GetObject(generation, number));
        context.CommitRecord();
        return reference;
    } catch (...) {
        VYT_REPORT_PARSE_FAILURE(context);
        context.RollbackRecord();
        return std::shared_ptr<Object>();
    }
}

} // namespace PDF
