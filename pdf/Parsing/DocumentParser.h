#pragma once

#include "pdf/Parsing/Parser.h"

namespace PDF {

class Dictionary;
class Document;

// The entry of the PDF reader: reads a whole file into a PDF::Document.
//
// Callers make a context over the file opened for binary reading, set its
// file name (stream data stays in the file, which must stay readable while
// the document is used) and, when they have one, the password as the user
// password (it is tried as the owner password too), and read the outcome
// from the result and the context's flags afterwards:
// - empty result, header flag clear: the input is not a PDF file;
// - empty result, header flag set: a damaged file or a refused password;
// - a document flagged encrypted: no usable password, or an encryption that
//   is not decrypted (AES-256) whatever the password; its objects are read
//   but still encrypted, and it has no catalog, pages or typed resources;
// - any other document: read in full. Shadings and patterns that cannot be
//   typed are left out of the typed lists (and logged); a page that cannot
//   be read fails the whole document.
class DocumentParser : public Parser {
public:
    std::shared_ptr<Object> ParseObject(ParsingContext& context) override;

    // Reads the cross-reference data at the current place into the document
    // with its merged trailer. Failures are logged, not passed on: the
    // document then has no table.
    void ParseCrossReferenceTable(ParsingContext& context, const std::shared_ptr<Document>& document);
    // Sets up decryption, reads every object the table lists, binds the
    // references inside them and sorts the resources into typed lists.
    void AssortObjects(ParsingContext& context);

private:
    void resolveTrailerReferences(ParsingContext& context, const std::shared_ptr<Dictionary>& trailer);
};

} // namespace PDF
