#pragma once

#include "common/Log/Log.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/Document/Document.h"
#include "pdf/Parsing/DocumentParser.h"
#include "pdf/Parsing/ParsingContext.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace VytBench {

// Reads a file into a typed document the way the application does. On
// failure the document is empty and `failure` is the one line the read
// programs print: its kind ("not a PDF:", "damaged:", "encrypted:",
// "refused password:", "cannot open:"), the file and the first error the
// reader logged to `logPath`.
inline std::shared_ptr<PDF::Document> OpenDocument(const std::string& path, const std::string* password,
                                                   const std::string& logPath, std::string& failure) {
    auto fail = [&](const std::string& kind, const std::string& otherwise) {
        std::ifstream file(logPath);
        std::stringstream text;
        text << file.rdbuf();
        std::string reason = CommonUtils::Log::FirstError(text.str());
        if (reason.empty())
            reason = otherwise;
        failure = kind + ": " + path + ": " + reason;
        return std::shared_ptr<PDF::Document>();
    };
    std::ifstream input(path, std::ios::binary);
    if (!input)
        return fail("cannot open", std::strerror(errno));
    PDF::ParsingContext context(input);
    context.SetFileName(path);
    if (password)
        context.SetUserPassword(*password);
    auto document = PDF::ObjectCast<PDF::Document>(PDF::DocumentParser().ParseObject(context));
    if (!document) {
        if (!context.IsHeaderValid())
            return fail("not a PDF", "no PDF header");
        // A password counts as refused only when the file got as far as its
        // encryption dictionary.
        if (password && context.IsEncrypted() && !context.IsUserPasswordValid())
            return fail("refused password", "the password opens the file neither as user nor as owner");
        return fail("damaged", "could not be read");
    }
    if (document->IsEncrypted())
        return fail("encrypted", "needs a password");
    return document;
}

} // namespace VytBench
