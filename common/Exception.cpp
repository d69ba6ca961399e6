/*
 * Builds exceptions that carry a message, an identifier and a list of call frames, and extends
 * that list as an exception passes up through the callers. The constructors end in one private
 * path that assigns the identifier, and those given a location add it as the first frame. Each
 * wrapped function then calls rethrowWithFrame from its catch block, which appends a frame and
 * throws on. The readable text is put together only when it is asked for.
 */
#include "common/Exception.h"

#include "common/String/String.h"
#include "common/System/SystemService.h"

#include <cstdarg>
#include <cstring>
#include <ctime>

namespace CommonUtils {

namespace {

// One counter for the whole process, handed out by reference so that makeIdentifier can advance
// it.
uint32_t& identifierCounter() {
    static uint32_t counter = 0;
    return counter;
}

// The text is the application name, day, month and the counter in hex: on 5 March a counter of 255
// gives 0503000000FF after the name.
std::u16string makeIdentifier() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Without a provider there is no tick count: the counter still grows,
    // so identifiers stay unique within the run.
    SystemService* provider = SystemService::GetProvider();
    uint32_t ticks = provider ? provider->GetTickCountImpl() : 0;
    uint32_t& counter = identifierCounter();
    // Follows the tick count but never repeats a value within the same tick: with ticks at 1000, a
    // counter of 1000 becomes 1001, and a later tick count of 5000 makes it 5000.
    counter = counter >= ticks ? counter + 1 : ticks;
    std::string text = SystemService::GetApplicationName() +
                       String::Format("%02i%02i%08X", local.tm_mday, local.tm_mon + 1, counter);
    return String::UTF8ToUTF16(text);
}

std::u16string u16(const char* text) {
    return text ? String::UTF8ToUTF16(text) : std::u16string();
}

} // namespace

// The other constructors delegate here, so an exception gets its identifier once; copies keep it.
Exception::Exception(NoFrameTag, std::u16string message)
    : m_message(std::move(message)), m_id(makeIdentifier()) {}

Exception::Exception(const char* file, int line, const char* function, const char* format, ...)
    : Exception(NoFrameTag{}, std::u16string()) {
    va_list args;
    va_start(args, format);
    m_message = String::UTF8ToUTF16(String::FormatV(format, args));
    va_end(args);
    setFirstFrame(file, line, function);
}

Exception::Exception(const std::u16string& file, int line, const std::u16string& function,
                     const std::u16string& message)
    : Exception(NoFrameTag{}, message) {
    addFrame(file, line, function);
}

// Without a location the frame list starts empty; the first frame is then the one added by the
// first function that rethrows.
Exception::Exception(const char* message) : Exception(NoFrameTag{}, u16(message)) {}

Exception::Exception(const std::string& message) : Exception(NoFrameTag{}, String::UTF8ToUTF16(message)) {}

Exception::Exception(const std::u16string& message) : Exception(NoFrameTag{}, message) {}

Exception::~Exception() = default;

void Exception::setFirstFrame(const char* file, int line, const char* function) {
    addFrame(file, line, function);
}

// Frames arrive from the innermost function outwards, so the limit keeps those nearest the throw
// and drops the outer callers.
void Exception::addFrame(const std::u16string& file, int line, const std::u16string& function) {
    if (m_frames.size() < MaxFrames)
        m_frames.push_back(Frame{function, line, file});
}

void Exception::addFrame(const char* file, int line, const char* function) {
    if (m_frames.size() < MaxFrames)
        m_frames.push_back(Frame{u16(function), line, u16(file)});
}

// Gives "[id] message", then one line per frame in the form "function() line:file". The text lives
// in a static string that the next call, on any exception, replaces.
const std::u16string& Exception::getFullMessage() const noexcept {
    static std::u16string fullText;
    // An exception leaving a noexcept function would end the process, so a failure here yields an
    // empty text instead.
    try {
        std::u16string text = u"[" + m_id + u"] " + m_message;
        for (const Frame& frame : m_frames) {
            text += u"\n\t at ";
            text += frame.function;
            text += u"() ";
            text += String::UTF8ToUTF16(std::to_string(frame.line));
            text += u":";
            text += frame.file;
        }
        fullText = std::move(text);
    } catch (...) {
        fullText.clear();
    }
    return fullText;
}

