/*
 * Turns libjpeg's fatal errors, and on request its corrupt-data warnings, into a recorded failure
 * and a longjmp, and logs other messages. The caller must have filled the jump point with setjmp
 * before any library call that can fail.
 */
#include "pdf/Filters/JpegErrorManager.h"

#include "common/Log/Log.h"

#include <string>

#include <jerror.h>

namespace PDF {

namespace {

// libjpeg requires that this callback does not return. The text is formatted into the manager
// itself, so it outlives the abandoned frames.
void ErrorExit(j_common_ptr cinfo) {
    JpegErrorManager* self = JpegErrorManager::Of(cinfo);
    (*cinfo->err->format_message)(cinfo, self->message);
    self->failure = "Jpeg error";
    std::longjmp(self->jump, 1);
}

// Called from inside libjpeg: nothing may escape, a failing log included.
// Warnings after which the decoded samples are not the file's: data missing
// (the file or a segment ends early) or not decodable.
bool isCorruptData(int code) {
    switch (code) {
    case JWRN_HIT_MARKER:
    case JWRN_JPEG_EOF:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_MUST_RESYNC:
        return true;
    default:
        return false;
    }
}

void EmitMessage(j_common_ptr cinfo, int level) {
    JpegErrorManager* self = JpegErrorManager::Of(cinfo);
    // Negative levels are warnings; zero and above are trace messages.
    if (level < 0 && self->failOnCorruptData && isCorruptData(cinfo->err->msg_code)) {
        (*cinfo->err->format_message)(cinfo, self->message);
        // A throwing log is swallowed so that the failure is still recorded and the jump still
        // taken.
        try {
            LOG_ERROR("%s%s", self->prefix, self->message);
        } catch (...) {
        }
        self->failure = "Corrupt JPEG data";
        std::longjmp(self->jump, 1);
    }
    if (level >= 0 && !self->logAllMessages)
        return;
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    try {
        std::string kind = level < 0 ? self->prefix : std::string("WARNING: JPEG: ");
        LOG_ERROR("%s%i %s", kind.c_str(), level, text);
    } catch (...) {
    }
}

} // namespace

jpeg_error_mgr* JpegErrorManager::Attach(const char* logPrefix, bool allMessages) {
    // This fills in the whole table, so the two replacements below must come after it.
    jpeg_std_error(&pub);
    pub.error_exit = ErrorExit;
    pub.emit_message = EmitMessage;
    failure = nullptr;
    message[0] = '\0';
    prefix = logPrefix;
    logAllMessages = allMessages;
    // Reset on every Attach, so a caller wanting strict decoding must set it afterwards.
    failOnCorruptData = false;
    return &pub;
}

void JpegErrorManager::Fail(j_common_ptr cinfo, const char* failure) {
    JpegErrorManager* self = Of(cinfo);
    self->failure = failure;
    std::longjmp(self->jump, 1);
}

} // namespace PDF
