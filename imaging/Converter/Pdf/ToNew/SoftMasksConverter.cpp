#include "imaging/Converter/Pdf/ToNew/SoftMasksConverter.h"

#include "common/Exception.h"
#include "imaging/Converter/Pdf/ToNew/Context.h"
#include "imaging/Converter/Pdf/ToNew/FormsConverter.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignSoftMaskGroup.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/Document/Document.h"
#include "pdf/Document/Group.h"
#include "pdf/Document/SoftMask.h"

#include <string>

namespace ZRN {
namespace ConverterToPDFNew {

void SoftMasksConverter::Convert(const std::shared_ptr<DesignSoftMaskGroup>& group) {
    VYT_TRY {
        if (!group)
            VYT_THROW("Null soft mask group");
        std::shared_ptr<PDF::SoftMask> softMask = PDF::SoftMask::Create(m_context->document.get());
        // Before the form is written: a mask that cannot be registered must
        // not leave its form behind.
        softMask->SetId(m_context->design->GetSoftMaskId(group.get()));
        softMask->SetGroup(FormsConverter(m_context).Convert(*group, true));
        // The form writer has entered the stream in the cross-reference
        // table already; entering it again would write its content twice.
        std::shared_ptr<PDF::Reference> form = m_context->GetGroup(group.get());
        if (!form)
            VYT_THROW("Null soft mask form");
        softMask->SetObject(form);
        m_context->document->AddSoftMask(softMask);
    }
    VYT_CATCH
}

} // namespace ConverterToPDFNew
} // namespace ZRN
