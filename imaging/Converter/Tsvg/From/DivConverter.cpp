/*
 * Turns a text frame element into a TextDiv wrapped in a placed design object. Convert fills the
 * frame paragraph by paragraph, each paragraph fills its lines with runs, and each run gets its
 * text, font and painting. The frame's horizontal alignment has to be set before the text path is
 * read, because the path iterator copies it from the frame. Fonts, guide paths and colours are
 * resolved through the shared context. Optional frame settings are applied only when their
 * attribute is present, so otherwise the text model's own defaults stand.
 */
#include "imaging/Converter/Tsvg/From/DivConverter.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "imaging/Converter/Tsvg/From/ColorConverter.h"
#include "imaging/Converter/Tsvg/From/Context.h"
#include "imaging/Converter/Tsvg/From/PathConverter.h"
#include "imaging/Converter/Tsvg/From/Utils.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/FontManagement/FontManager.h"
#include "imaging/Objects/Geom/Matrix.h"
#include "imaging/Objects/Path.h"
#include "imaging/Objects/Text/OLTextOnPathIterator.h"
#include "imaging/Objects/Text/TextDiv.h"
#include "imaging/Objects/Text/TextLine.h"
#include "imaging/Objects/Text/TextOnPathIterator.h"
#include "imaging/Objects/Text/TextParagraph.h"
#include "imaging/Objects/Text/TextRange.h"

#include <xercesc/dom/DOMCharacterData.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/util/XMLException.hpp>

#include <strings.h>

#include <cmath>
#include <string>

XERCES_CPP_NAMESPACE_USE

