/*
 * Turns the preflight report held by a script object into an XML file. The report serializes
 * itself under a new root element, and the finished tree goes to disk through a replacing file.
 */
#include "scripting/Lua/DocumentReportWrapper.h"

#include "common/Exception.h"
#include "common/File/ReplacingFile.h"
#include "common/Xml/XML.h"
#include "imaging/Processor/PreflightReport.h"
#include "scripting/Lua/Class.h"

#include <xercesc/dom/DOM.hpp>

namespace Lua {

DocumentReportWrapper::DocumentReportWrapper(std::shared_ptr<ZRN::PreflightReport> report)
    : m_report(std::move(report)) {}

void DocumentReportWrapper::Register(LuaVM& vm) {
    Class<DocumentReportWrapper>(vm, "DocumentReport").method("save", &DocumentReportWrapper::save);
}

// Commit comes last: an exception while serializing or writing skips it, so the file at the path
// is not replaced.
void DocumentReportWrapper::save(const std::string& path) {
    VYT_TRY {
        if (!m_report)
            VYT_THROW("Null report");
        CommonUtils::XML::DocumentPtr document = CommonUtils::XML::CreateDocument(u"report");
        m_report->Serialize(document->getDocumentElement());
        CommonUtils::ReplacingFile target(path);
        CommonUtils::XML::SaveDocument(document.get(), target.GetPath());
        target.Commit();
    }
    VYT_CATCH
}

} // namespace Lua
