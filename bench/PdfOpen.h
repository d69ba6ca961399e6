#pragma once

// Opening a PDF file for the bench programs the way the application reads
// one, with the one-line reasons of pdf-read when it cannot be read.

#include "common/Log/Log.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/Document/Document.h"
#include "pdf/Parsing/DocumentParser.h"
#include "pdf/Parsing/ParsingContext.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace VytBench {

// The document with what its streams are still read from.
struct OpenedPdf {
    std::ifstream input;
    std::unique_ptr<PDF::ParsingContext> context;
    std::shared_ptr<PDF::Document> document;
};

// "KIND: PATH: REASON", the reason being the first error in the log, else
// the text given; always 1.
inline int FailOpen(const std::string& logPath, const std::string& kind, const std::string& path,
                    const std::string& otherwise) {
    std::ifstream file(logPath);
    std::stringstream text;
    text << file.rdbuf();
    std::string reason = CommonUtils::Log::FirstError(text.str());
    if (reason.empty())
        reason = otherwise;
    std::printf("%s: %s: %s\n", kind.c_str(), path.c_str(), reason.c_str());
    return 1;
}

// 0 with the document read and decrypted; else 1 after printing why ("not
// a PDF", "damaged", "encrypted", "refused password", "cannot open").
inline int OpenPdf(const std::string& path, const std::string* password, const std::string& logPath,
                   OpenedPdf& opened) {
    opened.input.open(path, std::ios::binary);
    if (!opened.input)
        return FailOpen(logPath, "cannot open", path, std::strerror(errno));
    opened.context = std::make_unique<PDF::ParsingContext>(opened.input);
    PDF::ParsingContext& context = *opened.context;
    context.SetFileName(path);
    if (password)
        context.SetUserPassword(*password);
    opened.document = PDF::ObjectCast<PDF::Document>(PDF::DocumentParser().ParseObject(context));
    if (!opened.document) {
        if (!context.IsHeaderValid())
            return FailOpen(logPath, "not a PDF", path, "no PDF header");
        // A password counts as refused only when the file got as far as its
        // encryption dictionary.
        if (password && context.IsEncrypted() && !context.IsUserPasswordValid())
            return FailOpen(logPath, "refused password", path,
                            "the password opens the file neither as user nor as owner");
        return FailOpen(logPath, "damaged", path, "could not be read");
    }
    if (opened.document->IsEncrypted())
        return FailOpen(logPath, "encrypted", path, "needs a password");
    return 0;
}

} // namespace VytBench
