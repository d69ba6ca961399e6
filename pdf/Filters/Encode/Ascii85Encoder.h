#pragma once

#include "pdf/Filters/Encoder.h"

#include <array>
#include <cstdint>
#include <memory>
#include <ostream>

namespace PDF {

// ASCII85Decode encoding, ended by "~>". No line breaks, unless a parameter
// record's first integer field gives a line width.
class Ascii85Encoder : public Encoder {
public:
    ~Ascii85Encoder() override;

    void Encode(const uint8_t* data, size_t size, std::ostream& output,
                const std::shared_ptr<FilterParameters>& parameters) override;

private:
    void EncodeGroup(int count);
    void FlushText(std::ostream& output);
    void WriteLines(std::ostream& output, const char* text, size_t count);

    std::array<char, 4096> m_text;
    size_t m_textLength = 0;
    uint32_t m_group = 0;
    int m_groupCount = 0;
    int64_t m_lineWidth = 0;
    int64_t m_lineLength = 0;
};

} // namespace PDF
