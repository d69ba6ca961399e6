#include "imaging/Converter/Pdf/ToNew/TargetScope.h"

#include "common/Exception.h"
#include "imaging/Converter/Pdf/ToNew/Context.h"
#include "pdf/Document/GroupBase.h"

namespace ZRN {
namespace ConverterToPDFNew {

TargetScope::TargetScope(Context& context, const std::shared_ptr<PDF::GroupBase>& target, bool inheritsTextState)
    : m_context(context) {
    VYT_TRY {
        m_context.PushGraphicsState(true);
        m_context.GetGraphicsState().textStateKnown = !inheritsTextState;
        Context::Target& top = m_context.PushTarget();
        top.group = target;
        top.resourceProvider = target;
        top.content = target->GetContent();
    }
    VYT_CATCH
}

TargetScope::~TargetScope() {
    // Nothing may escape a destructor; the pushes above cannot have failed
    // once the constructor returned.
    try {
        m_context.PopTarget();
        m_context.PopGraphicsState();
    } catch (...) {
    }
}

} // namespace ConverterToPDFNew
} // namespace ZRN
