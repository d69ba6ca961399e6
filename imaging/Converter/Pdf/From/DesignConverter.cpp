/*
 * Turns a parsed PDF document into a design by running the converters for fonts, colour spaces,
 * shadings, patterns, soft masks and pages one after another. The converter is itself the context:
 * each helper receives this and reads the document, the design and the registered resources from
 * it, so those are set before any helper runs. Resources are converted before pages, so page
 * content finds them ready. Soft masks may also be converted out of turn, when content asks for
 * one through GetSoftMask; a state kept per mask prevents double work and endless recursion.
 */
#include "imaging/Converter/Pdf/From/DesignConverter.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "common/String/String.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/Converter/Pdf/From/ColorSpaceConverter.h"
#include "imaging/Converter/Pdf/From/FormConverter.h"
#include "imaging/Converter/Pdf/From/PageConverter.h"
#include "imaging/Converter/Pdf/From/PatternsConverter.h"
#include "imaging/Converter/Pdf/From/ShadingsConverter.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignPage.h"
#include "imaging/Design/DesignSoftMaskGroup.h"
#include "imaging/Design/DesignPageLayout.h"
#include "imaging/FontManagement/FontManager.h"
#include "imaging/FontManagement/PDFFont.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/CharString.h"
#include "pdf/BaseTypes/DetachedCopy.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/HexString.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/Document/Catalog.h"
#include "pdf/Document/ColorSpace.h"
#include "pdf/Document/Document.h"
#include "pdf/Document/DocumentObject.h"
#include "pdf/Document/Font.h"
#include "pdf/Document/Page.h"
#include "pdf/Document/PageTreeNode.h"
#include "pdf/Document/Pattern.h"
#include "pdf/Document/Shading.h"
#include "pdf/Document/SoftMask.h"
#include "pdf/Document/TypedResource.h"

#include <boost/date_time/posix_time/conversion.hpp>

#include <algorithm>
#include <cstdio>
#include <string>

