#pragma once

#include <memory>
#include <string>

namespace ZRN {
class PreflightReport;
}

namespace Lua {

class LuaVM;

// The script class "DocumentReport": the preflight report of a whole
// document. Scripts get one from the document's analyze only.
class DocumentReportWrapper {
public:
    DocumentReportWrapper() = default;
    explicit DocumentReportWrapper(std::shared_ptr<ZRN::PreflightReport> report);

    static void Register(LuaVM& vm);

    // Writes the report as XML with the root element "report", whatever
    // the extension. The file is written whole or not at all: an old file
    // stays when anything fails. "Null report" without a report.
    void save(const std::string& path);

    const std::shared_ptr<ZRN::PreflightReport>& getReport() const { return m_report; }

private:
    std::shared_ptr<ZRN::PreflightReport> m_report;
};

} // namespace Lua
