#pragma once

#include "scripting/Lua/Object.h"
#include "scripting/Lua/RasterImageWrapper.h"
#include "scripting/Lua/SplitColorResultWrapper.h"
#include "scripting/Lua/Table.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct lua_State;

namespace ZRN {
class ColorSpace;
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

    // A copy whose spot colour "from_color_name" (a Separation of the
    // design) prints as "to_color_name" with the CMYK colour "to_color_c",
    // "to_color_m", "to_color_y", "to_color_k" (0 when absent, held to
    // 0..1). The same name, compared without regard to ASCII case, gives
    // the design's Separation the new colour on every page.
    DocumentPageWrapper changeSpotColor(Table options);
    // A copy in which the source spot colour prints on the destination's.
    DocumentPageWrapper mergeSpotColors(const std::string& source, const std::string& destination);
    // Refused: no conversion into process colours is offered, and a page
    // that came back unchanged would pass for a converted one.
    DocumentPageWrapper convertSpotColorToProcess(const std::string& name);

    // Colour splitting: the page's colours as tints of a few new spot
    // colorants "Color1", "Color2", ... and a DeviceN space over them. A
    // count of 0 asks for no limit but that of a DeviceN space (24); a count
    // below 0 fails "Invalid colors count: N".
    // A copy of the page split into at most `count` colorants.
    DocumentPageWrapper splitColors(int count);
    // The colorants of this page, for applySplitColorsResult; the page
    // itself is resolved for rendering, its colours stay.
    SplitColorResultWrapper prepareSplitColorsResult(int count);
    // A copy of the page split into the result's colorants; the listed spot
    // colorants (names folded in ASCII) stay as they are.
    DocumentPageWrapper applySplitColorsResult(SplitColorResultWrapper& result, Table names);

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

    // Page analysis. rasterize renders the page over the configuration's
    // colour manager: "dpi" (144), "transparent", "ignore_crop", "box",
    // "output_type" (4), "generate_rgb" (true, handed on last).
    RasterImageWrapper rasterize(Table options);
    // The sides ("t", "b", "l", "r") of the region {x, y, width, height},
    // from the media box's lower-left corner, that the content reaches; an
    // empty table tests nothing. A test that rendered leaves the page's crop
    // box at the region.
    std::string testBleedSides(Table region);
    // Preflight facts, rectangles and crop marks of the page; the objects
    // whose paths became rectangles are tagged with their ids.
    Object analyze(lua_State* state);

    // ---- Used colours ----
    // The colour mode, the spot colours that leave ink and their
    // overprint, registration and trapping pairs, of the page or of the
    // region {x, y, width, height} (as testBleedSides reads it).
    Object getUsedColors(lua_State* state, Table region);

    // What a page copy made by one of the methods above holds outside the
    // script's heap (0 for a page of the design), so that copies a loop lets
    // go of are collected before more pile up.
    std::size_t externalBytes() const { return m_copyBytes; }

    const std::shared_ptr<ZRN::Design>& getDesign() const { return m_design; }
    const std::shared_ptr<ZRN::DesignPage>& getPage() const { return m_page; }

private:
    // The page; "Null page" for an empty page object.
    ZRN::DesignPage& page() const;
    // A copy of the page in its design, for the methods that return a page.
    std::shared_ptr<ZRN::DesignPage> copyPage() const;
    // The wrapper of a copy, which holds the model objects made since the
    // live count was `liveBefore`: each with its share of styles, content
    // and containers, some 256 bytes.
    DocumentPageWrapper copied(std::shared_ptr<ZRN::DesignPage> copy, int64_t liveBefore) const;
    static constexpr std::size_t BytesPerCopiedObject = 256;
    // A copy with the spot colour mapper of one pair applied.
    DocumentPageWrapper mappedCopy(const std::shared_ptr<ZRN::ColorSpace>& source,
                                   const std::shared_ptr<ZRN::ColorSpace>& target) const;
    // Box 0 media, 1 bleed, 2 trim, 3 art, 4 crop, logged under its name.
    Object box(lua_State* state, int type, const char* name);

    std::shared_ptr<ZRN::Design> m_design;
    std::shared_ptr<ZRN::DesignPage> m_page;
    std::size_t m_copyBytes = 0;
};

} // namespace Lua
