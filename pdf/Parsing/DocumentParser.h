#pragma once

#include "pdf/Parsing/Parser.h"

namespace PDF {

class Dictionary;
class Document;

// The entry of the PDF reader: reads a whole file into a PDF::Document.
//
// Callers make a context over the file opened for binary reading, set its
// file name (stream data stays in the file, which must stay readable while
// the document is used) and, when they have one, the user password, and
// read the outcome from the result and the context's flags afterwards:
// - empty result, header flag clear: the input is not a PDF file;
// - empty result, header flag set: a damaged file or a refused password;
// - a document flagged encrypted: no usable password; its objects are read
//   but still encrypted, and it has no catalog, pages or typed resources;
// - any other document: read in full.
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
