/*
 * Makes a design group from a group element and has its content read into it. The context carries
 * the state for the content: the group pushed last receives the children, and the display-only
 * flag marks them. Both are put back before returning, whether the content was read or failed.
 */
#include "imaging/Converter/Tsvg/From/GroupConverter.h"

#include "common/Exception.h"
#include "imaging/Converter/Tsvg/From/Context.h"
#include "imaging/Converter/Tsvg/From/GroupContentConverter.h"
#include "imaging/Converter/Tsvg/From/Utils.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Objects/Geom/Matrix.h"

#include <xercesc/dom/DOMElement.hpp>

XERCES_CPP_NAMESPACE_USE

namespace ZRN {
namespace ConverterFromTSVG {

// The depth is tested before this group is pushed, so with MaxDepth groups open the next one fails
// before its content is touched.
std::shared_ptr<DesignGroup> GroupConverter::Convert(const DOMElement* element, const Matrix& placement) {
    VYT_TRY {
        if (!element)
            VYT_THROW("Null group element");
        // Hostile templates nest groups without end; every reader below
        // stays bounded.
        if (m_context->GetGroupDepth() >= MaxDepth)
            VYT_THROW("TSVG groups nested too deep");

        Matrix matrix = placement;
        Matrix transform;
        if (Utils::ReadTransform(element, transform))
            matrix = transform.Multiply(placement);

        const bool layer = Utils::Has(element, TsvgName::Layer);
        const bool displayOnlyBefore = m_context->IsDisplayOnly();
        std::shared_ptr<DesignGroup> group;
        if (layer) {
            // Set before the content is read, because GroupContentConverter copies the flag onto
            // the objects it adds.
            m_context->SetDisplayOnly(Utils::Bool(element, TsvgName::DisplayOnly));
            group = DesignGroup::Create(1);
            group->SetName(Utils::WideText(element, TsvgName::Layer));
            if (m_context->IsDisplayOnly())
                group->SetDisplayOnly(true);
        } else {
            group = DesignGroup::Create(0);
        }
        group->SetMatrix(matrix);

        m_context->PushGroup(group);
        try {
            GroupContentConverter(m_context).Convert(element);
        } catch (...) {
            // Without this, the siblings that the outer reader goes on with after logging the
            // failure would land in the failed group and take on its display-only state.
            m_context->PopGroup();
            m_context->SetDisplayOnly(displayOnlyBefore);
            throw;
        }
        m_context->PopGroup();
        // What follows a layer is not part of it.
        if (layer)
            m_context->SetDisplayOnly(displayOnlyBefore);
        return group;
    }
    VYT_CATCH
}

} // namespace ConverterFromTSVG
} // namespace ZRN
