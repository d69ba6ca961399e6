/*
 * Turns a filter kind into a newly made decoder, handed out as a shared pointer to the common base
 * so that callers need not know the concrete class.
 */
#include "pdf/Filters/Decoder.h"

#include "common/Exception.h"
#include "pdf/Filters/Decode/Ascii85Decoder.h"
#include "pdf/Filters/Decode/AsciiHexDecoder.h"
#include "pdf/Filters/Decode/Base64Decoder.h"
#include "pdf/Filters/Decode/CCITTFaxDecoder.h"
#include "pdf/Filters/Decode/DCTDecoder.h"
#include "pdf/Filters/Decode/FlateDecoder.h"
#include "pdf/Filters/Decode/JPXDecoder.h"
#include "pdf/Filters/Decode/LZWDecoder.h"
#include "pdf/Filters/Decode/RunLengthDecoder.h"

namespace PDF {

Decoder::~Decoder() = default;

// Two calls for one kind give two separate objects, so decoders share no member state through this
// function. Filter parameters play no part here; they go to Decode.
std::shared_ptr<Decoder> CreateDecoder(FilterType type) {
    VYT_TRY {
        switch (type) {
        case FilterType::ASCIIHexDecode: return std::make_shared<AsciiHexDecoder>();
        case FilterType::ASCII85Decode: return std::make_shared<Ascii85Decoder>();
        case FilterType::LZWDecode: return std::make_shared<LZWDecoder>();
        case FilterType::FlateDecode: return std::make_shared<FlateDecoder>();
        case FilterType::RunLengthDecode: return std::make_shared<RunLengthDecoder>();
        case FilterType::CCITTFaxDecode: return std::make_shared<CCITTFaxDecoder>();
        case FilterType::DCTDecode: return std::make_shared<DCTDecoder>();
        case FilterType::JPXDecode: return std::make_shared<JPXDecoder>();
        case FilterType::Base64: return std::make_shared<Base64Decoder>();
        // An unlisted kind is no error here: the caller has to test the pointer before using it.
        default: return nullptr;
        }
    }
    VYT_CATCH
}

} // namespace PDF
