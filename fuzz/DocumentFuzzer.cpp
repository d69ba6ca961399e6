#include "FuzzSupport.h"

#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/Document/Document.h"
#include "pdf/Parsing/DocumentParser.h"
#include "pdf/Parsing/ParsingContext.h"

#include <sstream>
#include <string>

// A whole file read into a document: cross-reference data, every object,
// decryption, the page tree with its content and the typed resources.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VytFuzz::EnsureLog();
    std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
    try {
        PDF::ParsingContext context(input);
        auto document = PDF::ObjectCast<PDF::Document>(PDF::DocumentParser().ParseObject(context));
        (void)document;
    } catch (const std::exception&) {
    }
    return 0;
}
