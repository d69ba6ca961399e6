#pragma once

#include "imaging/Objects/BaseObject.h"

#include <memory>
#include <string>

namespace ZRN {

class ICCBasedColorSpace;

// The output condition a document is made for: a destination ICC profile,
// or a condition named in a registry. Holds data only and never changes
// after creation.
class OutputIntent : public BaseObject {
public:
    OutputIntent(std::shared_ptr<ICCBasedColorSpace> destOutputProfile, std::string registryName, bool pdfx,
                 std::string outputConditionIdentifier, std::string info, std::string outputCondition);

    // An intent without a profile.
    static std::shared_ptr<OutputIntent> Create(const std::string& registryName = std::string(), bool pdfx = false,
                                                const std::string& outputConditionIdentifier = std::string(),
                                                const std::string& info = std::string(),
                                                const std::string& outputCondition = std::string());
    // An intent with a destination profile; an empty info takes the profile's
    // name.
    static std::shared_ptr<OutputIntent> Create(const std::shared_ptr<ICCBasedColorSpace>& destOutputProfile,
                                                bool pdfx, const std::string& outputConditionIdentifier,
                                                const std::string& info, const std::string& outputCondition);

    void Apply(BaseObjectsProcessor& processor) override;
    // The same values; the profile's space is shared.
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    // Intents are immutable: nothing is copied into an existing one.
    void copyContentFrom(const BaseObject* source, bool share) override;

    const std::shared_ptr<ICCBasedColorSpace>& GetDestOutputProfile() const { return m_destOutputProfile; }
    const std::string& GetRegistryName() const { return m_registryName; }
    const std::string& GetInfo() const { return m_info; }
    const std::string& GetOutputConditionIdentifier() const { return m_outputConditionIdentifier; }
    const std::string& GetOutputCondition() const { return m_outputCondition; }
    // Whether the intent's subtype is a PDF/X one (export writes "GTS_PDFX").
    bool IsPDFX() const { return m_pdfx; }

private:
    std::shared_ptr<ICCBasedColorSpace> m_destOutputProfile;
    std::string m_registryName;
    std::string m_info;
    std::string m_outputConditionIdentifier;
    std::string m_outputCondition;
    bool m_pdfx;
};

} // namespace ZRN
