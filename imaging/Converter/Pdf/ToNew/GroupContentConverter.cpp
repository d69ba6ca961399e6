/*
 * Writes a group's content by applying its children, in list order, to a single ObjectsConverter,
 * and calls Finish once after the last child, even when the group is empty.
 */
#include "imaging/Converter/Pdf/ToNew/GroupContentConverter.h"

#include "common/Exception.h"
#include "imaging/Converter/Pdf/ToNew/Context.h"
#include "imaging/Converter/Pdf/ToNew/ObjectsConverter.h"
#include "imaging/Design/DesignGroup.h"

namespace ZRN {
namespace ConverterToPDFNew {

void GroupContentConverter::Convert(DesignGroup& group) {
    VYT_TRY {
        ObjectsConverter converter(m_context, m_context->design);
        for (const std::shared_ptr<BaseDesignObject>& child : group.GetChildren())
            child->Apply(converter);
        converter.Finish();
    }
    VYT_CATCH
}

} // namespace ConverterToPDFNew
} // namespace ZRN
