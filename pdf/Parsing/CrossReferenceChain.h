#pragma once

#include <cstdint>
#include <memory>
#include <set>

namespace PDF {

class CrossReferenceTable;
class Dictionary;
class ParsingContext;
class Stream;

// The walk over the cross-reference sections of a file, newest first, shared
// by the table and the stream parser. Each step reads either a classic table
// (sections up to its "trailer" dictionary) or a cross-reference stream, and
// then follows "Prev": "xref" there selects a table, anything else a stream,
// so that files mixing the two kinds read as a whole. The dictionaries merge
// into one trailer, newest values winning, and "Prev" is taken out of it.
//
// A table whose trailer names "XRefStm" (a hybrid file) has the section of
// that stream added right after its own sections, before anything its
// "Prev" leads to; the stream's dictionary is not merged and its "Prev" not
// followed.
//
// An offset already read stops the walk, keeping what was read, so that a
// chain leading back to itself ends.
class CrossReferenceChain {
public:
    // The walk starts at the context's current place.
    explicit CrossReferenceChain(ParsingContext& context);

    // Reads the newest section as a table or as a stream, and every older
    // one. Throws when a section cannot be read.
    std::shared_ptr<CrossReferenceTable> Read(bool startsWithTable);
    // The merged trailer: the newest section's own dictionary (for a
    // stream, the stream itself); empty when a table ended without one.
    const std::shared_ptr<Dictionary>& GetTrailer() const { return m_trailer; }

private:
    // The sections up to "trailer" and its dictionary; empty when another
    // token ends the table.
    std::shared_ptr<Dictionary> readTable(CrossReferenceTable& table);
    // A stream's section; the stream is its dictionary.
    std::shared_ptr<Dictionary> readStream(CrossReferenceTable& table);
    void readHybridStream(CrossReferenceTable& table, int64_t offset);
    std::shared_ptr<Stream> readStreamObject();
    void mergeTrailer(const std::shared_ptr<Dictionary>& dictionary);
    // False when the offset was read before.
    bool visit(int64_t offset);

    ParsingContext& m_context;
    std::shared_ptr<Dictionary> m_trailer;
    std::set<int64_t> m_visited;
};

} // namespace PDF
