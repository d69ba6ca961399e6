/*
 * Answers each resource request of the parser with a new zero-length input that carries the
 * requested system id, or an empty one when there is none.
 */
#include "common/Xml/RefusingResourceResolver.h"

#include "common/Exception.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/Wrapper4InputSource.hpp>

namespace CommonUtils {
namespace XML {

// By the DOM interface a null answer leaves the parser to open the resource itself, so an input is
// returned here.
XERCES_CPP_NAMESPACE::DOMLSInput* RefusingResourceResolver::resolveResource(const XMLCh*, const XMLCh*,
                                                                           const XMLCh*, const XMLCh* systemId,
                                                                           const XMLCh*) {
    VYT_TRY {
        using namespace XERCES_CPP_NAMESPACE;
        static const XMLByte nothing[1] = {0};
        static const XMLCh unnamed[] = u"";
        // The parser adopts the input, and the input adopts its source.
        return new Wrapper4InputSource(new MemBufInputSource(nothing, 0, systemId ? systemId : unnamed, false), true);
    }
    VYT_CATCH
}

} // namespace XML
} // namespace CommonUtils