namespace ZRN {
namespace ConverterFromTSVG {

namespace {

// The parent of the root element is the document node, which is no element; the type test turns it
// into null, so a walk up the tree ends there.
const DOMElement* parentElement(const DOMElement* element) {
    DOMNode* parent = element->getParentNode();
    return parent && parent->getNodeType() == DOMNode::ELEMENT_NODE ? static_cast<const DOMElement*>(parent) : nullptr;
}

// The paragraph comes with its first line already in it. ConvertParagraph relies on this when it
// takes front() of the children without looking whether there are any.
std::shared_ptr<TextParagraph> newParagraph() {
    std::shared_ptr<TextParagraph> paragraph = TextParagraph::Create();
    paragraph->AddChild(TextLine::Create());
    return paragraph;
}

// Reads a paragraph or a run; an error of the XML library is logged and
// ends the reading as "Can't convert span".
template <class Read>
void readSpans(Read read) {
    // Only the two Xerces exception types are translated; they do not derive from std::exception,
    // so a handler for that type would miss them. Other errors, such as a missing span font, pass
    // through with their own message. The original is logged first because the new error no longer
    // carries its text.
    try {
        read();
    } catch (const DOMException&) {
        Utils::LogCaught();
        VYT_THROW("Can't convert span");
    } catch (const XMLException&) {
        Utils::LogCaught();
        VYT_THROW("Can't convert span");
    }
}

} // namespace

// Xerces returns an empty string for an absent attribute, so absent and unknown values both give
// 0. Callers that must tell them apart test for the attribute first.
int DivConverter::AlignmentCode(const DOMElement* element, const XMLCh* attribute) {
    const std::u16string text = element->getAttribute(attribute);
    if (text == u"start")
        return 1;
    if (text == u"middle")
        return 2;
    if (text == u"end")
        return 3;
    if (text == u"start-baseline")
        return 4;
    if (text == u"end-baseline")
        return 5;
    return 0;
}

// Paragraphs are the direct "p" children only. An error in one of them ends the whole frame, since
// nothing here catches it and goes on.
std::shared_ptr<DesignObject> DivConverter::Convert(const DOMElement* element, const Matrix& matrix) {
    VYT_TRY {
        if (!element)
            VYT_THROW("Null text frame element");
        std::shared_ptr<TextDiv> frame = TextDiv::Create();
        for (DOMElement* child = Utils::FirstChild(element); child; child = Utils::NextSibling(child))
            if (IsNamed(child, TsvgName::P))
                ConvertParagraph(child, *frame);
        if (Utils::Has(element, TsvgName::AlignHorizontal))
            frame->SetHorizontalAlignment(AlignmentCode(element, NameOf(TsvgName::AlignHorizontal)));
        convertTextOnPath(element, *frame);

        if (Utils::Has(element, TsvgName::FirstBaselinePos))
            frame->SetFirstBaselinePosition(Utils::Float(element, TsvgName::FirstBaselinePos));
        if (Utils::Has(element, TsvgName::AlignVertical))
            frame->SetVerticalAlign(AlignmentCode(element, NameOf(TsvgName::AlignVertical)));
        if (Utils::Has(element, TsvgName::JustifyWidth))
            frame->SetJustifyWidth(Utils::Float(element, TsvgName::JustifyWidth));
        if (Utils::Has(element, TsvgName::JustifyHeight))
            frame->SetJustifyHeight(Utils::Float(element, TsvgName::JustifyHeight));
        if (Utils::Has(element, TsvgName::WrapBox))
            frame->SetWrapAll(Utils::Bool(element, TsvgName::WrapBox));
        if (Utils::Has(element, TsvgName::UsesJustifyWidth))
            frame->SetUsesJustifyWidth(Utils::Bool(element, TsvgName::UsesJustifyWidth));
        convertShadow(element, *frame);

        // Frame coordinates are page points like every other coordinate of
        // the template: the page's own matrix alone brings them onto the page.
        Matrix placement;
        if (Utils::ReadTransform(element, placement)) {
            // Only the move is replaced; scale and rotation stay. A transform of (2, 0, 0, 2, 10,
            // 20) with x 50 and y 60 becomes (2, 0, 0, 2, 50, 60). With x alone, the move stays
            // 10, 20.
            if (Utils::Has(element, TsvgName::X) && Utils::Has(element, TsvgName::Y)) {
                placement.e = Utils::Float(element, TsvgName::X);
                placement.f = Utils::Float(element, TsvgName::Y);
            }
        } else {
            // Without a readable transform the placement is taken whole from the element's own
            // position attributes.
            placement = Utils::ReadPlacement(element);
        }
        placement.Multiply(matrix);
        std::shared_ptr<DesignObject> object = DesignObject::Create(frame);
        object->SetMatrix(placement);
        return object;
    }
    VYT_CATCH
}

// A path element below the frame wins over the path attribute, which is not consulted even when
// that element yields no path. If no path comes out, the frame gets no iterator and stays ordinary
// text. The offset and alignment are set for both kinds of iterator.
void DivConverter::convertTextOnPath(const DOMElement* element, TextDiv& frame) {
    VYT_TRY {
        std::shared_ptr<TextOnPathIterator> iterator;
        if (const DOMElement* guide = Utils::FirstBelow(element, TsvgName::Path)) {
            std::shared_ptr<DesignObject> object = PathConverter(m_context).Convert(guide, false);
            // The path converter returns a general design object, and only one that holds a Path
            // can guide text; anything else gives null here and is dropped.
            std::shared_ptr<Path> path = object ? std::dynamic_pointer_cast<Path>(object->GetObject()) : nullptr;
            if (path) {
                iterator = TextOnPathIterator::Create();
                iterator->SetPath(*path);
            }
        } else if (Utils::Has(element, TsvgName::OnPathD)) {
            std::shared_ptr<Path> path = PathConverter(m_context).ConvertDefiniton(Utils::Text(element, TsvgName::OnPathD));
            if (path) {
                std::shared_ptr<OLTextOnPathIterator> online = OLTextOnPathIterator::Create();
                // The comparison ignores case, so "Ellipse" counts too. Any other value, or none,
                // leaves the type that Create gave.
                if (::strcasecmp(Utils::Text(element, TsvgName::OnPathType).c_str(), "ellipse") == 0)
                    online->SetPathType(OLTextOnPathIterator::PathTypeEllipse);
                online->SetPath(*path);
                iterator = online;
            }
        }
        if (!iterator)
            return;
        if (Utils::Has(element, TsvgName::OnPathOffset))
            iterator->SetOffset(Utils::Float(element, TsvgName::OnPathOffset));
        iterator->SetAlignment(frame.GetHorizontalAlignment());
        frame.SetTextOnPathIterator(iterator);
    }
    VYT_CATCH
}

// Three cases: without the attribute the frame is left untouched; with a false value the shadow is
// switched off and the remaining attributes are ignored; with a true value each detail present is
// applied. The colour is a child element rather than an attribute, hence the separate search for
// it.
void DivConverter::convertShadow(const DOMElement* element, TextDiv& frame) {
    VYT_TRY {
        if (!Utils::Has(element, TsvgName::DropShadow))
            return;
        frame.SetDropShadow(Utils::Bool(element, TsvgName::DropShadow));
        if (!frame.HasDropShadow())
            return;
        if (Utils::Has(element, TsvgName::ShadowBlendingMode))
            frame.SetShadowBlendMode(Utils::Int(element, TsvgName::ShadowBlendingMode));
        if (Utils::Has(element, TsvgName::ShadowBlur))
            frame.SetShadowBlur(Utils::Float(element, TsvgName::ShadowBlur));
        if (Utils::Has(element, TsvgName::ShadowOffsetX))
            frame.SetShadowOffsetX(Utils::Float(element, TsvgName::ShadowOffsetX));
        if (Utils::Has(element, TsvgName::ShadowOffsetY))
            frame.SetShadowOffsetY(Utils::Float(element, TsvgName::ShadowOffsetY));
        if (Utils::Has(element, TsvgName::ShadowOpacity))
            frame.SetShadowOpacity(Utils::Float(element, TsvgName::ShadowOpacity));
        if (const DOMElement* color = Utils::FirstBelow(element, TsvgName::ShadowColor))
            frame.SetShadowColor(ColorConverter(m_context).Convert(color, std::string()));
    }
    VYT_CATCH
}

// A paragraph joins the frame only once it is complete, at a break or at the end. Run A, line
// break, run B, break, run C gives two paragraphs: the first with lines A and B, the second with
// line C. An element without runs still adds one paragraph with one empty line.
void DivConverter::ConvertParagraph(const DOMElement* element, TextDiv& frame) {
    VYT_TRY {
        readSpans([&] {
            std::shared_ptr<TextParagraph> paragraph = newParagraph();
            std::shared_ptr<TextLine> line = paragraph->GetChildren().front();
            // Presence is kept apart from the code: the first paragraph is given the code whenever
            // the attribute is there, even when the value is unknown and the code is 0.
            const bool aligned = Utils::Has(element, TsvgName::Align);
            const int alignment = aligned ? AlignmentCode(element, NameOf(TsvgName::Align)) : 0;
            if (aligned)
                paragraph->SetHorizontalAlignment(alignment);
            // Set by the first run and not cleared again. Breaks before any run are therefore
            // ignored, while repeated breaks after one count each: break, A, break, break, B gives
            // the paragraphs A, an empty one, and B.
            bool breaksCount = false;
            for (DOMElement* child = Utils::FirstChild(element); child; child = Utils::NextSibling(child)) {
                if (IsNamed(child, TsvgName::Span)) {
                    ConvertSpan(child, *line);
                    breaksCount = true;
                } else if (breaksCount && IsNamed(child, TsvgName::LineBreak)) {
                    line = TextLine::Create();
                    paragraph->AddChild(line);
                } else if (breaksCount && IsNamed(child, TsvgName::Break)) {
                    // The finished paragraph is handed over before the variable is replaced. The
                    // line must then move to the new paragraph as well, or later runs would still
                    // land in the old one.
                    frame.AddChild(paragraph);
                    paragraph = newParagraph();
                    line = paragraph->GetChildren().front();
                    // Paragraphs opened by a break repeat the element's alignment, but only a
                    // recognised one; otherwise they keep the model's default.
                    if (alignment != 0)
                        paragraph->SetHorizontalAlignment(alignment);
                }
            }
            // The last paragraph is added even when it is empty, so a break that ends the element
            // leaves an empty paragraph behind.
            frame.AddChild(paragraph);
        });
    }
    VYT_CATCH
}

// The run joins its line as the last step, so one whose font or painting fails is never added half
// finished.
void DivConverter::ConvertSpan(const DOMElement* element, TextLine& line) {
    VYT_TRY {
        readSpans([&] {
            std::shared_ptr<TextRange> range = TextRange::Create();
            std::u16string text;
            // The parser may split the content into several nodes, for instance around a comment
            // or a CDATA section, so the pieces are joined: "ab", a comment, "cd" gives "abcd".
            // Text inside nested elements is not collected.
            for (DOMNode* node = element->getFirstChild(); node; node = node->getNextSibling()) {
                const DOMNode::NodeType type = node->getNodeType();
                // The test is on the node type because comments are character data too and would
                // otherwise end up in the text.
                if (type == DOMNode::TEXT_NODE || type == DOMNode::CDATA_SECTION_NODE)
                    text += static_cast<DOMCharacterData*>(node)->getData();
            }
            // The length counts UTF-16 units, not characters, so a character outside the basic
            // plane counts as two. The constructor copies the buffer, so the local string may go.
            range->SetText(icu::UnicodeString(text.data(), static_cast<int32_t>(text.size())));
            ConvertTextStyleParameters(element, *range);
            // The painting is written straight into the run's own style parameters, the same
            // object that the call before it has filled.
            PathConverter(m_context).ConvertStyle(element, range->GetStyleParameters().pathStyle);
            line.AddChild(range);
        });
    }
    VYT_CATCH
}

// Works on the run's style by reference, so each setting takes effect at once. The size and font
// always get a value or the call throws; scales and spacings that are not given keep the model's
// defaults.
void DivConverter::ConvertTextStyleParameters(const DOMElement* element, TextRange& range) {
    VYT_TRY {
        TextStyleParameters& style = range.GetStyleParameters();
        // The text model refuses a size of 0 when it lays the frame out, and
        // one such run would leave the whole page unsaveable.
        float size = Utils::Has(element, TsvgName::FontSize) ? Utils::Float(element, TsvgName::FontSize) : 0.0f;
        if (!(size > 0) || !std::isfinite(size)) {
            // Reached for a missing, zero, negative or infinite size, and for NaN, which is why
            // the test is written as "not above 0": every comparison with NaN is false.
            LOG_WARNING("Span without font size: 12 pt taken");
            size = DefaultFontSize;
        }
        style.fontSize = size;
        style.bold = Utils::WideText(element, TsvgName::FontWeight) == u"bold";
        style.italic = Utils::WideText(element, TsvgName::FontStyle) == u"italic";
        if (Utils::Has(element, TsvgName::ScaleHorizontal))
            style.horizontalScale = Utils::Float(element, TsvgName::ScaleHorizontal);
        if (Utils::Has(element, TsvgName::ScaleVertical))
            style.verticalScale = Utils::Float(element, TsvgName::ScaleVertical);
        style.yDown = true;

        // The font: by PostScript name among the template's fonts, else the
        // font manager's of that name; by family and styles among the
        // template's fonts; then by identifier, then the default font.
        std::shared_ptr<FontManager> fonts = m_context->GetFontManager();
        const std::string psName = Utils::Text(element, TsvgName::TsvgFontFamily);
        TsvgResources::FontResource resource;
        std::shared_ptr<Font> font;
        if (!psName.empty()) {
            // A name unknown to the template's resources is reported by an exception, which here
            // only means that the font manager is asked next. The resource then stays unfilled, so
            // if that fails too, the choice falls to the default font.
            try {
                resource = m_context->GetResources().GetFontResourceByPSName(psName);
            } catch (const std::exception&) {
                if (fonts)
                    font = fonts->GetFontByName(psName, false);
            }
        } else {
            // Without a PostScript name the run is matched by family and the two styles read
            // above. Only this branch records the family in the style, and an exception from this
            // lookup is not caught here.
            const std::string family = Utils::Text(element, TsvgName::FontFamily);
            resource = m_context->GetResources().GetFontResource(family, style.italic, style.bold, false, false);
            style.family = family;
        }
        if (!font && fonts && !resource.id.empty())
            font = fonts->GetFontByID(resource.id);
        if (!font && fonts)
            font = fonts->GetDefaultFont();
        if (!font) {
            // With no font manager in the context every lookup above is skipped, so each run ends
            // here. Both names are logged because the thrown message carries neither.
            LOG_ERROR("Can't get font id=[%s] psname=[%s]", resource.id.c_str(), psName.c_str());
            VYT_THROW("Can't get span font");
        }
        style.font = font;

        // Only the line spacing is inherited: from the run, its paragraph or
        // its frame, the first that gives one.
        for (const DOMElement* holder = element; holder; holder = parentElement(holder)) {
            // The value is looked for before the stop below, so the first holder that is neither
            // run nor paragraph still counts. If run and paragraph give none and the frame says
            // 1.5, the run gets 1.5; a group around the frame is not asked.
            if (Utils::Has(holder, TsvgName::LineSpace)) {
                style.lineSpace = Utils::ConvertToFloat(Utils::Raw(holder, TsvgName::LineSpace));
                break;
            }
            if (!IsNamed(holder, TsvgName::Span) && !IsNamed(holder, TsvgName::P))
                break;
        }
        if (Utils::Has(element, TsvgName::LetterSpacing))
            style.letterSpacing = Utils::Float(element, TsvgName::LetterSpacing);
    }
    VYT_CATCH
}

} // namespace ConverterFromTSVG
} // namespace ZRN
