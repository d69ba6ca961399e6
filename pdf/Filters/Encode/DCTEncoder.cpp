/*
 * Compresses rows of samples to JPEG, with libjpeg writing straight to the output stream through a
 * destination manager. Encode checks the parameters, prepares the libjpeg state and calls
 * Compress, which holds the setjmp point and reports failure by its result. Encode then frees the
 * libjpeg state and turns a failure into an exception, so no exception has to be thrown from the
 * frame that longjmp returns to.
 */
#include "pdf/Filters/Encode/DCTEncoder.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/Filters/CodecFailure.h"
#include "pdf/Filters/DCTEncodeParameters.h"
#include "pdf/Filters/Encode/TJpegDestinationManager.h"
#include "pdf/Filters/JpegErrorManager.h"

#include <cstring>

namespace PDF {

namespace {

// Everything libjpeg touches lives here, outside the frame that calls setjmp.
struct Compression {
    jpeg_compress_struct cinfo;
    JpegErrorManager error;
    TJpegDestinationManager destination;
};

// Plain copy of the parameters, so that Compress needs no shared pointer in its frame.
struct Image {
    int width;
    int height;
    int components;
    // -1 keeps the quality that jpeg_set_defaults chooses.
    int quality;
    J_COLOR_SPACE colorSpace;
};

// Runs libjpeg over the rows; false when it left by longjmp or stopped, with
// the reason in state->error.failure. Only plain data lives in this frame,
// since a longjmp into it skips destructors.
bool Compress(Compression* state, const Image* image, const uint8_t* data, size_t size, std::ostream& output) {
    // Set before the first libjpeg call, since creating the compressor can already fail and jump.
    if (setjmp(state->error.jump))
        return false;
    jpeg_create_compress(&state->cinfo);
    state->destination.Attach(&state->cinfo, output);
    jpeg_compress_struct& cinfo = state->cinfo;
    // Negative sizes become huge ones, which libjpeg refuses.
    cinfo.image_width = static_cast<JDIMENSION>(image->width);
    cinfo.image_height = static_cast<JDIMENSION>(image->height);
    cinfo.input_components = image->components;
    // Has to be known before jpeg_set_defaults, which derives the colour space of the JPEG from
    // it.
    cinfo.in_color_space = image->colorSpace;
    jpeg_set_defaults(&cinfo);
    // Comes after the defaults, which would overwrite it. TRUE keeps the quantization values
    // within the 8 bits of baseline JPEG.
    if (image->quality != -1)
        jpeg_set_quality(&cinfo, image->quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);

    const size_t rowSize = size_t(cinfo.image_width) * size_t(image->components);
    size_t position = 0;
    while (cinfo.next_scanline < cinfo.image_height) {
        // position never passes size, so the subtraction cannot wrap. With 100 RGB pixels a row
        // takes 300 bytes, and 299 left over is a failure; bytes after the last row are ignored.
        if (size - position < rowSize) {
            state->error.failure = "DCT data read error";
            return false;
        }
        // libjpeg takes a non-const row but only reads it when compressing.
        JSAMPROW row = const_cast<JSAMPROW>(data + position);
        jpeg_write_scanlines(&cinfo, &row, 1);
        position += rowSize;
    }
    jpeg_finish_compress(&cinfo);
    return true;
}

} // namespace

DCTEncoder::~DCTEncoder() = default;

void DCTEncoder::Encode(const uint8_t* data, size_t size, std::ostream& output,
                        const std::shared_ptr<FilterParameters>& parameters) {
    VYT_TRY {
        try {
            auto dct = ObjectCast<DCTEncodeParameters>(parameters);
            if (!dct)
                VYT_THROW("Null DCT encode parameters");
            Image image{dct->GetWidth(), dct->GetHeight(), dct->GetComponents(), dct->GetQuality(), JCS_UNKNOWN};
            switch (image.components) {
            case 1: image.colorSpace = JCS_GRAYSCALE; break;
            case 3: image.colorSpace = JCS_RGB; break;
            case 4: image.colorSpace = JCS_CMYK; break;
            default: VYT_THROW("Bad components number for DCT encode");
            }

            Compression state;
            // Must come before the error manager is attached, or it would wipe it. The zeros also
            // let jpeg_destroy_compress find no memory manager, and do nothing, if creation failed
            // early.
            std::memset(&state, 0, sizeof(state));
            // libjpeg reports errors through this pointer, creation errors included, so it is set
            // before Compress runs.
            state.cinfo.err = state.error.Attach("ERROR: JPEG: ", true);
            bool done;
            try {
                done = Compress(&state, &image, data, size, output);
            } catch (...) {
                // A C++ exception bypasses the false result, so libjpeg's memory is freed on this
                // path as well.
                jpeg_destroy_compress(&state.cinfo);
                throw;
            }
            jpeg_destroy_compress(&state.cinfo);
            if (!done) {
                // Only this reason comes with a libjpeg message to log; "DCT data read error" is
                // itself the whole reason.
                if (std::strcmp(state.error.failure, "Jpeg error") == 0)
                    LOG_ERROR("ERROR: JPEG: %s", state.error.message);
                VYT_THROW("%s", state.error.failure);
            }
        } catch (...) {
            LogCodecFailure();
            VYT_THROW("Encode exception");
        }
    }
    VYT_CATCH
}

} // namespace PDF
