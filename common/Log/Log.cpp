#include "common/Log/Log.h"

#include "common/String/String.h"

#include <log4cxx/helpers/pool.h>
#include <log4cxx/logger.h>
#include <log4cxx/logmanager.h>
#include <log4cxx/patternlayout.h>
#include <log4cxx/rolling/rollingfileappender.h>
#include <log4cxx/rolling/timebasedrollingpolicy.h>

#include <cstdarg>

namespace CommonUtils {

namespace {

log4cxx::LoggerPtr& mainLog() {
    static log4cxx::LoggerPtr logger;
    return logger;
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
    logger->log(level, text);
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
    logger->log(log4cxx::Level::getInfo(), text);
}

void Log::Shutdown() {
    if (mainLog()) {
        log4cxx::LogManager::shutdown();
        mainLog().reset();
    }
}

} // namespace CommonUtils
