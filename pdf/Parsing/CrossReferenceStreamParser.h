#pragma once

#include "pdf/Parsing/Parser.h"

#include <cstdint>

namespace PDF {

class CrossReferenceSection;
class Dictionary;
class Stream;

// Reads the cross-reference data of a file that starts with a
// cross-reference stream at the current place, with every older section its
// "Prev" entries lead to (see CrossReferenceChain), and merges their
// dictionaries into one trailer, the newest values winning.
class CrossReferenceStreamParser : public Parser {
public:
    // The CrossReferenceTable, or empty.
    std::shared_ptr<Object> ParseObject(ParsingContext& context) override;
    // A plain dictionary taking over the merged trailer's entries; empty when
    // there is none. The parser lets go of its own trailer.
    std::shared_ptr<Dictionary> GetTrailer();

    // The section that the stream's data describes, or empty.
    std::shared_ptr<CrossReferenceSection> ParseSection(ParsingContext& context, const std::shared_ptr<Stream>& stream);

private:
    // Appends a subsection of `count` entries from `first` on, read from the
    // data between `data` (advanced) and `end`. Entries the data has no room
    // for are left out.
    void ParseSubsection(CrossReferenceSection& section, int32_t first, int32_t count, const uint8_t*& data,
                         const uint8_t* end, const int32_t widths[3]);

    std::shared_ptr<Dictionary> m_trailer;
};

} // namespace PDF
