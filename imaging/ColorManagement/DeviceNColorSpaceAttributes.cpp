/*
 * Creates and duplicates the DeviceN attributes record, copying its plain data by value and
 * treating only the dot-gain functions as objects to clone.
 */
#include "imaging/ColorManagement/DeviceNColorSpaceAttributes.h"

#include "common/Exception.h"
#include "imaging/Objects/Function.h"

namespace ZRN {

std::shared_ptr<DeviceNColorSpaceAttributes> DeviceNColorSpaceAttributes::Create() {
    VYT_TRY {
        return std::make_shared<DeviceNColorSpaceAttributes>();
    }
    VYT_CATCH
}

// The maps and vectors are copied, so adding or removing entries in the copy leaves the original
// alone. A null dot-gain function keeps its name in the copy with a null value, since only
// non-null ones can be dereferenced for cloning.
std::shared_ptr<DeviceNColorSpaceAttributes> DeviceNColorSpaceAttributes::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<DeviceNColorSpaceAttributes> copy = Create();
        copy->m_nChannel = m_nChannel;
        copy->m_colorants = m_colorants;
        copy->m_processColorSpace = m_processColorSpace;
        copy->m_processComponents = m_processComponents;
        copy->m_solidities = m_solidities;
        copy->m_printingOrder = m_printingOrder;
        for (const auto& entry : m_dotGain)
            copy->m_dotGain[entry.first] = entry.second ? BaseObject::CloneAs<Function>(*entry.second, share) : nullptr;
        return copy;
    }
    VYT_CATCH
}

} // namespace ZRN
