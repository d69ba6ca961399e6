#include "common/Log/Log.h"

#include "common/String/String.h"

#include <log4cxx/helpers/pool.h>
#include <log4cxx/logger.h>
#include <log4cxx/logmanager.h>
#include <log4cxx/patternlayout.h>
#include <log4cxx/rolling/rollingfileappender.h>
#include <log4cxx/rolling/timebasedrollingpolicy.h>

#include <cstdarg>
#include <cstdio>
#include <exception>

namespace CommonUtils {

namespace {

log4cxx::LoggerPtr& mainLog() {
    static log4cxx::LoggerPtr logger;
    return logger;
}

// A log that cannot be written (a full disk, a file-size limit) must not end
// the job it describes: the failure is said once on standard error and the
// line is dropped.
void emit(const log4cxx::LoggerPtr& logger, const log4cxx::LevelPtr& level, const std::string& text) {
    try {
        logger->log(level, text);
    } catch (const std::exception& e) {
        static bool told = false;
        if (!told) {
            told = true;
            std::fprintf(stderr, "Log file can't be written: %s\n", e.what());
        }
    }
}

void write(const log4cxx::LevelPtr& level, const char* file, int line, const char* function,
           const char* format, va_list args) {
    log4cxx::LoggerPtr& logger = mainLog();
    if (!logger)
        throw Exception("Null log instance");
    if (!logger->isEnabledFor(level))
        return;
    // The message is formatted once; function names and file paths are
    // appended after formatting so that they can never act as a format.
    std::string text = function ? function : "";
    text += "(): ";
    text += String::FormatV(format ? format : "", args);
    if (file) {
        text += ' ';
        text += std::to_string(line);
        text += ':';
        text += file;
    }
    emit(logger, level, text);
}

} // namespace

void Log::Init(const std::string& directory, const std::string& fileName) {
    VYT_TRY {
        if (mainLog())
            return;
        std::string path = directory.empty() ? std::string(".") : directory;
        if (path.back() != '/' && path.back() != '\\')
            path += '/';
        path += fileName;

        using namespace log4cxx;
        helpers::Pool pool;
        auto layout = std::make_shared<PatternLayout>(LOG4CXX_STR("%d{HH:mm:ss.SSS} - %p: %m%n"));
        // The current day's file has the plain name; at day change the finished
        // file gets "." and the date appended.
        auto policy = std::make_shared<rolling::TimeBasedRollingPolicy>();
        policy->setFileNamePattern(path + ".%d{yyyy-MM-dd}");
        policy->activateOptions(pool);
        auto appender = std::make_shared<rolling::RollingFileAppender>();
        appender->setLayout(layout);
        appender->setFile(path);
        appender->setAppend(true);
        appender->setRollingPolicy(policy);
        appender->setTriggeringPolicy(policy);
        appender->activateOptions(pool);
        // The policy checks for a new day only once a second has passed; a file
        // left by an earlier day is dated now, so today's first lines never land
        // in it.
        appender->rollover(pool);

        LoggerPtr logger = Logger::getLogger("MainLog");
        logger->removeAllAppenders();
        logger->addAppender(appender);
        mainLog() = logger;
    }
    VYT_CATCH
}

bool Log::IsInitialized() {
    return static_cast<bool>(mainLog());
}

void Log::Error(const char* file, int line, const char* function, const char* format, ...) {
    va_list args;
    va_start(args, format);
    try {
        write(log4cxx::Level::getError(), file, line, function, format, args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
}

void Log::Warning(const char* file, int line, const char* function, const char* format, ...) {
    va_list args;
    va_start(args, format);
    try {
        write(log4cxx::Level::getWarn(), file, line, function, format, args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
}

void Log::Trace(const char* file, int line, const char* function, const char* format, ...) {
    va_list args;
    va_start(args, format);
    try {
        write(log4cxx::Level::getInfo(), file, line, function, format, args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
}

void Log::Message(const char* format, ...) {
    log4cxx::LoggerPtr& logger = mainLog();
    if (!logger)
        throw Exception("Null log instance");
    if (!logger->isEnabledFor(log4cxx::Level::getInfo()))
        return;
    va_list args;
    va_start(args, format);
    std::string text = String::FormatV(format, args);
    va_end(args);
    emit(logger, log4cxx::Level::getInfo(), text);
}

std::string Log::FirstError(const std::string& text) {
    VYT_TRY {
        static const std::string marker = " - ERROR: ";
        size_t at = 0;
        for (;;) {
            at = text.find(marker, at);
            if (at == std::string::npos)
                return std::string();
            // Only at the start of a line, after the time stamp.
            const size_t lineStart = at < 12 ? 0 : at - 12;
            if (lineStart == 0 ? at == 12 : text[lineStart - 1] == '\n')
                break;
            at += marker.size();
        }
        at += marker.size();
        std::string message = text.substr(at, text.find('\n', at) - at);
        const size_t function = message.find("(): ");
        if (function != std::string::npos)
            message.erase(0, function + 4);
        // The source place written after the message: " line:file".
        const size_t place = message.rfind(' ');
        if (place != std::string::npos) {
            const size_t colon = message.find(':', place);
            bool digits = colon != std::string::npos && colon > place + 1;
            for (size_t i = place + 1; digits && i < colon; ++i)
                digits = message[i] >= '0' && message[i] <= '9';
            if (digits)
                message.erase(place);
        }
        static const std::string exception = "Exception: ";
        if (message.compare(0, exception.size(), exception) == 0) {
            message.erase(0, exception.size());
            if (!message.empty() && message[0] == '[') {
                const size_t end = message.find("] ");
                if (end != std::string::npos)
                    message.erase(0, end + 2);
            }
        }
        return message;
    }
    VYT_CATCH
}

void Log::Shutdown() {
    if (mainLog()) {
        log4cxx::LogManager::shutdown();
        mainLog().reset();
    }
}

} // namespace CommonUtils
