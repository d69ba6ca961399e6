/*
 * Turns the first fatal error the parser reports into one line of UTF-8 text and, by returning
 * false, asks the parser to stop there.
 */
#include "common/Xml/ParseErrorRecorder.h"

#include "common/Exception.h"
#include "common/String/String.h"

#include <xercesc/dom/DOMError.hpp>
#include <xercesc/dom/DOMLocator.hpp>

namespace CommonUtils {
namespace XML {

bool ParseErrorRecorder::handleError(const XERCES_CPP_NAMESPACE::DOMError& error) {
    VYT_TRY {
        using XERCES_CPP_NAMESPACE::DOMError;
        if (error.getSeverity() != DOMError::DOM_SEVERITY_FATAL_ERROR)
            return true;
        if (!m_failed) {
            // Set before the text is put together and not cleared again, so a later fatal error
            // cannot replace the first one's message.
            m_failed = true;
            if (const auto* location = error.getLocation())
                m_message = std::to_string(location->getLineNumber()) + ":" +
                            std::to_string(location->getColumnNumber()) + " ";
            if (const XMLCh* text = error.getMessage())
                m_message += String::UTF16ToUTF8(text);
        }
        return false;
    }
    VYT_CATCH
}

} // namespace XML
} // namespace CommonUtils
