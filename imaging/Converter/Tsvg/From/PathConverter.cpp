/*
 * Builds a design object from a path element in three steps: the outline is parsed into segments,
 * the style is read and exchanged for a shared one, and the placement is applied last. The public
 * Convert is a guard around the private convert, which does the work and reports trouble by
 * throwing. PathSegmentsConverter turns the text into segments, while the context supplies the
 * pool of styles that lets equal paths hold one style object. ConvertStyle and ConvertDefiniton
 * give other code the style step and the outline step alone.
 */
#include "imaging/Converter/Tsvg/From/PathConverter.h"

#include "common/Exception.h"
#include "imaging/Converter/Tsvg/From/ColorConverter.h"
#include "imaging/Converter/Tsvg/From/Context.h"
#include "imaging/Converter/Tsvg/From/PathSegmentsConverter.h"
#include "imaging/Converter/Tsvg/From/Utils.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/Objects/Geom/Matrix.h"
#include "imaging/Objects/Path.h"

#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/util/XMLString.hpp>

XERCES_CPP_NAMESPACE_USE

namespace ZRN {
namespace ConverterFromTSVG {

namespace {

// Only the presence of these two attributes counts, so even a value of "false" marks the path.
// They are compared as literals because the TsvgName table has no entry for them.
const XMLCh PathIsGuide[] = u"tsvg:path_is_guide";
const XMLCh ForOnlineCatalog[] = u"tsvg:for-online-catalog";

// The whole text is compared with case, so "EvenOdd" does not count as "evenodd".
bool isText(const DOMElement* element, TsvgName name, const char16_t* text) {
    return XMLString::equals(Utils::Raw(element, name), text);
}

// Lays the element's attributes over the style passed in: a field whose attribute is absent keeps
// its earlier value, so defaults or settings made by the caller survive.
void readStyle(Context* context, const DOMElement* element, PathStyle& style) {
    if (isText(element, TsvgName::FillRule, u"evenodd"))
        style.fillRule = 1;
    if (Utils::Has(element, TsvgName::FillOverprint))
        style.fillOverprint = Utils::Bool(element, TsvgName::FillOverprint);
    if (Utils::Has(element, TsvgName::StrokeOverprint))
        style.strokeOverprint = Utils::Bool(element, TsvgName::StrokeOverprint);
    if (Utils::Has(element, TsvgName::StrokeWidth))
        style.lineWidth = Utils::Float(element, TsvgName::StrokeWidth);
    if (Utils::Has(element, TsvgName::StrokeMiterLimit))
        style.miterLimit = Utils::Float(element, TsvgName::StrokeMiterLimit);
    if (Utils::Has(element, TsvgName::StrokeLineCap)) {
        // The copy into a string makes the comparisons below compare characters; comparing raw
        // pointers would compare addresses. A word that is none of the three leaves the cap as it
        // was, without an error.
        const std::u16string cap = Utils::Raw(element, TsvgName::StrokeLineCap);
        if (cap == u"butt")
            style.lineCap = 0;
        else if (cap == u"round")
            style.lineCap = 1;
        else if (cap == u"square")
            style.lineCap = 2;
    }
    // The numbers are the PDF line joins, as the cap numbers above are the PDF line caps. An
    // unknown word again changes nothing.
    if (Utils::Has(element, TsvgName::StrokeLineJoin)) {
        const std::u16string join = Utils::Raw(element, TsvgName::StrokeLineJoin);
        if (join == u"miter")
            style.lineJoin = 0;
        else if (join == u"round")
            style.lineJoin = 1;
        else if (join == u"bevel")
            style.lineJoin = 2;
    }
    // The first number is the phase and the rest are the dash lengths, unlike plain SVG, where the
    // list holds lengths only. "1,3,2" gives phase 1 and dashes {3, 2}.
    if (Utils::Has(element, TsvgName::StrokeDashArray)) {
        std::vector<float> dash;
        Utils::ConvertToFloatArray(Utils::Raw(element, TsvgName::StrokeDashArray), ',', dash);
        // A phase needs at least one length after it, so "4" alone is refused. The check also
        // keeps dash[0] and begin() + 1 below within the list.
        if (dash.size() < 2)
            VYT_THROW("Bad dash array");
        style.dashPhase = dash[0];
        style.dashArray.assign(dash.begin() + 1, dash.end());
    }
    // The profile is named on the path itself and applies to both its fill and its stroke colour.
    const std::string profileId = Utils::Text(element, TsvgName::ProfileId);
    ColorConverter colors(context);
    // Colours are child elements, not attributes. If one kind occurs twice, the later child
    // replaces the earlier.
    for (DOMElement* child = Utils::FirstChild(element); child; child = Utils::NextSibling(child)) {
        if (IsNamed(child, TsvgName::FillColor))
            style.fillColor = colors.Convert(child, profileId);
        else if (IsNamed(child, TsvgName::StrokeColor))
            style.strokeColor = colors.Convert(child, profileId);
    }
}

} // namespace

// A null result means either a guide or a failure, and only the log tells them apart. Callers must
// test for it before using the object.
std::shared_ptr<DesignObject> PathConverter::Convert(const DOMElement* element, bool asClip) {
    try {
        return convert(element, asClip);
    } catch (...) {
        Utils::LogCaught();
        return nullptr;
    }
}

// Guides leave before anything is parsed, so broken data in a guide is never reported. For the
// online catalogue a transform takes precedence over the position attributes, which are read only
// when there is no transform.
std::shared_ptr<DesignObject> PathConverter::convert(const DOMElement* element, bool asClip) {
    VYT_TRY {
        if (!element)
            VYT_THROW("Null path element");
        if (element->hasAttribute(PathIsGuide))
            return nullptr;
        std::shared_ptr<Path> path = Path::Create();
        const bool online = element->hasAttribute(ForOnlineCatalog);

        std::string data;
        if (Utils::Has(element, TsvgName::D)) {
            // When "d" is there, the element's content is not looked at.
            data = Utils::Text(element, TsvgName::D);
        } else {
            // The decoded bytes are taken one for one as the characters of the path text, so both
            // sources go through the same parser below.
            std::vector<uint8_t> bytes;
            Utils::DecodeContent(element, true, bytes);
            data.assign(bytes.begin(), bytes.end());
        }
        if (!data.empty()) {
            // The parser's result is not asked for: after a syntax error the path keeps the
            // segments read up to that point. With empty data SetSegments is not called at all.
            std::vector<PathSegment> segments;
            PathSegmentsConverter(m_context).Convert(data.c_str(), segments);
            path->SetSegments(segments);
        }

        PathStyle style;
        if (asClip || Utils::Bool(element, TsvgName::PathIsClip)) {
            // A clip takes nothing but its rule from the element; colours and line settings stay
            // at their defaults. Clips that differ only in those ignored attributes therefore end
            // up with one shared style.
            style.clip = true;
            if (isText(element, TsvgName::FillRule, u"evenodd"))
                style.clipRule = 1;
        } else {
            readStyle(m_context, element, style);
        }
        path->SetSharedPathStyle(m_context->GetSharedPathStyles().Share(style));

        Matrix transform;
        const bool hasTransform = Utils::ReadTransform(element, transform);
        std::shared_ptr<DesignObject> object = DesignObject::Create(path);
        if (online) {
            // The points themselves move; the object stays unplaced.
            path->Transform(hasTransform ? transform : Utils::ReadPlacement(element));
        } else {
            // Here the points stay as parsed and the matrix alone carries the placement; the
            // position attributes are not consulted.
            object->SetMatrix(transform);
        }
        return object;
    }
    VYT_CATCH
}

// Reads the element as a painted path whatever its clip attribute says, since the choice between
// clip and paint is made in convert.
void PathConverter::ConvertStyle(const DOMElement* element, PathStyle& style) {
    VYT_TRY {
        readStyle(m_context, element, style);
    }
    VYT_CATCH
}

// Null comes back only for empty text. Text with an error gives a path of the segments before it,
// because the parser logs the error itself and its result is not checked here.
std::shared_ptr<Path> PathConverter::ConvertDefiniton(const std::string& pathData) {
    VYT_TRY {
        if (pathData.empty())
            return nullptr;
        std::shared_ptr<Path> path = Path::Create();
        std::vector<PathSegment> segments;
        PathSegmentsConverter(m_context).Convert(pathData.c_str(), segments);
        path->SetSegments(segments);
        return path;
    }
    VYT_CATCH
}

} // namespace ConverterFromTSVG
} // namespace ZRN
