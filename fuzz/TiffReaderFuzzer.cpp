#include "RasterReaderFuzzSupport.h"

#include "imaging/Objects/RasterImage/TiffRasterImageReader.h"

// One page of a TIFF file, decoded or with its JPEG strips joined.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ZRN::TiffRasterImageReader reader;
    VytFuzz::ReadImage(reader, data, size);
    return 0;
}
