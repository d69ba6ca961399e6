#include "RasterReaderFuzzSupport.h"

#include "imaging/Objects/RasterImage/JpegRasterImageReader.h"

// A JPEG file, decoded or copied losslessly.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ZRN::JpegRasterImageReader reader;
    VytFuzz::ReadImage(reader, data, size);
    return 0;
}
