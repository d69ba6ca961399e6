/*
 * Reads one token as a decimal number, with all public readers sharing readNumber and differing in
 * sign and limit. The token is taken inside a record and given back on failure, which lets
 * ObjectsParser try another kind on the same text.
 */
#include "pdf/Parsing/IntegerParser.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/Parsing/ParsingContext.h"

#include <limits>

namespace PDF {

namespace {

// Reads the next token as a decimal number within `limit` (the magnitude
// limit of a negative number is `limit` + 1); false, with the token given
// back, when it is not one.
bool readNumber(ParsingContext& context, bool allowSign, int64_t limit, int64_t& value) {
    context.BeginRecord();
    if (!context.NextToken(true)) {
        context.RollbackRecord();
        return false;
    }
    const std::string& token = context.GetCurrentToken();
    size_t at = 0;
    bool negative = false;
    if (allowSign && (token[0] == '-' || token[0] == '+')) {
        negative = token[0] == '-';
        at = 1;
    }
    // Negative numbers reach one further, so -2147483648 is accepted while 2147483648 is not.
    const int64_t magnitudeLimit = negative ? limit + 1 : limit;
    int64_t result = 0;
    for (; at < token.size(); ++at) {
        char c = token[at];
        // The range is tested before multiplying, so the result cannot overflow. With the limit
        // 2147483647 and 214748364 read so far, a next digit 7 passes, but 8 gives (2147483647 -
        // 8) / 10 = 214748363 and fails. The "." of "1.5" fails here as well.
        if (c < '0' || c > '9' || result > (magnitudeLimit - (c - '0')) / 10) {
            context.RollbackRecord();
            return false;
        }
        result = result * 10 + (c - '0');
    }
    context.CommitRecord();
    // Set only on success; after a failure the caller's variable keeps its old value.
    value = negative ? -result : result;
    return true;
}

} // namespace

bool IntegerParser::ReadInt(ParsingContext& context, int32_t& value) {
    VYT_TRY {
        int64_t result = 0;
        if (!readNumber(context, true, std::numeric_limits<int32_t>::max(), result))
            return false;
        value = static_cast<int32_t>(result);
        return true;
    }
    VYT_CATCH
}

bool IntegerParser::ReadUnsigned(ParsingContext& context, int32_t& value) {
    VYT_TRY {
        int64_t result = 0;
        if (!readNumber(context, false, std::numeric_limits<int32_t>::max(), result))
            return false;
        value = static_cast<int32_t>(result);
        return true;
    }
    VYT_CATCH
}

bool IntegerParser::ReadUnsigned64(ParsingContext& context, int64_t& value) {
    VYT_TRY {
        return readNumber(context, false, std::numeric_limits<int64_t>::max() - 1, value);
    }
    VYT_CATCH
}

std::shared_ptr<Object> IntegerParser::ParseObject(ParsingContext& context) {
    try {
        int32_t value = 0;
        if (!ReadInt(context, value))
            return std::shared_ptr<Object>();
        return Integer::Create(value);
    } catch (...) {
        VYT_REPORT_PARSE_FAILURE(context);
        return std::shared_ptr<Object>();
    }
}

} // namespace PDF
