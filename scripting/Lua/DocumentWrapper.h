#pragma once

#include "scripting/Lua/DocumentPageWrapper.h"
#include "scripting/Lua/DocumentReportWrapper.h"

#include <memory>
#include <string>

namespace ZRN {
class Design;
}

namespace Lua {

class LuaVM;

// The script class "Document": a design loaded from a file, or none before
// the first successful load.
class DocumentWrapper {
public:
    DocumentWrapper() = default;

    // Adds the class, with its constructor, to the module "zrn".
    static void Register(LuaVM& vm);

    // Loads the file (by extension, any case) into a new design with its own
    // managers under the configuration's; a load that fails keeps the
    // design held so far. Load errors reach the script by name
    // ("BadContent", "EmptyFile", "EncryptedFile", "InvalidPassword").
    void load(const std::string& path);
    // Writes every page as PDF, EPS or PostScript by the path's extension
    // (lower case), as composite pages with output intents; the design's
    // file name becomes the path. "Null document" before a load.
    void save(const std::string& path);
    // 0 before a load.
    int getPagesCount() const;
    // The page with the id, or an empty page object when no page has it.
    // "Null document" before a load.
    DocumentPageWrapper getPage(int id);

    // The preflight report of every page. "Null document" before a load.
    DocumentReportWrapper analyze();

    const std::shared_ptr<ZRN::Design>& getDesign() const { return m_design; }

private:
    std::shared_ptr<ZRN::Design> m_design;
};

} // namespace Lua
