#include "pdf/Filters/Decoder.h"

#include "common/Exception.h"
#include "pdf/Filters/Decode/AsciiHexDecoder.h"
#include "pdf/Filters/Decode/FlateDecoder.h"
#include "pdf/Filters/Decode/RunLengthDecoder.h"

namespace PDF {

Decoder::~Decoder() = default;

std::shared_ptr<Decoder> CreateDecoder(FilterType type) {
    VYT_TRY {
        switch (type) {
        case FilterType::ASCIIHexDecode: return std::make_shared<AsciiHexDecoder>();
        case FilterType::FlateDecode: return std::make_shared<FlateDecoder>();
        case FilterType::RunLengthDecode: return std::make_shared<RunLengthDecoder>();
        default: return nullptr;
        }
    }
    VYT_CATCH
}

} // namespace PDF
