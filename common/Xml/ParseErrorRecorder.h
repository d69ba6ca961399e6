#pragma once

#include <xercesc/dom/DOMErrorHandler.hpp>

#include <string>

namespace CommonUtils {
namespace XML {

// Keeps the first fatal parse error ("line:column message", UTF-8) and
// stops the parse there; warnings and recoverable errors let it go on.
class ParseErrorRecorder : public XERCES_CPP_NAMESPACE::DOMErrorHandler {
public:
    bool handleError(const XERCES_CPP_NAMESPACE::DOMError& error) override;

    bool failed() const { return m_failed; }
    const std::string& message() const { return m_message; }

private:
    bool m_failed = false;
    std::string m_message;
};

} // namespace XML
} // namespace CommonUtils
