#pragma once

#include "imaging/Objects/BaseObject.h"

#include <xercesc/util/XercesDefs.hpp>

#include <memory>
#include <string>
#include <vector>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace ZRN {

class PagePreflightReport;

// What the preflighter found out about a design: a few document facts and
// one page report per page visited, in visiting order.
class PreflightReport : public BaseObject {
public:
    static std::shared_ptr<PreflightReport> Create();

    // Reports are not copied: "Not implemented".
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    void copyContentFrom(const BaseObject* source, bool share) override;

    // A new, default page report at the end.
    void AddPage();
    // "Empty pages list" without pages.
    PagePreflightReport& GetLastPage() const;
    // "Invalid page index" outside the list.
    std::shared_ptr<PagePreflightReport> GetPageReport(int index) const;
    const std::vector<std::shared_ptr<PagePreflightReport>>& GetPages() const { return pages; }

    // Writes the report into the root element (named "report" by the
    // caller). Texts the XML cannot carry become U+FFFD; a failure passes on,
    // so that no partial report is ever saved.
    void Serialize(XERCES_CPP_NAMESPACE::DOMElement* root) const;

    bool isEncrypted = false;
    std::u16string creator;
    std::vector<std::shared_ptr<PagePreflightReport>> pages;
};

} // namespace ZRN
