/*
 * Turns one page element of a template into a design page. Convert gathers the page's measurements
 * through GetSize, picks one of two layouts, copies the page's values into the shared context and
 * then hands the same element to GroupConverter for its content. The helpers above it translate
 * template codes and words into the numbers that the page and layout setters take. The context is
 * overwritten for each page, so its page values describe the page converted last.
 */
#include "imaging/Converter/Tsvg/From/PageConverter.h"

#include "common/Exception.h"
#include "common/String/String.h"
#include "imaging/Converter/Tsvg/From/Context.h"
#include "imaging/Converter/Tsvg/From/GroupConverter.h"
#include "imaging/Converter/Tsvg/From/Utils.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignPage.h"
#include "imaging/Design/PageLayouts/CSDesignPageLayout.h"
#include "imaging/Design/PageLayouts/OLDesignPageLayout.h"
#include "imaging/Objects/Geom/Matrix.h"
#include "imaging/Objects/Geom/Rect.h"

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>

XERCES_CPP_NAMESPACE_USE

namespace ZRN {
namespace ConverterFromTSVG {

namespace {

// Folds A to Z only, so accented or other non-ASCII letters must match exactly. The length check
// comes first, which lets the loop index both strings with one counter.
bool equalsIgnoringAsciiCase(const std::u16string& text, const char16_t* expected) {
    const std::u16string other(expected);
    if (text.size() != other.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t a = text[i];
        char16_t b = other[i];
        if (a >= u'A' && a <= u'Z')
            a = static_cast<char16_t>(a - u'A' + u'a');
        if (b >= u'A' && b <= u'Z')
            b = static_cast<char16_t>(b - u'A' + u'a');
        if (a != b)
            return false;
    }
    return true;
}

// "EPS" gives 1 and "Tif" gives 0. Everything else gives 2, including an empty format and the
// longer spelling "tiff".
int outputKindOf(const std::u16string& format) {
    if (equalsIgnoringAsciiCase(format, u"eps"))
        return 1;
    if (equalsIgnoringAsciiCase(format, u"tif"))
        return 0;
    return 2;
}

// Apart from the size, values are read from the page element alone, without the fallback to the
// root that GetSize has. An absent attribute leaves its setter uncalled, so the layout keeps what
// Create gave it.
std::shared_ptr<DesignPageLayout> olLayout(DesignPage* page, const DOMElement* element, const PageConverter::Size& size) {
    std::shared_ptr<OLDesignPageLayout> layout = OLDesignPageLayout::Create(page);
    layout->SetPageSize(size.width, size.height);
    if (Utils::Has(element, TsvgName::Margin))
        layout->SetMargin(Utils::Float(element, TsvgName::Margin));
    if (Utils::Has(element, TsvgName::IaShapeType)) {
        // The codes are crossed, not copied: template 2 becomes layout shape 3, and template 3
        // becomes layout shape 2, the one case that reads a radius. Any other value becomes shape
        // 1.
        const int shape = Utils::Int(element, TsvgName::IaShapeType);
        if (shape == 2)
            layout->SetShape(3, 0);
        else if (shape == 3)
            layout->SetShape(2, Utils::Float(element, TsvgName::IaShapeRadius));
        else
            layout->SetShape(1, 0);
    }
    if (Utils::Has(element, TsvgName::OutputRotate))
        layout->SetOutputRotation(Utils::Float(element, TsvgName::OutputRotate));
    using Setter = void (OLDesignPageLayout::*)(const std::string&);
    // Pairs each attribute with the setter that receives its text. A further file needs only a row
    // here, as long as its setter has the same signature.
    const std::pair<TsvgName, Setter> files[] = {
        {TsvgName::SeparatedClippingFile, &OLDesignPageLayout::SetSeparatedClippingFile},
        {TsvgName::SeparatedBackgroundFile, &OLDesignPageLayout::SetSeparatedBackgroundFile},
        {TsvgName::CompositeClippingFile, &OLDesignPageLayout::SetCompositeClippingFile},
        {TsvgName::CompositeBackgroundFile, &OLDesignPageLayout::SetCompositeBackgroundFile},
        {TsvgName::CompositePreviewBackgroundFile, &OLDesignPageLayout::SetCompositePreviewBackgroundFile},
        {TsvgName::PreviewBorderFile, &OLDesignPageLayout::SetPreviewBorderFile},
    };
    for (const auto& file : files)
        if (Utils::Has(element, file.first))
            ((*layout).*file.second)(Utils::Text(element, file.first));
    return layout;
}

} // namespace

// Width decides the source for the whole group: a page with its own height but no width has that
// height ignored in favour of the root's. A missing vertical origin falls back to the height, so
// with height 200 the template's top edge, y = 0, lands at 200 on the page.
PageConverter::Size PageConverter::GetSize(const DOMElement* element) {
    VYT_TRY {
        const DOMElement* source = element;
        if (!Utils::Has(element, TsvgName::Width) && element && element->getOwnerDocument())
            source = element->getOwnerDocument()->getDocumentElement();
        Size size;
        size.width = Utils::Length(source, TsvgName::Width);
        size.height = Utils::Length(source, TsvgName::Height);
        size.originX = Utils::Length(source, TsvgName::OriginX);
        size.originY = Utils::Has(source, TsvgName::OriginY) ? Utils::Length(source, TsvgName::OriginY) : size.height;
        size.epsScale = Utils::Has(source, TsvgName::EpsScaled) ? Utils::Float(source, TsvgName::EpsScaled) : 1.0f;
        size.spot = Utils::Bool(source, TsvgName::SpotColor);
        size.outputFormat = Utils::WideText(source, TsvgName::OutputFormat);
        return size;
    }
    VYT_CATCH
}

// Order matters here. The id is set before the output order, which falls back to it: page 3
// without an output order gets order 3. The context receives flag, output kind, size and scale
// before GroupConverter is given it. The zero check precedes the division. With EPS scale 2 and
// origin (0, 100), k is 0.5 and the point (10, 40) goes to (5, 80).
std::shared_ptr<DesignPage> PageConverter::Convert(const DOMElement* element) {
    VYT_TRY {
        if (!element)
            VYT_THROW("Null TSVG page");
        std::shared_ptr<DesignPage> page = DesignPage::Create(m_context->GetDesign().get());
        const Size size = GetSize(element);
        page->SetFlag(size.spot ? 0 : 1);
        page->SetOutputKind(outputKindOf(size.outputFormat));

        std::shared_ptr<DesignPageLayout> layout;
        if (m_context->GetImportFlag() && !m_context->IsPlacedDesign()) {
            layout = olLayout(page.get(), element, size);
        } else {
            // The media box has to be set before the end of Convert, where the layout's bleed box
            // becomes the page group's bounding box.
            std::shared_ptr<CSDesignPageLayout> cs = CSDesignPageLayout::Create(page.get());
            cs->SetMediaBox(Rect(0, 0, size.width, size.height));
            layout = cs;
        }
        page->SetLayout(layout);
        m_context->SetPageFlag(page->GetFlag());
        m_context->SetOutputKind(page->GetOutputKind());

        if (size.epsScale == 0)
            VYT_THROW("Zero EPS scale");
        const float scale = 1.0f / size.epsScale;

        if (Utils::Has(element, TsvgName::Page))
            page->SetId(Utils::Int(element, TsvgName::Page));
        page->SetOrder(1, Utils::Has(element, TsvgName::OutputOrder) ? Utils::Int(element, TsvgName::OutputOrder)
                                                                      : page->GetId());
        if (Utils::Has(element, TsvgName::PageName))
            page->SetName(Utils::Text(element, TsvgName::PageName));
        m_context->SetPageSize(size.width, size.height);
        m_context->SetPageScale(scale);

        Matrix pageMatrix(scale, 0, 0, scale, 0, 0);
        pageMatrix.Multiply(Matrix(1, 0, 0, -1, size.originX, size.originY));
        std::shared_ptr<DesignGroup> group = GroupConverter(m_context).Convert(element, pageMatrix);
        if (!group)
            VYT_THROW("Can't convert TSVG group");
        page->GetGroup()->SetBBox(layout->GetBleedBox());
        page->GetGroup()->AddObject(group);
        return page;
    }
    VYT_CATCH
}

} // namespace ConverterFromTSVG
} // namespace ZRN
