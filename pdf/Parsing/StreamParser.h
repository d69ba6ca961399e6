#pragma once

#include "pdf/Filters/FilterType.h"
#include "pdf/Parsing/DictionaryParser.h"

#include <vector>

namespace PDF {

class Filter;
class FilterParameters;

// Reads a dictionary and, when "stream" follows, the stream it describes.
// With a file name in the context the data stays in the file (a file range);
// otherwise it is copied into memory. The data is decrypted while the context
// decrypts an encrypted document, and the filters named by Filter and
// DecodeParms are attached, marked applied.
//
// A "Length" that does not lead to "endstream" (one byte into it is
// tolerated) is replaced by the length up to the line end in front of the
// next "endstream". A "Length" that is not an integer yet (a reference to an
// object not read so far) fails the stream, so that the reader can retry it
// later; in a final pass (ParsingContext::SetRecoveringStreamLengths) the
// search decides there too.
class StreamParser : public DictionaryParser {
public:
    std::shared_ptr<Object> ParseObject(ParsingContext& context) override;

    // The parameter record of the kind from a DecodeParms dictionary; empty
    // without a dictionary, for a kind without parameters, or on an error
    // (logged unless quiet).
    static std::shared_ptr<FilterParameters> ResolveFilterParameters(FilterType type,
                                                                     const std::shared_ptr<Dictionary>& parameters,
                                                                     bool quiet);
    // Appends one filter, marked applied, per usable entry of "Filter": a
    // name with a DecodeParms dictionary, or an array with a parallel
    // DecodeParms array. Names that are no filter are left out.
    static void ResolveFilters(const std::shared_ptr<Dictionary>& dictionary,
                               std::vector<std::shared_ptr<Filter>>& filters, bool quiet);
};

} // namespace PDF
