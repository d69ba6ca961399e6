#pragma once

#include <iosfwd>
#include <memory>
#include <string>

namespace PDF {

class Document;

// Writes a whole document as a PDF file: the header, every indirect object of
// the cross-reference table (recording its offset there), the table, the
// trailer as it stands, and the end marker. Lines end with "\r". The trailer's
// "Size" is the builder's business (Document::UpdateTrailerSize); the "ID" is
// generated here. Offsets count from the stream position where writing
// starts.
//
// Failures are thrown: a value that cannot be written, or an output stream
// that fails (it is flushed and checked before Generate returns).
class DocumentGenerator {
public:
    explicit DocumentGenerator(std::ostream& output) : m_output(output) {}
    void Generate(const std::shared_ptr<Document>& document);

    // Writes the document into the file at the UTF-8 path, created or
    // truncated; nothing more. Throws "Can't write file '%s': %s" with the
    // system's reason when a write or the close fails.
    static void WriteFile(const std::shared_ptr<Document>& document, const std::string& path);

    // Writes the document into a binary file at the UTF-8 path. The data goes
    // to a temporary file beside the target, synced and closed, which then
    // replaces the target in one rename: a failure leaves an existing target
    // as it was and removes the temporary, and a document still reading its
    // data from the target itself is written whole before the old file goes.
    // A target that is no regular file (a device, a pipe) is written in
    // place. Throws when the file cannot be created, written or renamed.
    static void GenerateFile(const std::shared_ptr<Document>& document, const std::string& path);

private:
    std::ostream& m_output;
};

} // namespace PDF
