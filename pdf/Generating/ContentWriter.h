#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace PDF {

class MemoryDataSource;
class Object;

// The data of a content stream, written as its text is produced: kept as
// text, or compressed through Flate on the way. With Flate only the last
// piece of text waits uncompressed, so that a page of millions of
// operations is never held whole as text. Operations are written as the
// operation generator writes them. A failure throws; what was written stays.
class ContentWriter {
public:
    explicit ContentWriter(bool flate);
    ~ContentWriter();
    ContentWriter(const ContentWriter&) = delete;
    ContentWriter& operator=(const ContentWriter&) = delete;

    bool IsFlate() const;
    // For the generators; the text written there is taken like the rest.
    std::ostream& GetStream();

    void Write(const std::string& name, const std::shared_ptr<Object>* operands, size_t count);
    // An operation whose operands are reals, each written as PDF::Real
    // writes it, without an object per operand.
    void WriteReals(const std::string& name, const float* values, size_t count);

    // The stream data: the text, or its compressed bytes behind a FlateDecode
    // entry flagged applied. Nothing may be written after.
    std::shared_ptr<MemoryDataSource> Finish();

private:
    class Buffer;
    std::unique_ptr<Buffer> m_buffer;
    std::unique_ptr<std::ostream> m_stream;
};

} // namespace PDF
