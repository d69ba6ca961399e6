/*
 * Builds and copies a PDF output intent, which names its printing condition by an ICC profile or
 * by a registry name. The two Create overloads each take one of these and leave the other empty,
 * and both end in the constructor. Clone checks for a profile and goes back through the matching
 * overload, while Apply passes the object to a processor as its concrete type.
 */
#include "imaging/ColorManagement/OutputIntent.h"

#include "common/Exception.h"
#include "imaging/ColorManagement/ColorSpaces/ICCBasedColorSpace.h"
#include "imaging/ColorManagement/ICCColorProfile.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

OutputIntent::OutputIntent(std::shared_ptr<ICCBasedColorSpace> destOutputProfile, std::string registryName,
                           bool pdfx, std::string outputConditionIdentifier, std::string info,
                           std::string outputCondition)
    : m_destOutputProfile(std::move(destOutputProfile)),
      m_registryName(std::move(registryName)),
      m_info(std::move(info)),
      m_outputConditionIdentifier(std::move(outputConditionIdentifier)),
      m_outputCondition(std::move(outputCondition)),
      m_pdfx(pdfx) {}

std::shared_ptr<OutputIntent> OutputIntent::Create(const std::string& registryName, bool pdfx,
                                                   const std::string& outputConditionIdentifier,
                                                   const std::string& info, const std::string& outputCondition) {
    VYT_TRY {
        return std::make_shared<OutputIntent>(nullptr, registryName, pdfx, outputConditionIdentifier, info,
                                              outputCondition);
    }
    VYT_CATCH
}

// The profile's name is looked up only when info is empty and both the colour space and its
// profile exist; otherwise info passes through as given, even if empty. Info "Coated" stays
// "Coated", while an empty info with a profile named "P" becomes "P".
std::shared_ptr<OutputIntent> OutputIntent::Create(const std::shared_ptr<ICCBasedColorSpace>& destOutputProfile,
                                                   bool pdfx, const std::string& outputConditionIdentifier,
                                                   const std::string& info, const std::string& outputCondition) {
    VYT_TRY {
        std::string description = info;
        if (description.empty() && destOutputProfile && destOutputProfile->GetProfile())
            description = destOutputProfile->GetProfile()->GetName();
        return std::make_shared<OutputIntent>(destOutputProfile, std::string(), pdfx, outputConditionIdentifier,
                                              description, outputCondition);
    }
    VYT_CATCH
}

void OutputIntent::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

// The flag has no effect. m_info already holds any name taken from the profile, so creating again
// keeps it.
std::shared_ptr<BaseObject> OutputIntent::Clone(bool) const {
    VYT_TRY {
        if (m_destOutputProfile)
            return Create(m_destOutputProfile, m_pdfx, m_outputConditionIdentifier, m_info, m_outputCondition);
        return Create(m_registryName, m_pdfx, m_outputConditionIdentifier, m_info, m_outputCondition);
    }
    VYT_CATCH
}

void OutputIntent::copyContentFrom(const BaseObject*, bool) {}

} // namespace ZRN