// Goes through the virtual getFullMessage, so a derived class that overrides it also changes this
// text.
const char* Exception::what() const noexcept {
    static std::string narrowText;
    try {
        narrowText = String::UTF16ToUTF8(getFullMessage());
    } catch (...) {
        narrowText.clear();
    }
    return narrowText.c_str();
}

std::string Exception::getMessageUtf8() const {
    return String::UTF16ToUTF8(m_message);
}

void Exception::rethrowWithFrame(const char* file, int line, const char* prettyFunction) {
    std::string function = QualifiedFunctionName(prettyFunction);
    // Throwing the current exception again lets the handlers below sort it by type. They catch by
    // reference, so the frame is added to the object in flight and a bare throw keeps its real
    // type, such as ServerError. Derived types come before their bases, or a base handler would
    // take them first.
    try {
        throw;
    } catch (FatalException& e) {
        e.addFrame(file, line, function.c_str());
        throw;
    } catch (Exception& e) {
        e.addFrame(file, line, function.c_str());
        throw;
    } catch (std::exception& e) {
        // A standard exception has no room for frames, so its text moves into a new Exception,
        // whose identifier is made here.
        Exception converted(NoFrameTag{}, String::UTF8ToUTF16(e.what()));
        converted.addFrame(file, line, function.c_str());
        throw converted;
    } catch (...) {
        throw FatalException(u16(file), line, u16(function.c_str()), u"Unknown exception");
    }
}

// Variable arguments cannot be passed on to the base's variadic constructor, so the base starts
// with an empty message that is filled in here.
FatalException::FatalException(const char* file, int line, const char* function, const char* format, ...)
    : Exception(NoFrameTag{}, std::u16string()) {
    va_list args;
    va_start(args, format);
    setMessage(String::UTF8ToUTF16(String::FormatV(format, args)));
    va_end(args);
    setFirstFrame(file, line, function);
}

FatalException::FatalException(const std::u16string& file, int line, const std::u16string& function,
                               const std::u16string& message)
    : Exception(file, line, function, message) {}

ServerError::ServerError(const std::u16string& message) : Exception(message) {}

ServerError::ServerError(const std::string& message) : Exception(message) {}

// Turns "int ns::A::run(int) const" into "ns::A::run": the text is cut at the parameter list, then
// everything up to the last blank outside template brackets is dropped. Null gives an empty
// string.
std::string QualifiedFunctionName(const char* prettyFunction) {
    if (!prettyFunction)
        return std::string();
    std::string text = prettyFunction;
    // Cut the parameter list: the first "(" at template depth 0 that is not
    // part of "operator()".
    int depth = 0;
    size_t end = std::string::npos;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '<') ++depth;
        else if (c == '>') --depth;
        else if (c == '(' && depth == 0) {
            // In "ns::L::operator()(int)" the first pair of brackets belongs to the name, so both
            // are skipped and the next "(" ends it. The test i >= 8 keeps i - 8 from wrapping.
            if (i >= 8 && text.compare(i - 8, 8, "operator") == 0 && i + 1 < text.size() && text[i + 1] == ')') {
                ++i;
                continue;
            }
            end = i;
            break;
        }
    }
    if (end != std::string::npos)
        text.resize(end);
    // Cut the return type: the last blank at template depth 0.
    depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '<') ++depth;
        else if (c == '>') --depth;
        else if (c == ' ' && depth == 0) start = i + 1;
    }
    text = text.substr(start);
    // A pointer or reference sign may be written against the name, as in "char *ns::f", and would
    // otherwise stay in front.
    while (!text.empty() && (text[0] == '*' || text[0] == '&'))
        text.erase(0, 1);
    return text;
}

} // namespace CommonUtils
