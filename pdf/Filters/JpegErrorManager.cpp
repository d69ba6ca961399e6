#include "pdf/Filters/JpegErrorManager.h"

#include "common/Log/Log.h"

#include <string>

namespace PDF {

namespace {

void ErrorExit(j_common_ptr cinfo) {
    JpegErrorManager* self = JpegErrorManager::Of(cinfo);
    (*cinfo->err->format_message)(cinfo, self->message);
    self->failure = "Jpeg error";
    std::longjmp(self->jump, 1);
}

// Called from inside libjpeg: nothing may escape, a failing log included.
void EmitMessage(j_common_ptr cinfo, int level) {
    JpegErrorManager* self = JpegErrorManager::Of(cinfo);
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
    jpeg_std_error(&pub);
    pub.error_exit = ErrorExit;
    pub.emit_message = EmitMessage;
    failure = nullptr;
    message[0] = '\0';
    prefix = logPrefix;
    logAllMessages = allMessages;
    return &pub;
}

void JpegErrorManager::Fail(j_common_ptr cinfo, const char* failure) {
    JpegErrorManager* self = Of(cinfo);
    self->failure = failure;
    std::longjmp(self->jump, 1);
}

} // namespace PDF
