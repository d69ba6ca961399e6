/*
 * Reads one token and accepts it only if it is a boolean keyword, otherwise putting the context
 * back where it was.
 */
#include "pdf/Parsing/BooleanParser.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/Boolean.h"
#include "pdf/Parsing/ParsingContext.h"

namespace PDF {

std::shared_ptr<Object> BooleanParser::ParseObject(ParsingContext& context) {
    context.BeginRecord();
    try {
        if (context.NextToken(true)) {
            const std::string& token = context.GetCurrentToken();
            if (token == "true" || token == "false") {
                context.CommitRecord();
                return Boolean::Create(token == "true");
            }
        }
        // Another kind of token is an ordinary mismatch, so it is rolled back without the report
        // that an exception gets.
        context.RollbackRecord();
        return std::shared_ptr<Object>();
    } catch (...) {
        VYT_REPORT_PARSE_FAILURE(context);
        context.RollbackRecord();
        return std::shared_ptr<Object>();
    }
}

} // namespace PDF
