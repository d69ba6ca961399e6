/*
 * Takes one token, requires a leading "/" and passes the rest through
 * Name::WithoutNeedlessEscapes. ReadName returns plain text, as InlineImageParser needs for its
 * keys, and signals failure by throwing, after closing its record. ParseObject makes a name object
 * of that text and turns the exception into an empty result.
 */
#include "pdf/Parsing/NameParser.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/Parsing/ParsingContext.h"
#include "pdf/Parsing/SharedScalars.h"

namespace PDF {

std::string NameParser::ReadName(ParsingContext& context) {
    VYT_TRY {
        context.BeginRecord();
        if (!context.NextToken(true)) {
            context.RollbackRecord();
            VYT_THROW("Can't read name");
        }
        const std::string& token = context.GetCurrentToken();
        if (token[0] != '/') {
            context.RollbackRecord();
            VYT_THROW("Not a name");
        }
        std::string text = Name::WithoutNeedlessEscapes(token.substr(1));
        context.CommitRecord();
        return text;
    }
    VYT_CATCH
}

std::shared_ptr<Object> NameParser::ParseObject(ParsingContext& context) {
    try {
        return SharedScalars::GetName(ReadName(context));
    } catch (...) {
        VYT_REPORT_PARSE_FAILURE(context);
        return std::shared_ptr<Object>();
    }
}

} // namespace PDF
