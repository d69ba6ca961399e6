#pragma once

#include <memory>
#include <string>

namespace PDF {

class Object;
class ParsingContext;

// The base of every syntax parser. A parser keeps no state between calls and
// follows one protocol on the context: it opens a record before it takes
// tokens, commits it when it has read its item, and rolls it back when the
// input is not its item, so that the caller can try another parser at the
// same place. It never throws: a failure inside is logged (unless the context
// is quiet), the tokens go back, and the result is empty. A parser that
// changes the quiet or bind-references flag restores it on every way out.
class Parser {
public:
    virtual ~Parser();
    // The item read, or empty when the input at the current place is not one.
    virtual std::shared_ptr<Object> ParseObject(ParsingContext& context) = 0;

    // For a parser's catch block: logs the exception in flight as
    // "Exception: %s" or "Unknown Exception." unless the context is quiet.
    static void ReportFailure(const ParsingContext& context, const char* file, int line, const char* function);

protected:
    // Decrypts string bytes in place while the context decrypts an encrypted
    // document that has a security handler.
    static void decryptString(const ParsingContext& context, std::string& bytes);
};

} // namespace PDF

// Inside a catch block of a parser.
#define VYT_REPORT_PARSE_FAILURE(context)                                                                           \
    ::PDF::Parser::ReportFailure((context), __FILE__, __LINE__,                                                     \
                                 ::CommonUtils::QualifiedFunctionName(__PRETTY_FUNCTION__).c_str())
