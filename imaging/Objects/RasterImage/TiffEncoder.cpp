/*
 * Writes a TIFF through the TIFF library onto a stream that the caller opened and will close. The
 * small functions at the top are the library's I/O callbacks, with the stream as their handle.
 * Write sets the tags, derives the strip height from them, sends the samples strip by strip and
 * finishes with the directory.
 */
#include "imaging/Objects/RasterImage/TiffEncoder.h"

#include "common/Exception.h"

#include <tiffio.h>

#include <algorithm>
#include <memory>

namespace ZRN {

namespace {

std::FILE* fileOf(thandle_t handle) {
    return static_cast<std::FILE*>(handle);
}

// The file is only written, so a read gets 0 bytes, which the library takes as a failed read.
tmsize_t readNothing(thandle_t, void*, tmsize_t) {
    return 0;
}

// A short count is how the library learns of a failed write, for example on a full disk.
tmsize_t writeFile(thandle_t handle, void* data, tmsize_t size) {
    return static_cast<tmsize_t>(std::fwrite(data, 1, static_cast<size_t>(size), fileOf(handle)));
}

// The library expects the new position, which fseeko does not return, so it is asked for
// separately.
toff_t seekFile(thandle_t handle, toff_t offset, int whence) {
    std::FILE* file = fileOf(handle);
    if (fseeko(file, static_cast<off_t>(offset), whence) != 0)
        return static_cast<toff_t>(-1);
    return static_cast<toff_t>(ftello(file));
}

// The stream must survive TIFFClose: RasterImageWriter::Write still flushes, checks and measures
// it.
int closeNothing(thandle_t) {
    // The caller closes the stream.
    return 0;
}

// Measures by seeking to the end, then goes back, so that the next write lands where it would
// have.
toff_t sizeOfFile(thandle_t handle) {
    std::FILE* file = fileOf(handle);
    const off_t here = ftello(file);
    if (here < 0 || fseeko(file, 0, SEEK_END) != 0)
        return 0;
    const off_t end = ftello(file);
    fseeko(file, here, SEEK_SET);
    return end < 0 ? 0 : static_cast<toff_t>(end);
}

// Zero tells the library that there is no memory mapping and that it must use the other callbacks.
int mapNothing(thandle_t, void**, toff_t*) {
    return 0;
}

void unmapNothing(thandle_t, void*, toff_t) {}

// Lets the handle be closed when a throw leaves Write halfway, too.
struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

} // namespace

std::uint32_t TiffEncoder::RowsPerStrip(std::size_t rowBytes, std::uint32_t height) {
    std::uint32_t rows = 1u << 20;
    // Rows wider than 1 MiB give 0 here; the minimum of 16 below corrects that.
    if (rowBytes > 0)
        rows = static_cast<std::uint32_t>((std::size_t(1) << 20) / rowBytes);
    // For rows of 7500 bytes, 1048576 / 7500 is 139; plus one is 140, rounded down to 128. A
    // quotient of 31 becomes 32, and one of 16 stays 16. An image of 100 rows gets a single strip
    // of 100.
    rows = ((std::max<std::uint32_t>(rows, 16) + 1) & ~std::uint32_t(15));
    return std::min(rows, height);
}

void TiffEncoder::Write(std::FILE* file, std::size_t width, std::size_t height, int components,
                        float xResolution, float yResolution, const std::uint8_t* samples) {
    // Width, depth, samples per pixel and planar layout must be set before the strip height is
    // worked out, because TIFFScanlineSize64 computes the row size from them. The strip height in
    // turn must be set before the first strip is written.
    VYT_TRY {
        if (components != 3 && components != 4)
            VYT_THROW("Invalid color space");
        std::unique_ptr<TIFF, TiffCloser> tiff(TIFFClientOpen("TIFF", "w", file, &readNothing, &writeFile, &seekFile,
                                                              &closeNothing, &sizeOfFile, &mapNothing,
                                                              &unmapNothing));
        if (!tiff)
            VYT_THROW("Can't write a TIFF image");
        TIFF* t = tiff.get();
        const uint32_t rows = static_cast<uint32_t>(height);
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width));
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, rows);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, components);
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, components == 4 ? PHOTOMETRIC_SEPARATED : PHOTOMETRIC_RGB);
        if (components == 4)
            TIFFSetField(t, TIFFTAG_INKSET, INKSET_CMYK);
        TIFFSetField(t, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
        TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        TIFFSetField(t, TIFFTAG_XRESOLUTION, xResolution);
        TIFFSetField(t, TIFFTAG_YRESOLUTION, yResolution);
        float whitePoint[2] = {0.3127f, 0.329f};
        float primaries[6] = {0.64f, 0.33f, 0.30f, 0.60f, 0.15f, 0.06f};
        // Custom tags' values are written in the order they were set.
        TIFFSetField(t, TIFFTAG_PRIMARYCHROMATICITIES, primaries);
        TIFFSetField(t, TIFFTAG_WHITEPOINT, whitePoint);
        TIFFSetField(t, TIFFTAG_PAGENUMBER, 0, 1);
        const size_t rowBytes = width * static_cast<size_t>(components);
        const uint32_t stripRows = RowsPerStrip(static_cast<size_t>(TIFFScanlineSize64(t)), rows);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, stripRows);
        uint32_t strip = 0;
        for (uint32_t y = 0; y < rows; y += stripRows, ++strip) {
            // The last strip takes what is left: 300 rows in strips of 128 give 128, 128 and 44.
            const uint32_t count = std::min(stripRows, rows - y);
            // The cast is there because the library's parameter is not const. Rows are packed, so
            // with 7500-byte rows strip 1 starts at byte 960000 of the samples.
            if (TIFFWriteEncodedStrip(t, strip, const_cast<uint8_t*>(samples + rowBytes * y),
                                      static_cast<tmsize_t>(rowBytes * count)) < 0)
                VYT_THROW("Can't write a TIFF image");
        }
        if (!TIFFWriteDirectory(t))
            VYT_THROW("Can't write a TIFF image");
    }
    // The directory is written after the strips because it records their offsets and sizes.
    VYT_CATCH
}

} // namespace ZRN
