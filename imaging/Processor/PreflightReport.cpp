/*
 * Keeps one report per page in a list and writes the list, with a few document facts, as XML. A
 * page has to be added before the last one can be asked for; the caller then fills it in through
 * the returned reference. Serialization walks the same list in the order of adding.
 */
#include "imaging/Processor/PreflightReport.h"

#include "common/Exception.h"
#include "common/Xml/XML.h"
#include "imaging/Processor/PagePreflightReport.h"

#include <xercesc/dom/DOM.hpp>

namespace ZRN {

namespace XML = CommonUtils::XML;

std::shared_ptr<PreflightReport> PreflightReport::Create() {
    return std::make_shared<PreflightReport>();
}

std::shared_ptr<BaseObject> PreflightReport::Clone(bool) const {
    VYT_THROW("Not implemented");
}

void PreflightReport::copyContentFrom(const BaseObject*, bool) {}

void PreflightReport::AddPage() {
    pages.push_back(PagePreflightReport::Create());
}

// The report can be changed through the result although the method is const, since the list holds
// pointers. The reference survives a later AddPage, which may move the pointers but not the
// reports.
PagePreflightReport& PreflightReport::GetLastPage() const {
    if (pages.empty())
        VYT_THROW("Empty pages list");
    return *pages.back();
}

std::shared_ptr<PagePreflightReport> PreflightReport::GetPageReport(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= pages.size())
        VYT_THROW("Invalid page index");
    return pages[static_cast<size_t>(index)];
}

void PreflightReport::Serialize(XERCES_CPP_NAMESPACE::DOMElement* root) const {
    VYT_TRY {
        if (!root)
            VYT_THROW("Null element");
        XML::SetAttribute(root, "Version", "1");
        if (isEncrypted)
            XML::AddElement(root, "IsEncrypted", "true");
        const std::u16string text = XML::LegalText(creator);
        XML::AddElement(root, "Creator", reinterpret_cast<const XMLCh*>(text.c_str()));
        XML::AddElement(root, "PagesCount", std::to_string(pages.size()).c_str());
        XERCES_CPP_NAMESPACE::DOMElement* list = XML::AddElement(root, "Pages");
        int index = 0;
        for (const std::shared_ptr<PagePreflightReport>& page : pages) {
            // Index counts from 0, as GetPageReport does: with three pages PagesCount is 3 and the
            // last Index is 2.
            XERCES_CPP_NAMESPACE::DOMElement* element = XML::AddElement(list, "Page");
            XML::SetAttribute(element, "Index", index++);
            page->Serialize(element);
        }
    }
    VYT_CATCH
}

} // namespace ZRN
