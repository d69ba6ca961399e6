/*
 * Runs page operations for scripts: separation, recolouring, colour splitting, crop marks, box
 * changes, rendering and analysis. Methods that make a page follow one path: note the live object
 * count, clone the page into its design, apply a change to the clone, and let copied() wrap it
 * with an estimate of its memory. save, reshape, removeObjects and the analysis methods work on
 * the page itself. Apart from getId and isEmpty, the script methods go through page(), which
 * throws on an empty object, and then use m_design unchecked. Analysis results are built as tables
 * on the Lua stack and returned as an Object.
 */
#include "scripting/Lua/DocumentPageWrapper.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "common/String/String.h"
#include "imaging/ColorManagement/ColorInstance.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaces/SeparationColorSpace.h"
#include "imaging/Design/CommonShape.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/Design/DesignPage.h"
#include "imaging/Design/PageLayouts/DefaultDesignPageLayout.h"
#include "imaging/Design/PrintMark.h"
#include "imaging/Objects/Geom/Rect.h"
#include "imaging/Objects/ObjectRegistry.h"
#include "imaging/Objects/Path.h"
#include "imaging/Processor/BleedSidesAnalyzer.h"
#include "imaging/Processor/BoundingBoxAnalyser.h"
#include "imaging/Processor/DocumentFileWriter.h"
#include "imaging/Processor/MultiColorConverter.h"
#include "imaging/Processor/PagePreflightReport.h"
#include "imaging/Processor/PageRasterizer.h"
#include "imaging/Processor/PreflightReport.h"
#include "imaging/Processor/Preflighter.h"
#include "imaging/Processor/ProcessColorSeparator.h"
#include "imaging/Processor/SpotColorSeparator.h"
#include "imaging/Processor/SpotColorsMapper.h"
#include "imaging/Processor/TypeProcessor.h"
#include "imaging/Processor/UsedColorsCollector.h"
#include "scripting/Lua/Class.h"
#include "scripting/Lua/ConfigurationProvider.h"
#include "scripting/Lua/RectObject.h"
#include "scripting/Lua/StackGuard.h"

#include <lua.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_set>
#include <vector>