namespace ZRN {
namespace ConverterFromPDF {

namespace {

const char* flag(bool value) { return value ? "true" : "false"; }

// The first file identifier as PDF writes it: "<" and upper-case hex ">"
// for a hexadecimal string, "(" and its bytes up to a zero byte ")" for a
// literal one; empty unless the trailer has an ID of two elements.
std::string identifierText(const PDF::Document& document) {
    const std::shared_ptr<PDF::Dictionary>& trailer = document.GetTrailer();
    auto id = trailer ? PDF::ObjectCast<PDF::Array>(trailer->Get("ID", true, false)) : nullptr;
    if (!id || id->GetSize() != 2)
        return std::string();
    std::shared_ptr<PDF::Object> first = id->Get(0, true);
    if (auto hex = PDF::ObjectCast<PDF::HexString>(first)) {
        static const char digits[] = "0123456789ABCDEF";
        std::string text = "<";
        // Each byte gives two digits, the high half first, so 0x4F becomes 4F and 0x0A becomes 0A.
        // The unsigned type keeps the shifted value within 0 to 15 for bytes from 0x80 up, where a
        // signed char could index before the table.
        for (unsigned char byte : hex->GetBytes()) {
            text += digits[byte >> 4];
            text += digits[byte & 0x0F];
        }
        return text + ">";
    }
    if (auto literal = PDF::ObjectCast<PDF::CharString>(first)) {
        const std::string& bytes = literal->GetBytes();
        // Without a zero byte find returns npos, which min reduces to the size, so the whole
        // string is kept. The five bytes a, b, zero, c, d give (ab).
        return "(" + bytes.substr(0, std::min(bytes.find('\0'), bytes.size())) + ")";
    }
    return std::string();
}

// "soft mask" and the object number of its group, for messages.
std::string softMaskName(const PDF::SoftMask& mask) {
    // Only a mask held through a reference has numbers to show: object 12 of generation 0 reads
    // "soft mask 12 0".
    auto reference = PDF::ObjectCast<PDF::Reference>(mask.GetObject());
    if (!reference)
        return "soft mask";
    return "soft mask " + std::to_string(reference->GetNumber()) + " " + std::to_string(reference->GetGeneration());
}

void setDate(std::time_t& target, const boost::posix_time::ptime& date) {
    // A ptime that is not a date, or is infinite, has no time_t equivalent; the target then keeps
    // the value it had.
    if (!date.is_special())
        target = boost::posix_time::to_time_t(date);
}

} // namespace

// Source properties are written before the encryption test, so an encrypted document returns early
// with them and needs no catalog. Everything after that test reads document content. Managers
// already set in the context are reused and handed to the design; otherwise new ones are created.
std::shared_ptr<Design> DesignConverter::Convert(const std::shared_ptr<PDF::Document>& document,
                                                 const std::vector<int>& pageIndices) {
    VYT_TRY {
        if (!document)
            VYT_THROW("Can't get PDF catalog");
        std::shared_ptr<Design> design = Design::Create();
        std::shared_ptr<ColorManager> colors = GetColorManager();
        if (!colors) {
            // Every PDF colour ends in the device spaces: a manager of our
            // own knows them, without default profiles.
            colors = ColorManager::Create();
            colors->Initialize("", "", "");
        }
        std::shared_ptr<FontManager> fonts = GetFontManager() ? GetFontManager() : FontManager::Create();
        design->SetColorManager(colors);
        design->SetFontManager(fonts);
        SetDocument(document);
        SetDesign(design);

        writeSourceProperties(*design, *document);
        if (document->IsEncrypted())
            return design;
        writeInformation(*design, *document);
        if (!document->GetCatalog())
            VYT_THROW("Can't get PDF catalog");

        LOG_TRACE("There are fonts %i", static_cast<int>(document->GetFonts().size()));
        convertFonts(*fonts);
        convertColorSpaces();
        convertOutputIntents();
        convertShadings();
        convertPatterns();
        convertSoftMasks();

        const std::vector<std::shared_ptr<PDF::Page>> pages = allPages();
        for (size_t i = 0; i < pages.size(); ++i) {
            const int index = static_cast<int>(i);
            // The list acts as a filter over file order, so its own order and repeated entries
            // change nothing: both {2, 0} and {0, 2, 2} give pages 0 and 2, in that order. An
            // index no page has matches nothing and raises no error.
            if (!pageIndices.empty() && std::find(pageIndices.begin(), pageIndices.end(), index) == pageIndices.end())
                continue;
            std::shared_ptr<DesignPage> page = convertPage(pages[i], index);
            if (!page)
                VYT_THROW("Can't convert PDF page");
            // The order number is the page's index in the file, not its position among the pages
            // chosen: with {0, 2} the pages get 0 and 2, leaving a gap.
            page->SetOrder(1, index);
            design->AddPage(page);
        }
        return design;
    }
    VYT_CATCH
}

// Unlike Convert, this creates no design or managers: fonts go straight into the font manager the
// given design must already hold. Properties, information and output intents are not written. The
// remaining resources are converted in the same order as in Convert, since the page depends on
// them in the same way. With three pages, index 2 is the last accepted and 3 throws.
std::shared_ptr<DesignPage> DesignConverter::ConvertPage(const std::shared_ptr<Design>& design,
                                                         const std::shared_ptr<PDF::Document>& document, int index) {
    VYT_TRY {
        SetDocument(document);
        SetDesign(design);
        if (!document || !document->GetCatalog())
            VYT_THROW("Can't get PDF catalog");
        if (!design || !design->GetFontManager())
            VYT_THROW("Null font manager");
        convertFonts(*design->GetFontManager());
        convertColorSpaces();
        convertShadings();
        convertPatterns();
        convertSoftMasks();

        const std::vector<std::shared_ptr<PDF::Page>> pages = allPages();
        if (index >= static_cast<int>(pages.size()))
            VYT_THROW("Can't find the page with specified id");
        const int chosen = std::max(index, 0);
        return convertPage(pages[static_cast<size_t>(chosen)], chosen);
    }
    VYT_CATCH
}

// Builds on ConvertPage, so the document's resources are brought into the design as well. The
// content group is held by a local pointer and given its bounds from the layout before the page is
// made to let go of its own group; the caller then receives the content without the page around
// it.
std::shared_ptr<DesignGroup> DesignConverter::ImportPage(const std::shared_ptr<Design>& design,
                                                         const std::shared_ptr<PDF::Document>& document, int index) {
    VYT_TRY {
        std::shared_ptr<DesignPage> page = ConvertPage(design, document, index);
        if (!page->GetLayout())
            VYT_THROW("Null page layout");
        // The page converter put the content group as the only child of the
        // page's own group.
        std::shared_ptr<DesignGroup> group;
        for (const std::shared_ptr<BaseDesignObject>& child : page->GetGroup()->GetChildren())
            if ((group = std::dynamic_pointer_cast<DesignGroup>(child)))
                break;
        if (!group)
            VYT_THROW("Null page content group");
        group->SetKind(3);
        group->SetBBox(page->GetLayout()->GetMediaBox());
        page->ResetGroup();
        return group;
    }
    VYT_CATCH
}

// Appends and never clears, which lets the recursive calls share one vector. Kids of a node
// holding A and B, followed by page C, give A, B, C. A kid that is neither a page nor a tree node
// is passed over.
void DesignConverter::getAllPages(const std::vector<std::shared_ptr<PDF::DocumentObject>>& kids,
                                  std::vector<std::shared_ptr<PDF::Page>>& pages) {
    for (const std::shared_ptr<PDF::DocumentObject>& kid : kids) {
        std::shared_ptr<PDF::Object> object = kid;
        if (auto page = PDF::ObjectCast<PDF::Page>(object))
            pages.push_back(page);
        else if (auto node = PDF::ObjectCast<PDF::PageTreeNode>(object))
            getAllPages(node->GetKids(), pages);
    }
}

// A page's position in this list is its index everywhere in this class: in the page selection, the
// order number and the page name used in messages. Without a catalog or page tree the list is
// empty.
std::vector<std::shared_ptr<PDF::Page>> DesignConverter::allPages() const {
    std::vector<std::shared_ptr<PDF::Page>> pages;
    std::shared_ptr<PDF::Catalog> catalog = GetDocument()->GetCatalog();
    if (catalog && catalog->GetPages())
        getAllPages(catalog->GetPages()->GetKids(), pages);
    return pages;
}

void DesignConverter::writeSourceProperties(Design& design, const PDF::Document& document) const {
    std::map<std::string, std::string>& properties = design.GetInfo().properties;
    // Only the minor version number is stored, without the major one.
    properties["%Version"] = std::to_string(document.GetMinorVersion());
    properties["%SourceSize"] = std::to_string(document.GetFileSize());
    properties["%ID"] = identifierText(document);
    // A file opened with its empty user password was encrypted all the
    // same: its security handler stays with the decrypted document.
    properties["%IsEncrypted"] = flag(document.IsEncrypted() || document.GetSecurityHandler() != nullptr);
}

void DesignConverter::writeInformation(Design& design, PDF::Document& document) const {
    DesignInfo& info = design.GetInfo();
    info.title = CommonUtils::String::ToWString(document.GetTitle());
    info.creator = CommonUtils::String::ToWString(document.GetCreator());
    info.author = CommonUtils::String::ToWString(document.GetAuthor());
    // A document without a usable date leaves the design's own initial value in place.
    setDate(info.modificationDate, document.GetModDate());
    setDate(info.creationDate, document.GetCreationDate());
    info.trapped = document.GetTrapped();

    std::map<std::string, std::string>& properties = info.properties;
    properties["%ContainsActions"] = flag(document.ContainsActions());
    properties["%ContainsInteractives"] = flag(document.ContainsInteractives());
    properties["%ContainsSeparatedPages"] = flag(document.ContainsSeparatedPages());
    properties["%ContainsOPI"] = flag(document.ContainsOPI());
    properties["%ContainsLinks"] = flag(document.ContainsLinks());
    // These two keys are added only when the document has a value for them, so a missing property
    // means there was none. The flags above, in contrast, are present with either "true" or
    // "false".
    for (const char* key : {"GTS_PDFXVersion", "GTS_PDFXConformance"}) {
        std::string value = CommonUtils::String::UTF16ToUTF8(document.GetInfoString(key));
        if (!value.empty())
            properties[key] = value;
    }
    std::string filters = document.GetUsedFilters();
    if (!filters.empty())
        properties["%FiltersList"] = filters;
}

void DesignConverter::convertFonts(FontManager& fonts) {
    // One copier for all fonts: what their dictionaries share in the file
    // (a descriptor, a program) stays one object, still behind a reference,
    // for export to write once.
    std::shared_ptr<PDF::DetachedCopy> copies = PDF::DetachedCopy::Create();
    // A missing object or one that is not a dictionary ends the whole import, while a font kind
    // that cannot be converted costs only a warning. ImportFont registers each font under the
    // resolved dictionary, the same object by which content later looks it up.
    for (const std::shared_ptr<PDF::Font>& entry : GetDocument()->GetFonts()) {
        // The object is kept as it is stored, possibly a reference, and resolved separately below,
        // because the warning needs the reference to name the font. A dictionary written directly
        // is reported as 0 0.
        std::shared_ptr<PDF::Object> object = entry ? entry->GetObject(false) : nullptr;
        if (!object)
            VYT_THROW("Null font reference");
        auto dictionary = PDF::ObjectCast<PDF::Dictionary>(PDF::DocumentObject::Resolve(object));
        if (!dictionary)
            VYT_THROW("Null font data");
        if (!ImportFont(dictionary, fonts, copies)) {
            auto reference = PDF::ObjectCast<PDF::Reference>(object);
            LOG_WARNING("Font %i %i of an unsupported kind is skipped", reference ? reference->GetNumber() : 0,
                        reference ? reference->GetGeneration() : 0);
        }
    }
    // Must follow the loop: a later font may share a descriptor or program with an earlier one,
    // and the copier has to recognise it until the last font is done.
    copies->ReleaseSources();
}

// The document's colour spaces are not converted yet.
void DesignConverter::convertColorSpaces() {
    // One converter for the whole list, so arrays it meets many times inside
    // other spaces are converted once.
    ColorSpaceConverter converter(this);
    for (const std::shared_ptr<PDF::ColorSpace>& colorSpace : GetDocument()->GetColorSpaces())
        converter.Convert(colorSpace);
}

// Dereferences the catalog without a test, so it may run only after Convert has checked it. A
// document without output intents is left as it is.
void DesignConverter::convertOutputIntents() {
    VYT_TRY {
        std::shared_ptr<PDF::Array> intents = GetDocument()->GetCatalog()->GetOutputIntents();
        if (!intents)
            return;
        ColorSpaceConverter converter(this);
        for (int i = 0; i < intents->GetSize(); ++i) {
            // Entries that are no dictionary are no intents.
            if (auto intent = PDF::ObjectCast<PDF::Dictionary>(PDF::TypedResource::Target(intents->Get(i, false))))
                converter.ConvertOutputIntent(intent);
        }
    }
    VYT_CATCH
}

// Runs before the patterns because a shading pattern refers to a shading. The loop goes by index
// and reads the size anew at each step, so it stays valid if the list grows during a conversion
// and reaches the added entries too.
void DesignConverter::convertShadings() {
    VYT_TRY {
        ShadingsConverter converter(this);
        std::vector<std::shared_ptr<PDF::Shading>>& shadings = GetDocument()->GetShadings();
        for (size_t i = 0; i < shadings.size(); ++i)
            converter.Convert(shadings[i]);
    }
    VYT_CATCH
}

// A pattern whose cell paints with a later one converts that one where it
// is used; the walk then skips it.
void DesignConverter::convertPatterns() {
    VYT_TRY {
        PatternsConverter converter(this);
        std::vector<std::shared_ptr<PDF::Pattern>>& patterns = GetDocument()->GetPatterns();
        for (size_t i = 0; i < patterns.size(); ++i)
            converter.Convert(patterns[i]);
    }
    VYT_CATCH
}

std::shared_ptr<DesignPage> DesignConverter::convertPage(const std::shared_ptr<PDF::Page>& page, int index) {
    // The placement limit applies to one page at a time, and its message names the page counted
    // from 1: index 1 is "page 2". The earlier count comes back afterwards, so this page's objects
    // are not charged to it.
    const Placements previous = BeginPlacements("page " + std::to_string(index + 1));
    std::shared_ptr<DesignPage> result = PageConverter(this).Convert(page);
    EndPlacements(previous);
    return result;
}

void DesignConverter::convertSoftMasks() {
    for (const std::shared_ptr<PDF::SoftMask>& mask : GetDocument()->GetSoftMasks())
        if (mask && mask->GetGroup() && !m_softMasks.count(mask.get()))
            convertSoftMask(mask);
}

// The mask is marked as Converting before its content is read, so a use of it from inside that
// content is recognised by GetSoftMask instead of starting over. Since the call can come in the
// middle of other content, that content's graphics state, groups, path and text are set aside
// first and given back at the end, as is its placement count. The mask becomes Converted even when
// its group turns out unable to mask, so it is not tried again.
void DesignConverter::convertSoftMask(const std::shared_ptr<PDF::SoftMask>& mask) {
    VYT_TRY {
        const std::string name = softMaskName(*mask);
        m_softMasks[mask.get()] = MaskState::Converting;
        ContentState outer = TakeContentState();
        const Placements placements = BeginPlacements(name);
        std::shared_ptr<DesignGroup> group = FormConverter(this).Convert(mask->GetGroup());
        // A mask group cannot be left out as a drawn form is.
        if (!group)
            VYT_THROW("Matrix can't be inverted");
        EndPlacements(placements);
        RestoreContentState(std::move(outer));
        m_softMasks[mask.get()] = MaskState::Converted;
        // Only a transparency group can mask; the others are dropped.
        if (auto softMask = std::dynamic_pointer_cast<DesignSoftMaskGroup>(group)) {
            GetDesign()->AddSoftMask(softMask);
            // The id ties the document's mask to its group in the design; the lookup in
            // Context::GetSoftMask depends on it.
            mask->SetId(softMask->GetId());
        }
    }
    VYT_CATCH
}

// Suppose mask A's content uses B, and B's content uses A. Converting A asks for B, which is not
// in the map and is converted at once; B asks for A, finds it Converting and gets an empty result.
// B is then finished, then A, and the walk in convertSoftMasks later skips B.
std::shared_ptr<DesignSoftMaskGroup> DesignConverter::GetSoftMask(const std::shared_ptr<PDF::SoftMask>& mask) {
    VYT_TRY {
        if (mask && mask->GetGroup()) {
            auto state = m_softMasks.find(mask.get());
            if (state == m_softMasks.end()) {
                // Once this returns, the mask has its id, and the lookup below finds the new group
                // just as it would for a mask converted in its turn.
                convertSoftMask(mask);
            } else if (state->second == MaskState::Converting) {
                LOG_WARNING("The content of %s uses that soft mask itself; that use is dropped",
                            softMaskName(*mask).c_str());
                return nullptr;
            }
        }
        return Context::GetSoftMask(mask);
    }
    VYT_CATCH
}

} // namespace ConverterFromPDF
} // namespace ZRN
