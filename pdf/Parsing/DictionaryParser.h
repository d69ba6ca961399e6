#pragma once

#include "pdf/Parsing/Parser.h"

namespace PDF {

class Dictionary;

// Reads "<<" /key value ... ">>"; a repeated key keeps its last value. It
// notes in the document when a dictionary is typed /Action or /OPI.
class DictionaryParser : public Parser {
public:
    std::shared_ptr<Object> ParseObject(ParsingContext& context) override;

protected:
    std::shared_ptr<Dictionary> parseDictionary(ParsingContext& context);
};

} // namespace PDF
