/*
 * Flattens a parameter record into a plain list of integers by trying one concrete record type
 * after another and returning at the first cast that succeeds. Only its position tells a caller
 * what a value means, so the order inside each braced list must stay as it is.
 */
#include "pdf/Filters/Encode/ParameterIntegers.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/Filters/CCITTFaxParameters.h"
#include "pdf/Filters/DCTDecodeParameters.h"
#include "pdf/Filters/DCTEncodeParameters.h"
#include "pdf/Filters/FlateParameters.h"
#include "pdf/Filters/JPXDecodeParameters.h"
#include "pdf/Filters/LZWParameters.h"

namespace PDF {

// A Flate record with default fields gives {1, 1, 8, 1, 0}; the LZW list is equally long but ends
// in the early-change value.
std::vector<int> ParameterIntegers(const std::shared_ptr<FilterParameters>& parameters) {
    VYT_TRY {
        if (auto p = ObjectCast<LZWParameters>(parameters))
            return {p->GetPredictor(), p->GetColors(), p->GetBitsPerComponent(), p->GetColumns(), p->GetEarlyChange()};
        if (auto p = ObjectCast<FlateParameters>(parameters))
            return {p->GetPredictor(), p->GetColors(), p->GetBitsPerComponent(), p->GetColumns(), p->GetSkipBytes()};
        if (auto p = ObjectCast<CCITTFaxParameters>(parameters))
            return {p->GetK(), p->GetColumns(), p->GetRows(), p->GetDamagedRowsBeforeError()};
        if (auto p = ObjectCast<DCTDecodeParameters>(parameters))
            return {p->GetColorTransform()};
        if (auto p = ObjectCast<JPXDecodeParameters>(parameters))
            return {p->GetWidth(), p->GetHeight()};
        if (auto p = ObjectCast<DCTEncodeParameters>(parameters))
            return {p->GetComponents(), p->GetWidth(), p->GetHeight(), p->GetQuality()};
        return {};
    }
    VYT_CATCH
}

} // namespace PDF
