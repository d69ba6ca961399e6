/*
 * Peeks at the next token and hands the still unread input to the parsers its first character
 * allows, in a fixed order, until one gives a value. Attempts that may fail normally run with the
 * quiet flag set, and the caller's flag is put back before returning. An empty result leaves the
 * token unread, which is how OperationParser finds the operator after its operands.
 */
#include "pdf/Parsing/ObjectsParser.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/Null.h"
#include "pdf/Parsing/ArrayParser.h"
#include "pdf/Parsing/BooleanParser.h"
#include "pdf/Parsing/CharStringParser.h"
#include "pdf/Parsing/HexStringParser.h"
#include "pdf/Parsing/IntegerParser.h"
#include "pdf/Parsing/NameParser.h"
#include "pdf/Parsing/ParsingContext.h"
#include "pdf/Parsing/RealParser.h"
#include "pdf/Parsing/ReferenceParser.h"
#include "pdf/Parsing/SharedScalars.h"
#include "pdf/Parsing/StreamParser.h"

namespace PDF {

namespace {

// Runs the parser with the quiet flag set, for attempts whose failure only
// means "try the next kind".
std::shared_ptr<Object> tryQuietly(Parser&& parser, ParsingContext& context) {
    // The flag stays set on return; the caller has to restore it.
    context.SetQuiet(true);
    return parser.ParseObject(context);
}

} // namespace

std::shared_ptr<Object> ObjectsParser::ParseObject(ParsingContext& context) {
    // Saved because the caller may itself be in a quiet attempt, which must stay quiet.
    const bool quiet = context.IsQuiet();
    context.BeginRecord();
    try {
        std::string token;
        if (!context.PeekToken(token))
            VYT_THROW("Can't read token");
        std::shared_ptr<Object> value;
        switch (token[0]) {
        case '(':
            value = CharStringParser().ParseObject(context);
            break;
        case '+':
        case '-':
            value = tryQuietly(IntegerParser(), context);
            context.SetQuiet(quiet);
            if (!value)
                value = RealParser().ParseObject(context);
            break;
        case '.':
            value = RealParser().ParseObject(context);
            break;
        case '/':
            value = NameParser().ParseObject(context);
            break;
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9':
            // The longest form goes first: tried as an integer, "12 0 R" would give just 12. "12
            // 0" fails as a reference and is read again as 12, and "1.5" falls through to the real
            // parser.
            value = tryQuietly(ReferenceParser(), context);
            if (!value)
                value = tryQuietly(IntegerParser(), context);
            // Restored before the last attempt, so that its failure can be reported.
            context.SetQuiet(quiet);
            if (!value)
                value = RealParser().ParseObject(context);
            break;
        case '<':
            value = tryQuietly(StreamParser(), context);
            if (!value)
                value = tryQuietly(HexStringParser(), context);
            break;
        case '[':
            value = ArrayParser().ParseObject(context);
            break;
        case 't':
        case 'f':
            value = BooleanParser().ParseObject(context);
            break;
        case 'n':
            // The whole word must match; another token starting with "n" gives an empty result. It
            // was only peeked, so it is consumed here.
            if (token == "null") {
                context.NextToken(true);
                value = SharedScalars::GetNull();
            }
            break;
        default:
            break;
        }
        context.SetQuiet(quiet);
        if (value)
            context.CommitRecord();
        else
            context.RollbackRecord();
        return value;
    } catch (...) {
        // The exception may come out of a quiet attempt, so the flag is restored before the
        // failure is reported.
        context.SetQuiet(quiet);
        VYT_REPORT_PARSE_FAILURE(context);
        context.RollbackRecord();
        return std::shared_ptr<Object>();
    }
}

} // namespace PDF
