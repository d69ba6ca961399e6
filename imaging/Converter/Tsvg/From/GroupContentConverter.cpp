/*
 * Sends the child elements of a group to the converter for their name and adds the results to the
 * context's current group. Convert walks the children, convertChild picks the converter and places
 * the object, and ConvertClipPath adds its paths itself, so a clipPath leaves convertChild nothing
 * to place. The caller must have pushed the target group on the context first. A nested group
 * comes back here through GroupConverter, which pushes a group of its own.
 */
#include "imaging/Converter/Tsvg/From/GroupContentConverter.h"

#include "common/Exception.h"
#include "common/String/String.h"
#include "imaging/Converter/Tsvg/From/Context.h"
#include "imaging/Converter/Tsvg/From/DivConverter.h"
#include "imaging/Converter/Tsvg/From/GroupConverter.h"
#include "imaging/Converter/Tsvg/From/ImageConverter.h"
#include "imaging/Converter/Tsvg/From/PathConverter.h"
#include "imaging/Converter/Tsvg/From/StaticTextConverter.h"
#include "imaging/Converter/Tsvg/From/Utils.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/Objects/Geom/Matrix.h"

#include <xercesc/dom/DOMElement.hpp>

#include <vector>

XERCES_CPP_NAMESPACE_USE

namespace ZRN {
namespace ConverterFromTSVG {

void GroupContentConverter::Convert(const DOMElement* element) {
    VYT_TRY {
        if (!element)
            VYT_THROW("Null group element");
        for (DOMElement* child = Utils::FirstChild(element); child; child = Utils::NextSibling(child)) {
            // The depth failure of GroupConverter ends here too: the group that is one level too
            // deep is dropped, while the groups around it keep their other content.
            try {
                convertChild(child);
            } catch (...) {
                // LogCaught gets no argument, so it has to run inside the handler, while the
                // exception is still the current one.
                Utils::LogCaught();
            }
        }
    }
    VYT_CATCH
}

void GroupContentConverter::convertChild(const DOMElement* child) {
    VYT_TRY {
        std::shared_ptr<BaseDesignObject> object;
        if (IsNamed(child, TsvgName::G)) {
            // GroupConverter has popped its own group by the time it returns, so the current group
            // below is the parent again.
            object = GroupConverter(m_context).Convert(child, Matrix());
        } else if (IsNamed(child, TsvgName::ClipPath)) {
            ConvertClipPath(child);
        } else if (IsNamed(child, TsvgName::Path)) {
            object = PathConverter(m_context).Convert(child, false);
        } else if (IsNamed(child, TsvgName::Div)) {
            object = DivConverter(m_context).Convert(child, Matrix());
        } else if (IsNamed(child, TsvgName::Switch)) {
            object = StaticTextConverter(m_context).Convert(child);
        } else if (IsNamed(child, TsvgName::Image)) {
            object = ImageConverter(m_context).Convert(child);
        }
        if (!object)
            return;
        // A layer keeps its own mark after it has ended.
        object->SetDisplayOnly(object->IsDisplayOnly() || m_context->IsDisplayOnly());
        const std::shared_ptr<DesignGroup>& group = m_context->GetCurrentGroup();
        if (!group)
            VYT_THROW("Null current group");
        group->AddObject(object);
    }
    VYT_CATCH
}

void GroupContentConverter::ConvertClipPath(const DOMElement* element) {
    VYT_TRY {
        std::vector<std::shared_ptr<DesignObject>> clips;
        for (DOMElement* child = Utils::FirstChild(element); child; child = Utils::NextSibling(child)) {
            if (!IsNamed(child, TsvgName::Path))
                continue;
            // The clips are collected first and added after the loop: if the third path yields
            // nothing, the first two are not left behind in the group.
            std::shared_ptr<DesignObject> clip = PathConverter(m_context).Convert(child, true);
            if (!clip)
                VYT_THROW("Can't convert TSVG path");
            clips.push_back(clip);
        }
        const std::shared_ptr<DesignGroup>& group = m_context->GetCurrentGroup();
        if (!group)
            VYT_THROW("Null current group");
        for (const std::shared_ptr<DesignObject>& clip : clips)
            group->AddObject(clip);
    }
    VYT_CATCH
}

} // namespace ConverterFromTSVG
} // namespace ZRN
