/*
 * Decompresses JPEG data with libjpeg and writes its rows of samples to the output. Decode owns
 * the library state and its clean-up, while Decompress does the work inside a frame that libjpeg's
 * fatal errors can leave by longjmp. Failures come back as a text in the shared state, and Decode
 * turns them into exceptions. Once rows have been written, damaged data ends the image early
 * without an exception.
 */
#include "pdf/Filters/Decode/DCTDecoder.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "pdf/Filters/CodecFailure.h"
#include "pdf/Filters/DataSourceDecoder.h"
#include "pdf/Filters/Decode/TJpegSourceManager.h"
#include "pdf/Filters/JpegErrorManager.h"

#include <cstring>

namespace PDF {

namespace {

// Everything libjpeg touches lives here, outside the frame that calls setjmp.
struct Decompression {
    // The state is cleared with memset before use, so its members must remain plain data.
    jpeg_decompress_struct cinfo;
    JpegErrorManager error;
    TJpegSourceManager source;
    uint64_t rowsWritten;
    bool outputFailed;
};

// Runs libjpeg over the data; false when it left by longjmp or stopped, with
// the reason in state->error.failure. Only plain data lives in this frame,
// since a longjmp into it skips destructors.
bool Decompress(Decompression* state, const uint8_t* data, size_t size, std::ostream& output, uint64_t limit) {
    // Must run before the first libjpeg call: a fatal error returns here a second time with a
    // nonzero value.
    if (setjmp(state->error.jump))
        return false;
    jpeg_create_decompress(&state->cinfo);
    // The source is attached after the create call, which clears the structure, and before the
    // header is read from it.
    state->source.Attach(&state->cinfo, data, size);
    jpeg_read_header(&state->cinfo, TRUE);

    jpeg_decompress_struct& cinfo = state->cinfo;
    // Checked from the header alone, before decompression begins. The product is formed in 64
    // bits: 1000 by 1000 pixels with 3 components count as 3000000 bytes.
    if (uint64_t(cinfo.image_width) * cinfo.image_height * uint64_t(cinfo.num_components) > limit) {
        state->error.failure = "Decoded data exceeds limit";
        return false;
    }
    jpeg_start_decompress(&cinfo);
    const size_t rowSize = size_t(cinfo.output_width) * size_t(cinfo.output_components);
    // The row comes from libjpeg's image pool, so it is released with the decompressor even after
    // a longjmp.
    JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                static_cast<JDIMENSION>(rowSize), 1);
    while (cinfo.output_scanline < cinfo.output_height) {
        if (jpeg_read_scanlines(&cinfo, row, 1) != 1) {
            state->error.failure = "Can't read";
            return false;
        }
        // A write that throws (the decoded-size cap) unwinds only our frames.
        state->outputFailed = true;
        output.write(reinterpret_cast<const char*>(row[0]), static_cast<std::streamsize>(rowSize));
        if (!output) {
            state->error.failure = "Output stream write error";
            return false;
        }
        // Cleared only after a good write, so that Decode can tell a failing output from damaged
        // data.
        state->outputFailed = false;
        ++state->rowsWritten;
    }
    jpeg_finish_decompress(&cinfo);
    return true;
}

} // namespace

DCTDecoder::~DCTDecoder() = default;

void DCTDecoder::Decode(const uint8_t* data, size_t size, std::ostream& output,
                        const std::shared_ptr<FilterParameters>&) {
    VYT_TRY {
        Decompression state;
        std::memset(&state, 0, sizeof(state));
        state.cinfo.err = state.error.Attach("JPEG: ", false);
        try {
            bool done;
            try {
                done = Decompress(&state, data, size, output, DataSourceDecoder::GetDecodedSizeLimit());
            } catch (...) {
                // An exception from the output passes through here, and the library's memory must
                // be released before it travels on.
                jpeg_destroy_decompress(&state.cinfo);
                throw;
            }
            jpeg_destroy_decompress(&state.cinfo);
            if (!done) {
                // Only this failure text goes with a message from the library; the other texts
                // explain themselves.
                if (std::strcmp(state.error.failure, "Jpeg error") == 0)
                    LOG_ERROR("JPEG: %s", state.error.message);
                VYT_THROW("%s", state.error.failure);
            }
        } catch (...) {
            LogCodecFailure();
            // A partial image is kept: the error is logged and swallowed if at least one row was
            // written and the output itself didn't fail. Exceeding the limit always throws, since
            // no row exists by then.
            if (state.rowsWritten == 0 || state.outputFailed)
                VYT_THROW("Decode exception");
        }
    }
    VYT_CATCH
}

} // namespace PDF
