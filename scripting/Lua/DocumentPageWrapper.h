#pragma once

#include "scripting/Lua/Object.h"
#include "scripting/Lua/Table.h"

#include <memory>
#include <string>

struct lua_State;

namespace ZRN {
class Design;
class DesignPage;
class DocumentFileWriter;
} // namespace ZRN

namespace Lua {

class LuaVM;

// The writer of both script classes' save: composite output (type 1) with
// the design's output intents, empty creator and title, no outlined text,
// image alternates on.
ZRN::DocumentFileWriter ScriptWriter();

// The script class "DocumentPage": one page of a design, or none (a page id
// that the design does not have). The object also holds the page's design,
// so it stays usable after its "Document" is dropped or loaded again. Pages
// made by its methods are copies in the same design, keeping the source
// page's id, outside the design's page list.
//
// On an empty page object every method but getId and isEmpty fails with
// "Null page".
class DocumentPageWrapper {
public:
    DocumentPageWrapper() = default;
    DocumentPageWrapper(std::shared_ptr<ZRN::Design> design, std::shared_ptr<ZRN::DesignPage> page);

    // Adds the class to the module "zrn".
    static void Register(LuaVM& vm);

    // Writes the page alone as PDF, EPS or PostScript by the path's
    // extension (lower case), as a composite page with output intents.
    void save(const std::string& path);
    // -1 for an empty page object.
    int getId() const;
    // True for an empty page object or a page that draws nothing.
    bool isEmpty() const;

    // The grey plate of one spot colorant (names compared exactly).
    DocumentPageWrapper separateSpot(const std::string& name, bool whiteForOthers);
    // One grey plate for all the listed colorants.
    DocumentPageWrapper separateMergedSpots(Table names, bool whiteForOthers);
    // The process plate: process colours stay, listed spot colorants go
    // (removeListed) or alone stay; names compared without regard to case.
    DocumentPageWrapper separateProcess(Table names, bool removeListed, bool whiteForRemoved);

    // A copy with crop marks around the trim box, clipped to the bleed box,
    // its media box 16 units beyond the bleed box.
    DocumentPageWrapper addCropMarks();

    // {x, y, width, height} of a box, as the layout answers it.
    Object getMediaBox(lua_State* state);
    Object getBleedBox(lua_State* state);
    Object getTrimBox(lua_State* state);
    Object getArtBox(lua_State* state);
    Object getCropBox(lua_State* state);

    // Sets the trim and art boxes to {x, y, width, height}, x and y counted
    // from the media box's lower-left corner; media and bleed boxes to that
    // rectangle grown by a positive bleed; no crop box. Changes the page.
    void reshape(Table options, float bleed);
    // Hides every item of the page whose non-empty tag is listed. Changes
    // the page.
    void removeObjects(Table tags);

    const std::shared_ptr<ZRN::Design>& getDesign() const { return m_design; }
    const std::shared_ptr<ZRN::DesignPage>& getPage() const { return m_page; }

private:
    // The page; "Null page" for an empty page object.
    ZRN::DesignPage& page() const;
    // A copy of the page in its design, for the methods that return a page.
    std::shared_ptr<ZRN::DesignPage> copyPage() const;
    // Box 0 media, 1 bleed, 2 trim, 3 art, 4 crop, logged under its name.
    Object box(lua_State* state, int type, const char* name);

    std::shared_ptr<ZRN::Design> m_design;
    std::shared_ptr<ZRN::DesignPage> m_page;
};

} // namespace Lua
