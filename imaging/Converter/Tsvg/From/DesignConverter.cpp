/*
 * Builds a design from a TSVG tree in a fixed order: metadata libraries, then patterns and
 * shadings, then pages, so that what a page refers to has been read before the page is converted.
 * Convert and ConvertFile both go through Begin, ConvertPage and Finish, the first over a whole
 * tree, the second from the callbacks of the file parser. ImportPage instead works on a design the
 * caller supplies and hands back the content of one page as a group. The helper converters share
 * their state through the Context base, which each of them receives as "this".
 */
#include "imaging/Converter/Tsvg/From/DesignConverter.h"

#include "common/Exception.h"
#include "common/String/String.h"
#include "common/Xml/XML.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/Converter/Tsvg/From/ColorManagerConverter.h"
#include "imaging/Converter/Tsvg/From/FontManagerConverter.h"
#include "imaging/Converter/Tsvg/From/PageConverter.h"
#include "imaging/Converter/Tsvg/From/Utils.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignPage.h"
#include "imaging/FontManagement/FontManager.h"

#include <xercesc/dom/DOMElement.hpp>

XERCES_CPP_NAMESPACE_USE

namespace ZRN {
namespace ConverterFromTSVG {

namespace {

// A "g" without the page attribute is an ordinary group, so at root level it is not taken for a
// page.
bool isPage(const DOMElement* element) {
    return IsNamed(element, TsvgName::G) && Utils::Has(element, TsvgName::Page);
}

} // namespace

// One colour converter serves all the colour and profile libraries of this element, while each
// fonts element gets a converter of its own. The spot flag comes from the root, not from the
// metadata, and concerns the colour libraries alone.
void DesignConverter::readMetadata(const DOMElement* metadata, bool spotFlag) {
    VYT_TRY {
        ColorManagerConverter colors(this);
        for (DOMElement* child = Utils::FirstChild(metadata); child; child = Utils::NextSibling(child)) {
            if (IsNamed(child, TsvgName::ColorLibrary))
                colors.ConvertColors(child, spotFlag);
            else if (IsNamed(child, TsvgName::ProfileLibrary))
                colors.ConvertProfiles(child);
            else if (IsNamed(child, TsvgName::Fonts))
                FontManagerConverter(this).ConvertFonts(child);
        }
    }
    VYT_CATCH
}

// Called for every child of the root, pages and metadata included, so the two name tests do the
// sorting.
void DesignConverter::readResource(const DOMElement* element) {
    VYT_TRY {
        if (IsNamed(element, TsvgName::Pattern))
            ColorManagerConverter(this).ConvertPattern(element);
        else if (IsNamed(element, TsvgName::Shading))
            ColorManagerConverter(this).ConvertShading(element);
    }
    VYT_CATCH
}

// A null root is refused in Begin, before the loop here touches it. The loop passes every child on
// and leaves the choice of pages to ConvertPage.
std::shared_ptr<Design> DesignConverter::Convert(const DOMElement* root, const std::u16string& basePath) {
    VYT_TRY {
        Begin(root, basePath);
        for (DOMElement* child = Utils::FirstChild(root); child; child = Utils::NextSibling(child))
            ConvertPage(child);
        return Finish();
    }
    VYT_CATCH
}

// Managers already set on the context are reused, so several conversions can share fonts and
// colours; a new one is made only where there is none. The design and base path go into the
// context before any library is read, since the converters called from here are given nothing but
// that context and their element.
void DesignConverter::Begin(const DOMElement* root, const std::u16string& basePath) {
    VYT_TRY {
        if (!root)
            VYT_THROW("Null TSVG Root");
        std::shared_ptr<Design> design = Design::Create();
        std::shared_ptr<ColorManager> colorManager = GetColorManager();
        design->SetColorManager(colorManager ? colorManager : ColorManager::Create());
        std::shared_ptr<FontManager> fontManager = GetFontManager();
        design->SetFontManager(fontManager ? fontManager : FontManager::Create());
        SetDesign(design);
        SetBasePath(basePath);
        const bool spotFlag = Utils::Bool(root, TsvgName::SpotColor);

        for (DOMElement* child = Utils::FirstChild(root); child; child = Utils::NextSibling(child))
            if (IsNamed(child, TsvgName::Metadata))
                readMetadata(child, spotFlag);

        // Patterns and shadings are the document's, wherever they stand:
        // a page finds those that follow it too.
        for (DOMElement* child = Utils::FirstChild(root); child; child = Utils::NextSibling(child))
            readResource(child);
    }
    VYT_CATCH
}

// Needs the design that Begin has set. Pages join it in the order of the calls, so the caller
// decides the page order.
void DesignConverter::ConvertPage(const DOMElement* element) {
    VYT_TRY {
        if (!isPage(element))
            return;
        std::shared_ptr<DesignPage> page = PageConverter(this).Convert(element);
        if (!page)
            VYT_THROW("Can't convert TSVG page");
        GetDesign()->AddPage(page);
    }
    VYT_CATCH
}

std::shared_ptr<Design> DesignConverter::Finish() {
    VYT_TRY {
        LogSkipped();
        return GetDesign();
    }
    VYT_CATCH
}

// The two names describe the same elements that isPage accepts: a "g" carrying the page attribute.
// The parser hands the root to Begin and each page to ConvertPage, and Finish runs only after a
// successful read.
std::shared_ptr<Design> DesignConverter::ConvertFile(const std::string& path, const std::u16string& basePath) {
    VYT_TRY {
        const CommonUtils::XML::DocumentParts pages{NameOf(TsvgName::G), NameOf(TsvgName::Page)};
        const bool read = CommonUtils::XML::ParseFileByParts(
            path, pages, [&](const DOMElement* root) { Begin(root, basePath); },
            [&](const DOMElement* page) { ConvertPage(page); });
        if (!read)
            VYT_THROW("Can't parse TSVG document");
        return Finish();
    }
    VYT_CATCH
}

// Both null checks come before the context is changed, so a refused call leaves its design and
// base path as they were. Skipped items are logged before the check for a missing page, so they
// are reported even when the id is not found. The group is taken from the page before ResetGroup
// parts the two, and the returned pointer keeps it alive once the page is gone.
std::shared_ptr<DesignGroup> DesignConverter::ImportPage(const std::shared_ptr<Design>& design, const DOMElement* root,
                                                        const std::u16string& basePath, int pageId) {
    VYT_TRY {
        if (!design)
            VYT_THROW("Null design to import");
        if (!root)
            VYT_THROW("Null importing document root node");
        const bool spotFlag = Utils::Bool(root, TsvgName::SpotColor);
        SetDesign(design);
        SetBasePath(basePath);

        for (DOMElement* child = Utils::FirstChild(root); child; child = Utils::NextSibling(child)) {
            if (IsNamed(child, TsvgName::Metadata)) {
                readMetadata(child, spotFlag);
                break;
            }
        }

        for (DOMElement* child = Utils::FirstChild(root); child; child = Utils::NextSibling(child))
            readResource(child);
        std::shared_ptr<DesignPage> page;
        for (DOMElement* child = Utils::FirstChild(root); child && !page; child = Utils::NextSibling(child)) {
            // With pageId 2 and pages numbered 1, 2, 2, the first is passed over unconverted, the
            // second is converted, and the loop ends before the third.
            if (isPage(child) && Utils::Int(child, TsvgName::Page) == pageId) {
                page = PageConverter(this).Convert(child);
                if (!page)
                    VYT_THROW("Can't convert TSVG page");
            }
        }
        LogSkipped();
        if (!page)
            VYT_THROW("Can't find the page with specified id");
        if (!page->GetLayout())
            VYT_THROW("Null page shape");
        std::shared_ptr<DesignGroup> group = page->GetGroup();
        group->SetKind(3);
        page->ResetGroup();
        return group;
    }
    VYT_CATCH
}

} // namespace ConverterFromTSVG
} // namespace ZRN
