#pragma once

#include <exception>
#include <string>
#include <vector>

namespace CommonUtils {

// The one exception family of the system. Messages and frames are UTF-16;
// `what` gives the UTF-8 form of the full text.
class Exception : public std::exception {
public:
    struct Frame {
        std::u16string function;
        int line = 0;
        std::u16string file;
    };

    static constexpr size_t MaxFrames = 21;

    Exception(const char* file, int line, const char* function, const char* format, ...)
        __attribute__((format(printf, 5, 6)));
    Exception(const std::u16string& file, int line, const std::u16string& function,
              const std::u16string& message);
    explicit Exception(const char* message);
    explicit Exception(const std::string& message);
    explicit Exception(const std::u16string& message);
    Exception(const Exception&) = default;
    Exception& operator=(const Exception&) = default;
    ~Exception() override;

    const char* what() const noexcept override;
    virtual const std::u16string& getFullMessage() const noexcept;

    // Appends a frame while fewer than MaxFrames are held; later ones are dropped.
    void addFrame(const std::u16string& file, int line, const std::u16string& function);
    void addFrame(const char* file, int line, const char* function);

    const std::u16string& getMessage() const { return m_message; }
    const std::u16string& getId() const { return m_id; }
    const std::vector<Frame>& getFrames() const { return m_frames; }
    std::string getMessageUtf8() const;

    // Rethrows the exception in flight with this frame added; a standard
    // exception becomes an Exception with its text, anything else a
    // FatalException "Unknown exception". Only valid inside a catch block.
    [[noreturn]] static void rethrowWithFrame(const char* file, int line, const char* prettyFunction);

protected:
    struct NoFrameTag {};
    Exception(NoFrameTag, std::u16string message);
    void setFirstFrame(const char* file, int line, const char* function);
    void setMessage(std::u16string message) { m_message = std::move(message); }

private:
    std::u16string m_message;
    std::u16string m_id;
    std::vector<Frame> m_frames;
};

// An error that was not foreseen: an unknown exception, a fatal signal.
class FatalException : public Exception {
public:
    FatalException(const char* file, int line, const char* function, const char* format, ...)
        __attribute__((format(printf, 5, 6)));
    FatalException(const std::u16string& file, int line, const std::u16string& function,
                   const std::u16string& message);
    FatalException(const FatalException&) = default;
};

// An error with a short name meant for the caller of a document operation.
class ServerError : public Exception {
public:
    explicit ServerError(const std::u16string& message);
    explicit ServerError(const std::string& message);
    ServerError(const ServerError&) = default;
};

// "ns::Class::method" from a compiler's __PRETTY_FUNCTION__ text.
std::string QualifiedFunctionName(const char* prettyFunction);

} // namespace CommonUtils

// Raising: VYT_THROW("Null color space to add"); VYT_THROW("Bad index %i", i);
#define VYT_THROW(...) \
    throw ::CommonUtils::Exception(__FILE__, __LINE__, ::CommonUtils::QualifiedFunctionName(__PRETTY_FUNCTION__).c_str(), __VA_ARGS__)
#define VYT_THROW_FATAL(...) \
    throw ::CommonUtils::FatalException(__FILE__, __LINE__, ::CommonUtils::QualifiedFunctionName(__PRETTY_FUNCTION__).c_str(), __VA_ARGS__)

// Passing on: every public function wraps its body in
//     VYT_TRY { ... } VYT_CATCH
// which adds this function's frame to whatever passes through.
#define VYT_TRY try
#define VYT_CATCH \
    catch (...) { ::CommonUtils::Exception::rethrowWithFrame(__FILE__, __LINE__, __PRETTY_FUNCTION__); }