namespace Lua {

namespace {

// The cast gives null both for a page without a layout and for a layout of another class, so both
// cases fail with the same message. The reference is only good while the page keeps this layout.
ZRN::DefaultDesignPageLayout& defaultLayoutOf(ZRN::DesignPage& page) {
    auto* layout = dynamic_cast<ZRN::DefaultDesignPageLayout*>(page.GetLayout().get());
    if (!layout)
        VYT_THROW("Not a DefaultDesignPageLayout");
    return *layout;
}

// A region {x, y, width, height} from the media box's lower-left corner,
// read only when "x" is present; then every key is required. Empty
// otherwise.
ZRN::Rect regionOf(const Table& region) {
    // Without "x" this zero-size rectangle is returned as it is, even if the table holds a width
    // or height; callers pass it on to say that no region was given. {x=10, y=20, width=100,
    // height=50} gives a corner at 10, 20 and a size of 100 by 50.
    ZRN::Rect rect(0, 0, 0, 0);
    if (region.has("x")) {
        const float y = region.get<float>("y");
        const float x = region.get<float>("x");
        rect.MoveTo(x, y);
        const float height = region.get<float>("height");
        const float width = region.get<float>("width");
        rect.SetSize(width, height);
    }
    return rect;
}

// Callers run this before they take the live object count and clone the page, so a list that
// cannot be read fails before any copying is done.
std::vector<std::string> namesOf(const Table& table) {
    std::vector<std::string> names;
    table.getStringList(names);
    return names;
}

} // namespace

ZRN::DocumentFileWriter ScriptWriter() {
    // Composite pages (all of them, in their output order) with the
    // design's output intents; no outlined text.
    ZRN::DocumentFileWriter writer;
    writer.SetOutputType(1);
    writer.SetOutputIntents(true);
    writer.SetCreator("");
    writer.SetTitle("");
    writer.SetOutlineFonts(false);
    writer.SetImageAlternates(true);
    return writer;
}

// Either pointer may be null: nothing is checked here, and page() throws at the first use instead.
// m_copyBytes stays 0, since only copied() sets it.
DocumentPageWrapper::DocumentPageWrapper(std::shared_ptr<ZRN::Design> design, std::shared_ptr<ZRN::DesignPage> page)
    : m_design(std::move(design)), m_page(std::move(page)) {}

// The strings are the names that scripts call, so changing one breaks the scripts that use it. A
// new public method stays out of reach of scripts until it is added to this chain.
void DocumentPageWrapper::Register(LuaVM& vm) {
    Class<DocumentPageWrapper>(vm, "DocumentPage")
        .method("save", &DocumentPageWrapper::save)
        .method("getId", &DocumentPageWrapper::getId)
        .method("isEmpty", &DocumentPageWrapper::isEmpty)
        .method("separateSpot", &DocumentPageWrapper::separateSpot)
        .method("separateMergedSpots", &DocumentPageWrapper::separateMergedSpots)
        .method("separateProcess", &DocumentPageWrapper::separateProcess)
        .method("changeSpotColor", &DocumentPageWrapper::changeSpotColor)
        .method("mergeSpotColors", &DocumentPageWrapper::mergeSpotColors)
        .method("convertSpotColorToProcess", &DocumentPageWrapper::convertSpotColorToProcess)
        .method("splitColors", &DocumentPageWrapper::splitColors)
        .method("prepareSplitColorsResult", &DocumentPageWrapper::prepareSplitColorsResult)
        .method("applySplitColorsResult", &DocumentPageWrapper::applySplitColorsResult)
        .method("addCropMarks", &DocumentPageWrapper::addCropMarks)
        .method("getMediaBox", &DocumentPageWrapper::getMediaBox)
        .method("getBleedBox", &DocumentPageWrapper::getBleedBox)
        .method("getTrimBox", &DocumentPageWrapper::getTrimBox)
        .method("getArtBox", &DocumentPageWrapper::getArtBox)
        .method("getCropBox", &DocumentPageWrapper::getCropBox)
        .method("reshape", &DocumentPageWrapper::reshape)
        .method("removeObjects", &DocumentPageWrapper::removeObjects)
        .method("rasterize", &DocumentPageWrapper::rasterize)
        .method("testBleedSides", &DocumentPageWrapper::testBleedSides)
        .method("analyze", &DocumentPageWrapper::analyze)
        .method("getUsedColors", &DocumentPageWrapper::getUsedColors);
}

// Both pointers are tested because the methods go on to use m_design for its colour manager. A
// method that has called this once may therefore dereference m_design and m_page without another
// check.
ZRN::DesignPage& DocumentPageWrapper::page() const {
    if (!m_page || !m_design)
        VYT_THROW("Null page");
    return *m_page;
}

// The check inside page() also covers the methods that begin with a copy, so they need none of
// their own.
std::shared_ptr<ZRN::DesignPage> DocumentPageWrapper::copyPage() const {
    return page().Clone(m_design.get(), false);
}

// The count must be taken before copyPage(), or the clone's own objects are missed. With 1000 live
// objects before and 1400 now, 400 objects at 256 bytes make 102400 bytes. The count can also fall
// in between when other objects are freed; a difference of zero or less leaves m_copyBytes at 0,
// so a negative number never reaches the unsigned cast.
DocumentPageWrapper DocumentPageWrapper::copied(std::shared_ptr<ZRN::DesignPage> copy, int64_t liveBefore) const {
    DocumentPageWrapper result(m_design, std::move(copy));
    const int64_t made = ZRN::ObjectRegistry::GetLiveCount() - liveBefore;
    if (made > 0)
        result.m_copyBytes = static_cast<std::size_t>(made) * BytesPerCopiedObject;
    return result;
}

// page() is called for its check alone, so that an empty object throws before a writer is set up.
// The writer is a fresh one for each call, and no setting carries over to the next save.
void DocumentPageWrapper::save(const std::string& path) {
    VYT_TRY {
        page();
        ScriptWriter().Write(m_page, path);
    }
    VYT_CATCH
}

// Tests m_page directly instead of calling page(), as isEmpty does, so a script can ask an empty
// object what it is without an error.
int DocumentPageWrapper::getId() const { return m_page ? m_page->GetId() : -1; }

bool DocumentPageWrapper::isEmpty() const { return !m_page || m_page->IsEmpty(); }

// The separator changes the objects it visits, so it is applied to the clone and the script's own
// page keeps its colours. It gets the design and the design's colour manager, which is why the
// copy has to belong to the same design.
DocumentPageWrapper DocumentPageWrapper::separateSpot(const std::string& name, bool whiteForOthers) {
    VYT_TRY {
        const int64_t before = ZRN::ObjectRegistry::GetLiveCount();
        std::shared_ptr<ZRN::DesignPage> copy = copyPage();
        ZRN::SpotColorSeparator separator(name, whiteForOthers, m_design, m_design->GetColorManager());
        copy->Apply(separator);
        return copied(copy, before);
    }
    VYT_CATCH
}

// The result of page() is not needed here; the call makes an empty object fail with "Null page"
// before the names are read, whatever the table holds.
DocumentPageWrapper DocumentPageWrapper::separateMergedSpots(Table names, bool whiteForOthers) {
    VYT_TRY {
        page();
        std::vector<std::string> list = namesOf(names);
        const int64_t before = ZRN::ObjectRegistry::GetLiveCount();
        std::shared_ptr<ZRN::DesignPage> copy = copyPage();
        ZRN::SpotColorSeparator separator(list, whiteForOthers, m_design, m_design->GetColorManager());
        copy->Apply(separator);
        return copied(copy, before);
    }
    VYT_CATCH
}

// Takes the same steps as separateMergedSpots with another processor. On a page with the spots
// Gold and Silver and the list {"Gold"}, removeListed true drops Gold, and false drops Silver.
DocumentPageWrapper DocumentPageWrapper::separateProcess(Table names, bool removeListed, bool whiteForRemoved) {
    VYT_TRY {
        page();
        std::vector<std::string> list = namesOf(names);
        const int64_t before = ZRN::ObjectRegistry::GetLiveCount();
        std::shared_ptr<ZRN::DesignPage> copy = copyPage();
        ZRN::ProcessColorSeparator separator(list, removeListed, whiteForRemoved, m_design,
                                             m_design->GetColorManager());
        copy->Apply(separator);
        return copied(copy, before);
    }
    VYT_CATCH
}

// The last step of both changeSpotColor and mergeSpotColors. The mapper gets a single pair, source
// to target, and callers have already checked that neither is null.
DocumentPageWrapper DocumentPageWrapper::mappedCopy(const std::shared_ptr<ZRN::ColorSpace>& source,
                                                    const std::shared_ptr<ZRN::ColorSpace>& target) const {
    VYT_TRY {
        const int64_t before = ZRN::ObjectRegistry::GetLiveCount();
        std::shared_ptr<ZRN::DesignPage> copy = copyPage();
        ZRN::SpotColorsMapper mapper({{source, target}}, m_design, m_design->GetColorManager());
        copy->Apply(mapper);
        return copied(copy, before);
    }
    VYT_CATCH
}

// Takes one of two paths once the options are checked: a different target name maps the copy to
// another ink, while the same name recolours the design's own ink in place. Components are held to
// their range, so 1.4 is taken as 1, -0.2 as 0, and a missing key leaves 0. The manager is tested
// only in the source lookup: a null one leaves source null and throws there, before the manager is
// used again.
DocumentPageWrapper DocumentPageWrapper::changeSpotColor(Table options) {
    VYT_TRY {
        page();
        // Everything that can fail is read and checked before anything changes.
        if (!options.has("from_color_name"))
            VYT_THROW("Missing from_color_name");
        if (!options.has("to_color_name"))
            VYT_THROW("Missing to_color_name");
        const std::string from = options.get<std::string>("from_color_name");
        const std::string to = options.get<std::string>("to_color_name");
        float cmyk[4] = {0, 0, 0, 0};
        const char* const keys[4] = {"to_color_c", "to_color_m", "to_color_y", "to_color_k"};
        for (int i = 0; i < 4; ++i)
            if (options.has(keys[i]))
                cmyk[i] = std::min(1.0f, std::max(0.0f, options.get<float>(keys[i])));

        const std::shared_ptr<ZRN::ColorManager>& manager = m_design->GetColorManager();
        std::shared_ptr<ZRN::SeparationColorSpace> source =
            manager ? manager->GetOwnSeparationColorSpace(from) : nullptr;
        if (!source)
            VYT_THROW("Invalid color space '%s'", from.c_str());
        std::shared_ptr<ZRN::ColorSpace> process = manager->GetColorSpace("DeviceCMYK", true);
        if (!process)
            VYT_THROW("Null alternate color space");
        std::shared_ptr<ZRN::SeparationColorSpace> created =
            ZRN::SeparationColorSpace::Create(to, ZRN::ColorInstance(process, cmyk));

        if (CommonUtils::String::FoldAsciiCase(from) != CommonUtils::String::FoldAsciiCase(to)) {
            // With different names the source ink itself is not altered, only its use in the copy.
            // The new space stays the target unless the manager turns it down and can return one
            // under the same identifier.
            std::shared_ptr<ZRN::ColorSpace> target = created;
            // The manager's space of the same identifier is the one export
            // writes: the copy refers to it.
            if (!manager->AddColorSpace(created))
                if (std::shared_ptr<ZRN::ColorSpace> known = manager->GetColorSpace(created->GetGlobalResourceID()))
                    target = known;
            return mappedCopy(source, target);
        }

        // The same ink with a new colour, on every page that uses it; a
        // failure puts the old colour back.
        const std::shared_ptr<ZRN::ColorSpace> oldAlternate = source->GetAlternateColorSpace();
        const std::shared_ptr<ZRN::Function> oldTintTransform = source->GetTintTransform();
        source->SetAlternateColorSpace(created->GetAlternateColorSpace());
        source->SetTintTransform(created->GetTintTransform());
        try {
            // Source and target are the same object, because the new colour is already in it.
            // Mapping the ink to itself still goes through the clone, so the script gets a page
            // back on this path as on the other.
            return mappedCopy(source, source);
        } catch (...) {
            // Both values go back together: a tint transform yields components of its alternate
            // space, so an old one paired with a new one would not fit.
            source->SetAlternateColorSpace(oldAlternate);
            source->SetTintTransform(oldTintTransform);
            // A bare throw passes the original exception on to VYT_CATCH, so the script sees the
            // real cause and not the restoring step.
            throw;
        }
    }
    VYT_CATCH
}

// A null manager leaves from null and throws here, so the destination lookup can use the manager
// unchecked. The source is looked up first: when both names are unknown, the message names the
// source.
DocumentPageWrapper DocumentPageWrapper::mergeSpotColors(const std::string& source, const std::string& destination) {
    VYT_TRY {
        page();
        const std::shared_ptr<ZRN::ColorManager>& manager = m_design->GetColorManager();
        std::shared_ptr<ZRN::SeparationColorSpace> from =
            manager ? manager->GetOwnSeparationColorSpace(source) : nullptr;
        if (!from)
            VYT_THROW("Unknown source color space '%s'", source.c_str());
        std::shared_ptr<ZRN::SeparationColorSpace> to = manager->GetOwnSeparationColorSpace(destination);
        if (!to)
            VYT_THROW("Unknown destination color space '%s'", destination.c_str());
        return mappedCopy(from, to);
    }
    VYT_CATCH
}

// Stays registered so that a script calling it gets this message instead of an error about a
// missing method. The name is never read, and an empty page object still fails with "Null page"
// first.
DocumentPageWrapper DocumentPageWrapper::convertSpotColorToProcess(const std::string&) {
    VYT_TRY {
        page();
        VYT_THROW("convertSpotColorToProcess is not supported");
    }
    VYT_CATCH
}

// ---- Colour splitting ----

namespace {

// The sign is tested before the cast, because -1 turned into a 32-bit unsigned number would be
// 4294967295 and pass for a huge limit. Zero is let through.
unsigned colorsCount(int count) {
    if (count < 0)
        VYT_THROW("Invalid colors count: %i", count);
    return unsigned(count);
}

} // namespace

// One converter goes over the same copy twice. The first pass, between StartColorsCollection and
// FinishColorsCollection, only gathers colours; the reduction then cuts them to the limit, and the
// second pass replaces them. The reduction cannot move behind the second pass, which needs the
// final set of colorants.
DocumentPageWrapper DocumentPageWrapper::splitColors(int count) {
    VYT_TRY {
        page();
        const unsigned limit = colorsCount(count);
        const int64_t before = ZRN::ObjectRegistry::GetLiveCount();
        std::shared_ptr<ZRN::DesignPage> copy = copyPage();
        ZRN::MultiColorConverter converter(m_design, m_design->GetColorManager());
        converter.StartColorsCollection();
        copy->Apply(converter);
        converter.ReduceColorsCount(limit);
        converter.FinishColorsCollection();
        copy->Apply(converter);
        return copied(copy, before);
    }
    VYT_CATCH
}

// Does the first half of splitColors on the page itself, with no clone and no second pass, and
// hands the reduced result to the script. applySplitColorsResult does the other half, on whichever
// page it is called for.
SplitColorResultWrapper DocumentPageWrapper::prepareSplitColorsResult(int count) {
    VYT_TRY {
        ZRN::DesignPage& source = page();
        const unsigned limit = colorsCount(count);
        ZRN::MultiColorConverter converter(m_design, m_design->GetColorManager());
        converter.StartColorsCollection();
        source.Apply(converter);
        converter.ReduceColorsCount(limit);
        return SplitColorResultWrapper(converter.GetResult());
    }
    VYT_CATCH
}

// The converter starts from the colorants in the result instead of collecting its own, so a single
// pass over the copy is enough. The colorants to keep are set before PopulateCollectedColors and
// before the pass, so that they are in force when colours are replaced. The result is not tied to
// one page, and a script can split several pages into the same colorants.
DocumentPageWrapper DocumentPageWrapper::applySplitColorsResult(SplitColorResultWrapper& result, Table names) {
    VYT_TRY {
        page();
        if (!result.getProcessor())
            VYT_THROW("Null split result");
        const std::vector<std::string> keep = namesOf(names);
        const int64_t before = ZRN::ObjectRegistry::GetLiveCount();
        std::shared_ptr<ZRN::DesignPage> copy = copyPage();
        ZRN::MultiColorConverter converter(result.getProcessor(), m_design, m_design->GetColorManager());
        converter.SetKeepColorants(keep);
        converter.PopulateCollectedColors();
        copy->Apply(converter);
        return copied(copy, before);
    }
    VYT_CATCH
}

// The boxes are read from the clone's layout and the new media box is set there, so the source
// page keeps its own. Clip and marks both go in at index 0, the marks second, which puts them
// ahead of the clip: they reach beyond the bleed box and would be cut if they came after it. The
// 16 units added to the media box match the 16 in the mark length, so a change to one needs the
// same change to the other.
DocumentPageWrapper DocumentPageWrapper::addCropMarks() {
    VYT_TRY {
        const int64_t before = ZRN::ObjectRegistry::GetLiveCount();
        std::shared_ptr<ZRN::DesignPage> copy = copyPage();
        ZRN::DefaultDesignPageLayout& layout = defaultLayoutOf(*copy);
        const ZRN::Rect bleed = layout.GetBleedBox();
        const ZRN::Rect trim = layout.GetTrimBox();
        ZRN::Rect media = bleed;
        media.Grow(16, 16, 16, 16);

        // Left, right, top, bottom: a mark starts halfway across the bleed
        // and reaches 16 units beyond the bleed box.
        const float widths[4] = {std::fabs(bleed.x0 - trim.x0), std::fabs(bleed.x1 - trim.x1),
                                 std::fabs(bleed.y1 - trim.y1), std::fabs(bleed.y0 - trim.y0)};
        std::array<float, 4> offsets{};
        std::array<float, 4> lengths{};
        for (int side = 0; side < 4; ++side) {
            // With the bleed edge at 0 and the trim edge at 10 the width is 10: the offset is 5
            // and the length 10 - 5 + 16 = 21. The mark then runs from 5 to 26 units outside the
            // trim, which is 16 beyond the bleed edge. Without any bleed the offset is 0 and the
            // length 16.
            offsets[side] = widths[side] * 0.5f;
            lengths[side] = widths[side] - offsets[side] + 16;
        }

        const std::shared_ptr<ZRN::DesignGroup>& content = copy->GetGroup();
        std::shared_ptr<ZRN::Path> clip = ZRN::CommonShape::CreateRectangle(bleed);
        clip->RebuildOutline();
        clip->GetPathStyle().clip = true;
        content->InsertObject(ZRN::DesignObject::Create(clip), 0);

        std::shared_ptr<ZRN::DesignGroup> marks = ZRN::DesignGroup::Create(0);
        ZRN::PrintMark::CreateRectCropMarks(*m_design->GetColorManager(), trim, offsets, lengths, {1, 1, 1, 1},
                                            *marks);
        content->InsertObject(marks, 0);

        layout.SetMediaBox(media);
        return copied(copy, before);
    }
    VYT_CATCH
}

// The common body of the five box getters, which supply the exception handling around it. The
// number alone selects the box and the name only labels the log, so the two must be kept in step.
// Any layout class will do here, unlike in reshape and addCropMarks, which need the default one.
Object DocumentPageWrapper::box(lua_State* state, int type, const char* name) {
    ZRN::DesignPage& source = page();
    if (!source.GetLayout())
        VYT_THROW("Null page layout");
    ZRN::Rect rect = source.GetLayout()->GetBox(type);
    LOG_TRACE("%s", name);
    rect.View();
    return createRectObject(state, rect);
}

Object DocumentPageWrapper::getMediaBox(lua_State* state) {
    VYT_TRY { return box(state, 0, "Media box"); }
    VYT_CATCH
}

Object DocumentPageWrapper::getBleedBox(lua_State* state) {
    VYT_TRY { return box(state, 1, "Bleed box"); }
    VYT_CATCH
}

Object DocumentPageWrapper::getTrimBox(lua_State* state) {
    VYT_TRY { return box(state, 2, "Trim box"); }
    VYT_CATCH
}

Object DocumentPageWrapper::getArtBox(lua_State* state) {
    VYT_TRY { return box(state, 3, "Art box"); }
    VYT_CATCH
}

Object DocumentPageWrapper::getCropBox(lua_State* state) {
    VYT_TRY { return box(state, 4, "Crop box"); }
    VYT_CATCH
}

// The old media box is copied first because its corner is the origin for x and y. With that corner
// at -10, -10 and {x=20, y=30, width=100, height=50}, the trim box runs from 10, 20 to 110, 70; a
// bleed of 5 gives an outer box from 5, 15 to 115, 75. A bleed of zero or less leaves the outer
// box equal to the trim box. A second call counts from the new media box, so the same x and y then
// give another place.
void DocumentPageWrapper::reshape(Table options, float bleed) {
    VYT_TRY {
        ZRN::DefaultDesignPageLayout& layout = defaultLayoutOf(page());
        const ZRN::Rect media = layout.GetMediaBox();
        // Every key is read before anything changes.
        const float height = options.get<float>("height");
        const float width = options.get<float>("width");
        const float y = options.get<float>("y");
        const float x = options.get<float>("x");
        ZRN::Rect trim(0, 0, width, height);
        trim.MoveTo(x + media.x0, y + media.y0);
        ZRN::Rect outer = trim;
        if (bleed > 0)
            outer.Grow(bleed, bleed, bleed, bleed);
        layout.SetMediaBox(outer);
        layout.SetBleedBox(outer);
        layout.SetTrimBox(trim);
        layout.SetArtBox(trim);
        layout.SetCropBox(ZRN::Rect());
    }
    VYT_CATCH
}

// Objects are hidden and not taken out, so the page keeps them and its structure does not change
// during the pass. The lambda refers to the local set, which has to outlive the Apply call.
void DocumentPageWrapper::removeObjects(Table tags) {
    VYT_TRY {
        ZRN::DesignPage& source = page();
        std::vector<std::string> list = namesOf(tags);
        const std::unordered_set<std::string> listed(list.begin(), list.end());
        ZRN::TypeProcessor<ZRN::BaseDesignObject> hider([&listed](ZRN::BaseDesignObject& object) {
            // An object without a tag is passed over even when the script's list holds an empty
            // string; otherwise one such entry would hide all untagged content.
            const std::string tag = object.GetTag();
            if (!tag.empty() && listed.count(tag))
                object.SetHidden(true);
        });
        source.Apply(hider);
    }
    VYT_CATCH
}

// ---- Page analysis ----

RasterImageWrapper DocumentPageWrapper::rasterize(Table options) {
    // Rendered images the script let go of are collected before another
    // page is drawn: their memory is reused instead of piling up while the
    // collector catches up (a loop's image is garbage by its next turn).
    if (RasterImageWrapper::heldBytes() > 0)
        lua_gc(options.object().state(), LUA_GCCOLLECT, 0);
    // The colour manager comes from the configuration and not from the design, so this throws when
    // no configuration was set. It is held in a local because the rasterizer gets only a raw
    // pointer. Each option is read only if present, which leaves the rasterizer's own default in
    // force otherwise. The resolution test is written as a negated comparison so that NaN fails it
    // along with zero and negative values; isfinite turns away infinity.
    VYT_TRY {
        ZRN::DesignPage& source = page();
        std::shared_ptr<ZRN::ColorManager> manager = ConfigurationProvider::getConfiguration()->getColorManager();
        ZRN::PageRasterizer rasterizer(manager.get());
        rasterizer.dpi = 144.0f;
        bool rgb = true;
        if (options.has("dpi"))
            rasterizer.dpi = options.get<float>("dpi");
        if (options.has("transparent"))
            rasterizer.SetTransparent(options.get<bool>("transparent"));
        if (options.has("ignore_crop"))
            rasterizer.ignoreCrop = options.get<bool>("ignore_crop");
        if (options.has("box"))
            rasterizer.box = options.get<int>("box");
        if (options.has("output_type"))
            rasterizer.outputType = options.get<int>("output_type");
        if (options.has("generate_rgb"))
            rgb = options.get<bool>("generate_rgb");
        // Last: CMYK also switches transparency off.
        rasterizer.SetGenerateRGB(rgb);
        // Refused before anything is exported.
        if (!(rasterizer.dpi > 0) || !std::isfinite(rasterizer.dpi))
            VYT_THROW("Can't build Splash bitmap");
        if (source.GetLayout())
            source.GetLayout()->GetBox(rasterizer.box);
        return RasterImageWrapper(rasterizer.Rasterize(*m_design, source, false));
    }
    VYT_CATCH
}

// Works on the page itself and not on a copy. A table with "x" but without one of the other keys
// fails while it is read, before the analyzer touches the page.
std::string DocumentPageWrapper::testBleedSides(Table region) {
    VYT_TRY {
        ZRN::DesignPage& source = page();
        return ZRN::BleedSidesAnalyzer::testBleedSides(source, regionOf(region));
    }
    VYT_CATCH
}

// Makes two passes, one for the preflight facts and one for rectangles and crop marks, and only
// then starts on the Lua stack. The preflighter has seen a single page, so its report is the one
// at index 0. The result table must be on top again at the end, because Object(state, -1) takes it
// from there; each lua_setfield pops the value it stores. Keys for missing facts are left out, so
// a script finds nil for them.
Object DocumentPageWrapper::analyze(lua_State* state) {
    VYT_TRY {
        ZRN::DesignPage& source = page();
        ZRN::Preflighter preflighter(m_design, false);
        source.Apply(preflighter);
        const std::shared_ptr<ZRN::PagePreflightReport> report = preflighter.GetReport()->GetPageReport(0);

        ZRN::BoundingBoxAnalyser analyser(m_design);
        source.Apply(analyser);

        StackGuard guard(state);
        lua_checkstack(state, 6);
        lua_createtable(state, 0, 8);
        lua_pushboolean(state, !report->fontTypes.empty());
        lua_setfield(state, -2, "has_fonts");
        lua_pushinteger(state, report->contentType);
        lua_setfield(state, -2, "content_type");
        lua_pushboolean(state, report->usesJPEG);
        lua_setfield(state, -2, "use_jpeg");
        lua_pushboolean(state, report->usesJPEG2000);
        lua_setfield(state, -2, "use_jpeg2000");
        // The lowest resolution of any image: a low-resolution photo is not
        // hidden by sharper line art beside it.
        float dpi = 0;
        for (float value : {report->minColorImagesResolution, report->minBitmapImagesResolution})
            if (value > 0 && (dpi == 0 || value < dpi))
                dpi = value;
        if (dpi > 0) {
            // Zero means that no resolution was found, both in the report's values and in dpi
            // before the first hit. Values of 300 and 150 give 150, 0 and 600 give 600, and two
            // zeros leave the key out.
            lua_pushnumber(state, dpi);
            lua_setfield(state, -2, "min_effective_raster_dpi");
        }
        if (!report->nonEmbeddedFonts.empty()) {
            lua_pushstring(state, report->nonEmbeddedFonts.c_str());
            lua_setfield(state, -2, "nonembedded_fonts");
        }
        if (!analyser.boxes.empty()) {
            // The size is only a hint for allocation; the list grows by lua_rawseti, with the
            // index starting at 1 as Lua lists do. At the end of each turn the entry is on top and
            // the list just below it, hence the -2.
            lua_createtable(state, static_cast<int>(analyser.boxes.size()), 0);
            lua_Integer index = 1;
            for (const ZRN::BoundingBoxAnalyser::BoundingBox& box : analyser.boxes) {
                lua_createtable(state, 0, 3);
                lua_pushstring(state, box.id.c_str());
                lua_setfield(state, -2, "id");
                lua_pushinteger(state, box.type);
                lua_setfield(state, -2, "type");
                // push puts the rectangle above the entry, which is where the following
                // lua_setfield expects its value.
                createRectObject(state, box.rect).push(state);
                lua_setfield(state, -2, "rect");
                lua_rawseti(state, -2, index++);
            }
            lua_setfield(state, -2, "rectangles");
        }
        if (!analyser.cropMarks.empty()) {
            lua_createtable(state, static_cast<int>(analyser.cropMarks.size()), 0);
            lua_Integer index = 1;
            // The mark is taken by value because Normalize changes it; the analyser's own list
            // stays as it was found. The fields are read only afterwards, so scripts see
            // normalized marks.
            for (ZRN::BoundingBoxAnalyser::CropMark mark : analyser.cropMarks) {
                mark.Normalize();
                lua_createtable(state, 0, 4);
                lua_pushinteger(state, mark.direction);
                lua_setfield(state, -2, "dir");
                lua_pushnumber(state, mark.x);
                lua_setfield(state, -2, "x");
                lua_pushnumber(state, mark.y);
                lua_setfield(state, -2, "y");
                lua_pushnumber(state, mark.length);
                lua_setfield(state, -2, "length");
                lua_rawseti(state, -2, index++);
            }
            lua_setfield(state, -2, "crop_marks");
        }
        return Object(state, -1);
    }
    VYT_CATCH
}

// ---- Used colours ----

namespace {

// A list of {color1 = A, color2 = B} tables, on the stack.
void pushPairs(lua_State* state, const ZRN::UsedColorsCollector::Pairs& pairs) {
    // Leaves one value on the stack, the finished list, for the caller to store with lua_setfield.
    // The pairs (A, B) and (C, D) become {{color1=A, color2=B}, {color1=C, color2=D}}. The stack
    // room is reserved by getUsedColors, not here.
    lua_createtable(state, static_cast<int>(pairs.size()), 0);
    lua_Integer index = 1;
    for (const ZRN::UsedColorsCollector::Pair& pair : pairs) {
        lua_createtable(state, 0, 2);
        lua_pushstring(state, pair.first.c_str());
        lua_setfield(state, -2, "color1");
        lua_pushstring(state, pair.second.c_str());
        lua_setfield(state, -2, "color2");
        lua_rawseti(state, -2, index++);
    }
}

// {name, rgbhex, c, m, y, k} of a spot at full tint, from the design's own
// Separation of that name: a colorant known only from a DeviceN space has
// an empty "rgbhex" and no c, m, y, k. "rgbhex" shows the c, m, y, k when
// there are such: the two keys describe one colour, also for a spot whose
// alternate is not CMYK.
void pushSpotEntry(lua_State* state, ZRN::ColorManager& manager, const std::string& name) {
    // Leaves the entry on top of the stack; the caller appends it to its list.
    lua_createtable(state, 0, 6);
    lua_pushstring(state, name.c_str());
    lua_setfield(state, -2, "name");
    ZRN::ColorInstance color;
    // When the design has no Separation of this name, color stays empty, the conversion below is
    // skipped and cmyk stays empty too.
    if (std::shared_ptr<ZRN::SeparationColorSpace> space = manager.GetOwnSeparationColorSpace(name)) {
        // A Separation has a single component, its tint, so the address of one float serves as the
        // whole component array.
        const float full = 1.0f;
        color = ZRN::ColorInstance(space, &full);
    }
    ZRN::ColorInstance cmyk;
    if (!color.IsEmpty())
        cmyk = manager.SimplifyColor(color, manager.GetColorSpace("DeviceCMYK", true));
    // The components belong to cmyk, which must not be assigned again while they are in use. The
    // test for exactly four values guards the loop below, which reads indexes 0 to 3.
    const std::vector<float>& components = cmyk.GetValue().components;
    const bool four = !cmyk.IsEmpty() && components.size() == 4;
    // The temporary string lives until the end of this statement, and lua_pushstring makes its own
    // copy before that.
    lua_pushstring(state, manager.GetRGBHex(four ? cmyk : color).c_str());
    lua_setfield(state, -2, "rgbhex");
    if (four) {
        const char* const keys[4] = {"c", "m", "y", "k"};
        for (int i = 0; i < 4; ++i) {
            lua_pushnumber(state, components[i]);
            lua_setfield(state, -2, keys[i]);
        }
    }
}

} // namespace

// The collector runs once, before anything is pushed, and the names and pair lists below are read
// from it, so it must stay alive and unchanged until the table is complete. A page without colours
// still gets "spot_colors", as an empty list, while the pair keys are left out when they have
// nothing to show.
Object DocumentPageWrapper::getUsedColors(lua_State* state, Table region) {
    VYT_TRY {
        ZRN::DesignPage& source = page();
        ZRN::UsedColorsCollector collector;
        collector.process(source, regionOf(region));
        const int mode = collector.GetPageColorMode();
        const bool process = mode >= 1 && mode <= 3;
        const std::vector<std::string>& used = collector.GetUsedSpotNames();

        StackGuard guard(state);
        lua_checkstack(state, 8);
        lua_createtable(state, 0, 5);
        lua_pushinteger(state, mode);
        lua_setfield(state, -2, "color_mode");
        if (used.empty())
            LOG_TRACE("There are no colors found.");
        else
            LOG_TRACE("%i colors found.", static_cast<int>(used.size()));

        lua_createtable(state, static_cast<int>(used.size()) + 1, 0);
        lua_Integer index = 1;
        for (const std::string& name : used) {
            // Each call leaves exactly one table above the list, so lua_rawseti finds the list at
            // -2.
            pushSpotEntry(state, *m_design->GetColorManager(), name);
            lua_rawseti(state, -2, index++);
        }
        if (process) {
            // Process colours get one entry with a name alone, after the spots. Two spots on a
            // page of mode 2 give three entries with "Process" at index 3; without spots it is at
            // index 1. The extra slot in the list's size hint is for this entry.
            lua_createtable(state, 0, 1);
            lua_pushstring(state, "Process");
            lua_setfield(state, -2, "name");
            lua_rawseti(state, -2, index++);
        }
        lua_setfield(state, -2, "spot_colors");

        if (!used.empty()) {
            // The three lists have the same shape, so each is given with its key and one loop
            // writes them; another kind of pair would need only one more row.
            const struct {
                const ZRN::UsedColorsCollector::Pairs& pairs;
                const char* key;
            } lists[] = {{collector.GetOverprintPairs(), "overprint_pairs"},
                         {collector.GetRegistrationPairs(), "registration_pairs"},
                         {collector.GetTrappingPairs(), "trapping_pairs"}};
            for (const auto& list : lists)
                if (!list.pairs.empty()) {
                    pushPairs(state, list.pairs);
                    lua_setfield(state, -2, list.key);
                }
        }
        return Object(state, -1);
    }
    VYT_CATCH
}

} // namespace Lua
