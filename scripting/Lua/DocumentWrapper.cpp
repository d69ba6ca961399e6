/*
 * Gives scripts a document they can load, inspect, save and analyze. A script creates an empty
 * object, and load fills it with a design that the other methods then work on. Pages and reports
 * go back to the script as wrapper objects of their own. Colour and font managers are fetched from
 * the shared configuration at each load.
 */
#include "scripting/Lua/DocumentWrapper.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignPage.h"
#include "imaging/Processor/DocumentFileLoader.h"
#include "imaging/Processor/DocumentFileWriter.h"
#include "imaging/Processor/Preflighter.h"
#include "scripting/Lua/Class.h"
#include "scripting/Lua/ConfigurationProvider.h"

namespace Lua {

void DocumentWrapper::Register(LuaVM& vm) {
    Class<DocumentWrapper>(vm, "Document")
        .constructor<>()
        .method("load", &DocumentWrapper::load)
        .method("save", &DocumentWrapper::save)
        .method("getPagesCount", &DocumentWrapper::getPagesCount)
        .method("getPage", &DocumentWrapper::getPage)
        .method("analyze", &DocumentWrapper::analyze);
}

// The new design replaces m_design only after Load has returned, so an exception on the way leaves
// the old one in place.
void DocumentWrapper::load(const std::string& path) {
    VYT_TRY {
        std::shared_ptr<IConfiguration> configuration = ConfigurationProvider::getConfiguration();
        ZRN::DocumentFileLoader loader;
        loader.SetColorManager(configuration->getColorManager());
        loader.SetFontManager(configuration->getFontManager());
        LOG_TRACE("load document from [%s]", path.c_str());
        std::shared_ptr<ZRN::Design> design = loader.Load(path, true);
        m_design = design;
        LOG_TRACE("document loaded");
    }
    VYT_CATCH
}

// The writer gets the held design itself, not a copy, which is how the path can become its file
// name.
void DocumentWrapper::save(const std::string& path) {
    VYT_TRY {
        if (!m_design)
            VYT_THROW("Null document");
        ZRN::DocumentFileWriter writer = ScriptWriter();
        LOG_TRACE("save document to [%s]", path.c_str());
        writer.Write(m_design, path);
        LOG_TRACE("document saved");
    }
    VYT_CATCH
}

// Answers without a design, where getPage, save and analyze throw.
int DocumentWrapper::getPagesCount() const { return m_design ? static_cast<int>(m_design->GetPages().size()) : 0; }

DocumentPageWrapper DocumentWrapper::getPage(int id) {
    if (!m_design)
        VYT_THROW("Null document");
    return DocumentPageWrapper(m_design, m_design->GetPageById(id));
}

// Each call makes a new preflighter, so findings of an earlier analyze do not carry over. The
// report is fetched only after Apply has run the preflighter over the design.
DocumentReportWrapper DocumentWrapper::analyze() {
    VYT_TRY {
        if (!m_design)
            VYT_THROW("Null document");
        ZRN::Preflighter preflighter(nullptr, false);
        m_design->Apply(preflighter);
        return DocumentReportWrapper(preflighter.GetReport());
    }
    VYT_CATCH
}

} // namespace Lua
