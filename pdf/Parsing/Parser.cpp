#include "pdf/Parsing/Parser.h"

#include "common/Log/Log.h"
#include "pdf/Parsing/ParsingContext.h"

#include <exception>

namespace PDF {

Parser::~Parser() = default;

void Parser::ReportFailure(const ParsingContext& context, const char* file, int line, const char* function) {
    try {
        throw;
    } catch (const std::exception& e) {
        if (!context.IsQuiet())
            CommonUtils::Log::Error(file, line, function, "Exception: %s", e.what());
    } catch (...) {
        if (!context.IsQuiet())
            CommonUtils::Log::Error(file, line, function, "Unknown Exception.");
    }
}

} // namespace PDF
