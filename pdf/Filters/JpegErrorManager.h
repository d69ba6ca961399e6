#pragma once

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace PDF {

// libjpeg's error manager for our codecs. Nothing may unwind through
// libjpeg's frames: the error exit, and our source and destination managers
// when their stream fails, record what happened and leave by longjmp to the
// point set before the library was entered. The C++ side then raises it.
struct JpegErrorManager {
    jpeg_error_mgr pub; // first: libjpeg sees only this part
    std::jmp_buf jump;
    // Our message for the failure ("Jpeg error" for libjpeg's own errors).
    const char* failure;
    // libjpeg's text of its error.
    char message[JMSG_LENGTH_MAX];
    // Message prefix of the logged warnings and errors ("JPEG: " or "ERROR: JPEG: ").
    const char* prefix;
    // Whether other messages than warnings are logged too.
    bool logAllMessages;
    // Whether libjpeg's warnings of lost or damaged scan data end the
    // decoding as failures ("Corrupt JPEG data") instead of being logged.
    bool failOnCorruptData;

    // Sets the manager up and returns the pointer for cinfo->err.
    jpeg_error_mgr* Attach(const char* logPrefix, bool allMessages);

    // Records the failure and jumps back; for our own callbacks.
    [[noreturn]] static void Fail(j_common_ptr cinfo, const char* failure);
    static JpegErrorManager* Of(j_common_ptr cinfo) { return reinterpret_cast<JpegErrorManager*>(cinfo->err); }
};

} // namespace PDF
