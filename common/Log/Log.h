#pragma once

#include "common/Exception.h"

#include <string>

namespace CommonUtils {

// The system log: one logger "MainLog" writing a file that rolls over daily.
// Lines read "HH:mm:ss.SSS - LEVEL: function(): text line:file".
class Log {
public:
    // Sets the log up once; later calls keep the first file.
    static void Init(const std::string& directory, const std::string& fileName);
    static bool IsInitialized();

    static void Error(const char* file, int line, const char* function, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    static void Warning(const char* file, int line, const char* function, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    static void Trace(const char* file, int line, const char* function, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    static void Message(const char* format, ...) __attribute__((format(printf, 1, 2)));

    // Flushes and closes the appenders; called once at the end of the process.
    static void Shutdown();

    // The message of the first ERROR line in a text of this log's lines: its
    // first line, without the function in front, the source place behind,
    // or the "Exception: [id] " of a logged exception. Empty when the text
    // has no error.
    static std::string FirstError(const std::string& text);
};

} // namespace CommonUtils

#define VYT_LOG_CALL(level, ...) \
    ::CommonUtils::Log::level(__FILE__, __LINE__, ::CommonUtils::QualifiedFunctionName(__PRETTY_FUNCTION__).c_str(), __VA_ARGS__)
// Text from outside the program is passed as the argument of "%s".
#define LOG_ERROR(...) VYT_LOG_CALL(Error, __VA_ARGS__)
#define LOG_WARNING(...) VYT_LOG_CALL(Warning, __VA_ARGS__)
#define LOG_TRACE(...) VYT_LOG_CALL(Trace, __VA_ARGS__)
#define LOG_MESSAGE(...) ::CommonUtils::Log::Message(__VA_ARGS__)
