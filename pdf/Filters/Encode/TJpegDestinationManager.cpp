/*
 * Feeds libjpeg's compressed output to a C++ stream through one fixed buffer inside the manager.
 * Attach must come before compression starts; libjpeg then calls the init callback once, the empty
 * callback at each full buffer and the term callback for the rest.
 */
#include "pdf/Filters/Encode/TJpegDestinationManager.h"

#include "pdf/Filters/JpegErrorManager.h"

#include <cstring>

namespace PDF {

namespace {

TJpegDestinationManager* Of(j_compress_ptr cinfo) {
    return reinterpret_cast<TJpegDestinationManager*>(cinfo->dest);
}

void Write(j_compress_ptr cinfo, size_t count) {
    TJpegDestinationManager* self = Of(cinfo);
    // The failure is only noted here and raised after the handler has ended, because Fail leaves
    // by longjmp, which must not cut through a live exception.
    bool failed = false;
    try {
        self->output->write(reinterpret_cast<const char*>(self->buffer), static_cast<std::streamsize>(count));
        failed = !*self->output;
    } catch (...) {
        failed = true;
    }
    if (failed)
        JpegErrorManager::Fail(reinterpret_cast<j_common_ptr>(cinfo), "Output stream write error");
}

void InitDestination(j_compress_ptr cinfo) {
    TJpegDestinationManager* self = Of(cinfo);
    std::memset(self->buffer, 0, sizeof(self->buffer));
    self->pub.next_output_byte = self->buffer;
    self->pub.free_in_buffer = sizeof(self->buffer);
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
    TJpegDestinationManager* self = Of(cinfo);
    // libjpeg calls this with the buffer full, so all 4096 bytes go out whatever free_in_buffer
    // says.
    Write(cinfo, sizeof(self->buffer));
    self->pub.next_output_byte = self->buffer;
    self->pub.free_in_buffer = sizeof(self->buffer);
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
    TJpegDestinationManager* self = Of(cinfo);
    // With 4000 bytes still free, the last 96 are written.
    size_t used = sizeof(self->buffer) - self->pub.free_in_buffer;
    if (used > 0)
        Write(cinfo, used);
}

} // namespace

void TJpegDestinationManager::Attach(j_compress_ptr cinfo, std::ostream& stream) {
    output = &stream;
    pub.init_destination = InitDestination;
    pub.empty_output_buffer = EmptyOutputBuffer;
    pub.term_destination = TermDestination;
    cinfo->dest = &pub;
}

} // namespace PDF
