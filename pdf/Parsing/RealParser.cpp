/*
 * Turns the next token of a parsing context into a shared real object. ParseObject opens a record,
 * accepts only digits and points after an optional sign, and lets ValueOf convert the text. A
 * token with other characters rolls the record back and gives an empty pointer, so the context can
 * be read another way.
 */
#include "pdf/Parsing/RealParser.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/Real.h"
#include "pdf/Parsing/ParsingContext.h"
#include "pdf/Parsing/SharedScalars.h"

#include <charconv>

namespace PDF {

// from_chars takes a leading minus but no plus, hence the skipped character: "+.5" is converted
// from ".5" and gives 0.5.
float RealParser::ValueOf(const char* token, size_t length) {
    // A token without a number ("-", ".") is 0.
    const char* begin = token + (length > 0 && token[0] == '+' ? 1 : 0);
    double value = 0;
    if (std::from_chars(begin, token + length, value).ec != std::errc())
        value = 0;
    return static_cast<float>(value);
}

std::shared_ptr<Object> RealParser::ParseObject(ParsingContext& context) {
    context.BeginRecord();
    try {
        if (!context.NextToken(true))
            VYT_THROW("Can't read real");
        const std::string& token = context.GetCurrentToken();
        size_t at = token[0] == '+' || token[0] == '-' ? 1 : 0;
        for (size_t i = at; i < token.size(); ++i) {
            if ((token[i] < '0' || token[i] > '9') && token[i] != '.') {
                context.RollbackRecord();
                return std::shared_ptr<Object>();
            }
        }
        const float value = ValueOf(token.data(), token.size());
        context.CommitRecord();
        return SharedScalars::GetReal(value);
    } catch (...) {
        VYT_REPORT_PARSE_FAILURE(context);
        context.RollbackRecord();
        return std::shared_ptr<Object>();
    }
}

} // namespace PDF
