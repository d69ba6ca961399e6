/*
 * Opens a PDF file, parses it and hands back the document, or throws when any of these steps
 * fails. Each failure is logged before it is thrown, the log entry for a failed open also giving
 * the system's reason.
 */
#include "imaging/Converter/Pdf/From/PdfFileReader.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/Document/Document.h"
#include "pdf/Parsing/DocumentParser.h"
#include "pdf/Parsing/ParsingContext.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace ZRN {
namespace ConverterFromPDF {

std::shared_ptr<PDF::Document> PdfFileReader::Read(const std::string& path, const std::string& parseFailure) {
    VYT_TRY {
        std::ifstream input(path, std::ios::in | std::ios::binary);
        if (!input.is_open() || input.fail()) {
            LOG_ERROR("Can't open input file: %s: %s", path.c_str(), std::strerror(errno));
            VYT_THROW("Can't open input file for reading");
        }
        PDF::ParsingContext context(input);
        context.SetFileName(path);
        // The reader logs why it failed and gives no document.
        auto document = PDF::ObjectCast<PDF::Document>(PDF::DocumentParser().ParseObject(context));
        if (!document) {
            LOG_ERROR("%s", parseFailure.c_str());
            // Passed as an argument rather than as the format, so a percent sign in the caller's
            // text is printed as it is.
            VYT_THROW("%s", parseFailure.c_str());
        }
        if (context.IsEncrypted() || document->IsEncrypted()) {
            // Either the parsing context or the document may report encryption, and one of them is
            // enough to refuse the file.
            LOG_ERROR("Encrypted PDF file: %s", path.c_str());
            VYT_THROW("Encrypted PDF file: %s", path.c_str());
        }
        return document;
    }
    VYT_CATCH
}

} // namespace ConverterFromPDF
} // namespace ZRN
