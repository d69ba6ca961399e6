#pragma once

#include "pdf/Parsing/Parser.h"

#include <cstdint>
#include <vector>

namespace PDF {

class Dictionary;
class Filter;

// Reads one inline image, "BI" key-value pairs "ID" data "EI", into a
// stream. Keys stay as written (abbreviated or not) and values as read; the
// data stays encoded, with the filters it names attached as applied.
//
// The data: when no filter is named and the size is known from the width,
// height, bits per component (1 for an image mask) and component count, that
// many bytes are taken, provided "EI" follows them after optional white
// space. Otherwise the data runs up to the first "EI" word, which binary data
// may happen to hold. The data never runs past the end of the input.
class InlineImageParser : public Parser {
public:
    std::shared_ptr<Object> ParseObject(ParsingContext& context) override;

private:
    // The filters named by "Filter" (else "F") with parameters from "DP".
    void buildFilters(const std::shared_ptr<Dictionary>& dictionary, std::vector<std::shared_ptr<Filter>>& filters);
    // The byte count of unfiltered data, or -1 when it cannot be told.
    int64_t dataLength(ParsingContext& context, const Dictionary& dictionary);
};

} // namespace PDF
