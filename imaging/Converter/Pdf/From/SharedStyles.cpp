#include "imaging/Converter/Pdf/From/SharedStyles.h"

#include "common/Exception.h"

namespace ZRN {
namespace ConverterFromPDF {

const CopyOnChange<PathStyle>& SharedStyles::Share(const PathStyle& style) {
    VYT_TRY {
        // The latest first: a run of one style finds it at once.
        for (size_t age = 1; age <= m_recent.size(); ++age) {
            const CopyOnChange<PathStyle>& candidate = m_recent[(m_next + m_recent.size() - age) % m_recent.size()];
            if (!candidate.IsEmpty() && candidate.Get().Identical(style))
                return candidate;
        }
        CopyOnChange<PathStyle>& slot = m_recent[m_next];
        m_next = (m_next + 1) % m_recent.size();
        slot = CopyOnChange<PathStyle>(style);
        return slot;
    }
    VYT_CATCH
}

} // namespace ConverterFromPDF
} // namespace ZRN
