#include "pdf/Filters/Encode/LZWEncoder.h"

#include "common/Exception.h"
#include "pdf/Filters/Encode/LZWCodeWriter.h"

namespace PDF {

LZWEncoder::LZWEncoder() = default;

LZWEncoder::~LZWEncoder() = default;

void LZWEncoder::Encode(std::istream& input, std::ostream& output, const std::shared_ptr<FilterParameters>&) {
    VYT_TRY {
        LZWCodeWriter writer(output);
        while (input) {
            input.read(reinterpret_cast<char*>(m_buffer.data()), m_buffer.size());
            if (input.bad() || (input.fail() && !input.eof()))
                VYT_THROW("Input stream read error");
            writer.Add(m_buffer.data(), static_cast<size_t>(input.gcount()));
        }
        writer.Finish();
    }
    VYT_CATCH
}

} // namespace PDF
