#pragma once

#include "imaging/Design/BaseDesignObject.h"

#include <memory>

namespace ZRN {

class Design;
class DesignGroup;

// A page of a design. The page owns its content group; its design is a plain
// back link. Pages are copied for a design, never on their own.
class DesignPage : public BaseDesignObject {
public:
    // The page takes the design's next page id.
    explicit DesignPage(Design* design);
    static std::shared_ptr<DesignPage> Create(Design* design);

    void Apply(BaseObjectsProcessor& processor) override;
    // Always empty: a page copy needs its design, see Clone(design, share).
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    // A copy for the given design, keeping this page's id; the copy is not
    // added to the design.
    std::shared_ptr<DesignPage> Clone(Design* design, bool share) const;
    void copyContentFrom(const BaseObject* source, bool share) override;

    Design* GetDesign() const { return m_design; }
    const std::shared_ptr<DesignGroup>& GetGroup() const { return m_group; }
    int GetId() const { return m_id; }
    void SetId(int id) { m_id = id; }

private:
    Design* m_design;
    std::shared_ptr<DesignGroup> m_group;
    int m_id;
};

} // namespace ZRN
