#pragma once

#include "pdf/Parsing/Parser.h"

#include <cstdint>

namespace PDF {

class Dictionary;

// Types one font dictionary already read: its kind from "Subtype" and its
// base font name. Reads no tokens; the context gives the document and the
// quiet flag.
class FontParser : public Parser {
public:
    FontParser(const std::shared_ptr<Dictionary>& dictionary, int32_t number, int32_t generation);
    ~FontParser() override;

    // A new PDF::Font over a reference to the dictionary, or empty.
    std::shared_ptr<Object> ParseObject(ParsingContext& context) override;

private:
    std::shared_ptr<Dictionary> m_dictionary;
    int32_t m_number;
    int32_t m_generation;
};

} // namespace PDF
