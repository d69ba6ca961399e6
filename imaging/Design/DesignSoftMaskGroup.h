#pragma once

#include "imaging/Design/DesignGroup.h"

#include <memory>
#include <string>
#include <vector>

namespace ZRN {

class Function;

// A form group (kind 3) used as a soft mask. Path styles refer to it and the
// design keeps it by identifier; a walk never descends into it on its own.
class DesignSoftMaskGroup : public DesignGroup {
public:
    // Takes the next identifier.
    DesignSoftMaskGroup();
    static std::shared_ptr<DesignSoftMaskGroup> Create();

    // Process only: the mask's children are not walked from here.
    void Apply(BaseObjectsProcessor& processor) override;
    // The copy has an identifier of its own.
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    // That of DesignGroup, then the backdrop and the transfer function.
    void copyContentFrom(const BaseObject* source, bool share) override;

    // "SM" and a number from a process-wide count of soft-mask and
    // transparency groups, copies included: unique within a run.
    std::string GetId() const { return m_id; }

    // PDF "BC" of a luminosity mask on this group: the backdrop the group is
    // composited on, in the group's colour space; empty for none (black).
    const std::vector<float>& GetBackdrop() const { return m_backdrop; }
    void SetBackdrop(const std::vector<float>& backdrop) { m_backdrop = backdrop; }

    // PDF "TR" of the mask on this group: the function that maps the
    // group's values to mask values; null for the identity.
    const std::shared_ptr<Function>& GetTransfer() const { return m_transfer; }
    void SetTransfer(const std::shared_ptr<Function>& transfer) { m_transfer = transfer; }

private:
    std::string m_id;
    std::vector<float> m_backdrop;
    std::shared_ptr<Function> m_transfer;
};

} // namespace ZRN
