/*
 * Finds the content of an older text element by descending through its nested tags, then leaves
 * the work to GroupConverter or DivConverter. A missing wrapper tag is an error, while a
 * definition with neither group nor flow is simply empty.
 */
#include "imaging/Converter/Tsvg/From/StaticTextConverter.h"

#include "common/Exception.h"
#include "imaging/Converter/Tsvg/From/DivConverter.h"
#include "imaging/Converter/Tsvg/From/GroupConverter.h"
#include "imaging/Converter/Tsvg/From/Utils.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/Objects/Geom/Matrix.h"

#include <xercesc/dom/DOMElement.hpp>

#include <vector>

XERCES_CPP_NAMESPACE_USE

namespace ZRN {
namespace ConverterFromTSVG {

// Failure and emptiness both give null, and only failure leaves a log entry.
std::shared_ptr<BaseDesignObject> StaticTextConverter::Convert(const DOMElement* element) {
    try {
        return convert(element);
    } catch (...) {
        Utils::LogCaught();
        return nullptr;
    }
}

// The order of the lookups decides what is required. A "g" wins over a "flow" and needs no region,
// and the region is demanded only once a flow has been found. Without a text matrix the flow is
// converted with a default Matrix.
std::shared_ptr<BaseDesignObject> StaticTextConverter::convert(const DOMElement* element) {
    VYT_TRY {
        const DOMElement* foreignObject = Utils::FirstBelow(element, TsvgName::ForeignObject);
        if (!foreignObject)
            VYT_THROW("tag foreignObject is absent");
        const DOMElement* flowDef = Utils::FirstBelow(foreignObject, TsvgName::FlowDef);
        if (!flowDef)
            VYT_THROW("tag flowDef is absent");
        if (const DOMElement* group = Utils::FirstBelow(flowDef, TsvgName::G))
            return GroupConverter(m_context).Convert(group, Matrix());
        const DOMElement* flow = Utils::FirstBelow(flowDef, TsvgName::Flow);
        if (!flow)
            return nullptr;
        const DOMElement* region = Utils::FirstBelow(flowDef, TsvgName::Region);
        if (!region)
            VYT_THROW("tag region is absent");
        // Written as it stands: like every coordinate of the template, the
        // matrix maps into page points, y down.
        Matrix frameMatrix;
        if (Utils::Has(region, TsvgName::TextMatrix)) {
            // The attribute is parsed as a transform into plain numbers, from which the matrix is
            // built.
            std::vector<float> values;
            Utils::ConvertTransform(Utils::Raw(region, TsvgName::TextMatrix), values);
            frameMatrix = Matrix(values);
        }
        return DivConverter(m_context).Convert(flow, frameMatrix);
    }
    VYT_CATCH
}

} // namespace ConverterFromTSVG
} // namespace ZRN
