/*
 * Builds the exception from a message, a null one becoming empty text, with the throwing place as
 * first frame.
 */
#include "imaging/Objects/RasterImage/RasterDataRefused.h"

#include "common/String/String.h"

namespace ZRN {

RasterDataRefused::RasterDataRefused(const char* file, int line, const char* function, const char* message)
    : Exception(NoFrameTag{}, CommonUtils::String::UTF8ToUTF16(message ? message : "")) {
    setFirstFrame(file, line, function);
}

} // namespace ZRN
