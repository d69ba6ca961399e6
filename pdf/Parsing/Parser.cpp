/*
 * Helpers that the concrete parsers share: one turns an exception caught in a parser into a log
 * line, the other decrypts a string under the object number and generation that the context
 * currently holds.
 */
#include "pdf/Parsing/Parser.h"

#include "common/Log/Log.h"
#include "pdf/Document/Document.h"
#include "pdf/Document/Security/SecurityHandler.h"
#include "pdf/Parsing/ParsingContext.h"

#include <cstdint>
#include <exception>
#include <vector>

namespace PDF {

Parser::~Parser() = default;

void Parser::ReportFailure(const ParsingContext& context, const char* file, int line, const char* function) {
    try {
        // Rethrowing is what recovers the type of the exception in flight, so a handler must be
        // active here; without one the bare throw ends the program.
        throw;
    } catch (const std::exception& e) {
        if (!context.IsQuiet())
            CommonUtils::Log::Error(file, line, function, "Exception: %s", e.what());
    } catch (...) {
        if (!context.IsQuiet())
            CommonUtils::Log::Error(file, line, function, "Unknown Exception.");
    }
}

// The bytes are replaced only when DecryptString returns true; otherwise they stay as read.
void Parser::decryptString(const ParsingContext& context, std::string& bytes) {
    VYT_TRY {
        const std::shared_ptr<Document>& document = context.GetDocument();
        if (!document || !document->IsEncrypted() || !context.IsDecrypting() || !document->GetSecurityHandler())
            return;
        std::vector<uint8_t> input(bytes.begin(), bytes.end());
        std::vector<uint8_t> output;
        if (document->GetSecurityHandler()->DecryptString(context.GetObjectNumber(), context.GetGeneration(), input,
                                                          output))
            bytes.assign(output.begin(), output.end());
    }
    VYT_CATCH
}

} // namespace PDF
