#pragma once

#include <memory>
#include <string>

namespace PDF {
class Document;
}

namespace ZRN {
namespace ConverterFromPDF {

// Reads a PDF file that is to be imported whole or in part. Stream data stays
// in the file, read through a pin on it: the file may be removed once it has
// been imported.
class PdfFileReader {
public:
    // The document of the file at the UTF-8 path, never empty. "Can't open
    // input file for reading"; `parseFailure` (logged, and the message) when
    // the reader makes no document of it; "Encrypted PDF file: %s" when it is
    // still encrypted, since its content could not be read.
    static std::shared_ptr<PDF::Document> Read(const std::string& path, const std::string& parseFailure);
};

} // namespace ConverterFromPDF
} // namespace ZRN
