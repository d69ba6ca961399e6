/*
 * Maps a filter kind to a fresh encoder object behind the common interface, so callers need not
 * know the concrete classes. Each call makes a new instance owned by the caller.
 */
#include "pdf/Filters/Encoder.h"

#include "common/Exception.h"
#include "pdf/Filters/Encode/Ascii85Encoder.h"
#include "pdf/Filters/Encode/AsciiHexEncoder.h"
#include "pdf/Filters/Encode/Base64Encoder.h"
#include "pdf/Filters/Encode/DCTEncoder.h"
#include "pdf/Filters/Encode/FlateEncoder.h"
#include "pdf/Filters/Encode/LZWEncoder.h"

namespace PDF {

Encoder::~Encoder() = default;

std::shared_ptr<Encoder> CreateEncoder(FilterType type) {
    VYT_TRY {
        switch (type) {
        case FilterType::ASCIIHexDecode: return std::make_shared<AsciiHexEncoder>();
        case FilterType::ASCII85Decode: return std::make_shared<Ascii85Encoder>();
        case FilterType::LZWDecode: return std::make_shared<LZWEncoder>();
        case FilterType::FlateDecode: return std::make_shared<FlateEncoder>();
        case FilterType::DCTDecode: return std::make_shared<DCTEncoder>();
        case FilterType::Base64: return std::make_shared<Base64Encoder>();
        // Unknown, run-length, CCITT, JBIG2, JPX and Crypt end up here, so the result must be
        // tested before use.
        default: return nullptr;
        }
    }
    VYT_CATCH
}

} // namespace PDF
