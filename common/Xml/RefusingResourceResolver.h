#pragma once

#include <xercesc/dom/DOMLSResourceResolver.hpp>

namespace CommonUtils {
namespace XML {

// Documents come from outside: they must not make the parser open other
// files or network resources (external DTDs, external entities, schemas).
// Every request is answered with an empty resource, so an external entity
// reads as nothing and the rest of the document still loads.
class RefusingResourceResolver : public XERCES_CPP_NAMESPACE::DOMLSResourceResolver {
public:
    XERCES_CPP_NAMESPACE::DOMLSInput* resolveResource(const XMLCh* resourceType, const XMLCh* namespaceUri,
                                                      const XMLCh* publicId, const XMLCh* systemId,
                                                      const XMLCh* baseURI) override;
};

} // namespace XML
} // namespace CommonUtils
