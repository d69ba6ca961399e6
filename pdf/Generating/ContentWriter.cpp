#include "pdf/Generating/ContentWriter.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Real.h"
#include "pdf/Filters/Encode/Deflater.h"
#include "pdf/Filters/Filter.h"
#include "pdf/Generating/ObjectsGenerator.h"

#include <ostream>
#include <streambuf>

namespace PDF {

namespace {

// Text gathered before it goes through Flate: long runs for zlib, small
// beside any page worth compressing.
constexpr size_t PieceSize = 64 * 1024;

} // namespace

// The text not yet compressed (all of it without Flate), appended to by the
// generators through a stream and by the real writer directly. A full piece
// is compressed as soon as it is complete.
class ContentWriter::Buffer : public std::streambuf {
public:
    explicit Buffer(bool flate) : m_flate(flate) {
        if (flate)
            m_deflater = std::make_unique<Deflater>();
        // Grown as text comes: most forms are a few hundred bytes.
        m_text.reserve(1024);
    }

    bool IsFlate() const { return m_flate; }

    void Append(const char* bytes, size_t count) {
        if (m_finished)
            VYT_THROW("Content already written");
        m_text.insert(m_text.end(), reinterpret_cast<const uint8_t*>(bytes),
                      reinterpret_cast<const uint8_t*>(bytes) + count);
        if (m_deflater && m_text.size() >= PieceSize) {
            m_deflater->Add(m_text.data(), m_text.size(), m_compressed);
            m_text.clear();
        }
    }

    // An operand as the generators write it. Dictionaries (and streams) are
    // rare in content and go through their generator on the stream; every
    // other operand is appended here, without the stream's checks per call.
    void AppendOperand(const std::shared_ptr<Object>& value, std::ostream& stream) {
        if (!value)
            VYT_THROW("Null object");
        if (ObjectCast<Dictionary>(value.get())) {
            ObjectsGenerator(stream).Generate(value);
            return;
        }
        if (const Array* array = ObjectCast<Array>(value.get())) {
            Append("[", 1);
            for (int i = 0; i < array->GetSize(); ++i) {
                if (i > 0)
                    Append(" ", 1);
                AppendOperand(array->Get(i, false), stream);
            }
            Append("]", 1);
            return;
        }
        if (const Real* real = ObjectCast<Real>(value.get())) {
            char text[Real::MaxTextSize];
            Append(text, static_cast<size_t>(Real::Print(real->GetValue(), text) - text));
            return;
        }
        const std::string text = value->ToString();
        Append(text.data(), text.size());
    }

    std::shared_ptr<MemoryDataSource> Finish() {
        if (m_finished)
            VYT_THROW("Content already written");
        m_finished = true;
        std::shared_ptr<MemoryDataSource> source = MemoryDataSource::Create();
        if (m_deflater) {
            m_deflater->Add(m_text.data(), m_text.size(), m_compressed);
            m_deflater->Finish(m_compressed);
            m_deflater.reset();
            std::vector<uint8_t>().swap(m_text);
            m_compressed.shrink_to_fit();
            source->SwapData(m_compressed);
            source->AddFilter(Filter::Create(FilterType::FlateDecode, true));
        } else {
            m_text.shrink_to_fit();
            source->SwapData(m_text);
        }
        return source;
    }

protected:
    std::streamsize xsputn(const char_type* bytes, std::streamsize count) override {
        Append(bytes, static_cast<size_t>(count));
        return count;
    }
    int_type overflow(int_type ch) override {
        if (traits_type::eq_int_type(ch, traits_type::eof()))
            return traits_type::not_eof(ch);
        const char byte = traits_type::to_char_type(ch);
        Append(&byte, 1);
        return ch;
    }

private:
    const bool m_flate;
    std::vector<uint8_t> m_text;
    std::unique_ptr<Deflater> m_deflater;
    std::vector<uint8_t> m_compressed;
    bool m_finished = false;
};

ContentWriter::ContentWriter(bool flate) : m_buffer(std::make_unique<Buffer>(flate)) {
    m_stream = std::make_unique<std::ostream>(m_buffer.get());
    // A failure inside the buffer reaches the writer as the exception it is,
    // not as a stream quietly gone bad.
    m_stream->exceptions(std::ios::badbit);
}

ContentWriter::~ContentWriter() = default;

bool ContentWriter::IsFlate() const {
    return m_buffer->IsFlate();
}

std::ostream& ContentWriter::GetStream() {
    return *m_stream;
}

void ContentWriter::Write(const std::string& name, const std::shared_ptr<Object>* operands, size_t count) {
    VYT_TRY {
        for (size_t i = 0; i < count; ++i) {
            m_buffer->AppendOperand(operands[i], *m_stream);
            m_buffer->Append(" ", 1);
        }
        m_buffer->Append(name.data(), name.size());
        m_buffer->Append("\r", 1);
    }
    VYT_CATCH
}

void ContentWriter::WriteReals(const std::string& name, const float* values, size_t count) {
    VYT_TRY {
        char text[Real::MaxTextSize + 1];
        for (size_t i = 0; i < count; ++i) {
            char* end = Real::Print(values[i], text);
            *end++ = ' ';
            m_buffer->Append(text, static_cast<size_t>(end - text));
        }
        m_buffer->Append(name.data(), name.size());
        m_buffer->Append("\r", 1);
    }
    VYT_CATCH
}

std::shared_ptr<MemoryDataSource> ContentWriter::Finish() {
    VYT_TRY {
        return m_buffer->Finish();
    }
    VYT_CATCH
}

} // namespace PDF
