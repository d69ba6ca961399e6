#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace CommonUtils {
namespace XML {

// Reads a document once without building anything, to find out whether the
// entities it declares expand beyond what a real document needs. A small
// document can declare an entity of some kilobytes and refer to it tens of
// thousands of times (or nest such entities): a tree built from it would take
// gigabytes. Counting references cannot tell this apart from real use, and
// nested entities are expanded before anything sees the tree, so the text
// that references expand to is counted as it streams past, and the read
// stops as soon as the total passes the limit.
//
// Text written out in the document, however long, is not counted; a document
// that declares no general entity costs only the read of its prolog.
class EntityExpansionGuard {
public:
    // Characters (UTF-16 units) that all entity references of one document
    // may expand to, nested ones included.
    static constexpr uint64_t ExpandedCharactersLimit = uint64_t(16) << 20;
    // Entity references one document may expand in all (the XML library's
    // own default), as a second bound for references whose text is not
    // streamed: those in attribute values.
    static constexpr XMLSize_t ReferencesLimit = 50000;
    // The text of a refused document.
    static constexpr const char* Failure = "Entity expansion exceeds limit";

    // False when the document's entities expand past the limits; the reason
    // is then "Entity expansion exceeds limit". Documents that do not parse
    // pass: the real parse reports their errors.
    static bool Check(const char* bytes, size_t size, const std::u16string& systemId);
};

} // namespace XML
} // namespace CommonUtils
