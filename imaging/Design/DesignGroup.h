#pragma once

#include "imaging/Design/BaseDesignObject.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ZRN {

// A group of design-tree items drawn in list order.
// Kinds: 0 ordinary, 1 layer group of a template, 2 page content, 3 form content.
class DesignGroup : public BaseDesignObject {
public:
    explicit DesignGroup(int kind);
    static std::shared_ptr<DesignGroup> Create(int kind);

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    // The kind stays that of this group.
    void copyContentFrom(const BaseObject* source, bool share) override;

    int GetKind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }
    // The caller passes a non-empty child.
    void AddObject(const std::shared_ptr<BaseDesignObject>& child);
    std::vector<std::shared_ptr<BaseDesignObject>>& GetChildren() { return m_children; }
    const std::vector<std::shared_ptr<BaseDesignObject>>& GetChildren() const { return m_children; }

protected:
    // "GR" and the group's serial number. Tiling patterns are keyed by it.
    void CalcGlobalResourceID() override;
    void applyChildren(BaseObjectsProcessor& processor);

private:
    int m_kind;
    // Taken from a process-wide counter at construction, so every group and
    // every copy of one has its own number for the whole run. An address
    // would do only while the group lives: a later group could reuse it.
    uint64_t m_serialNumber;
    std::vector<std::shared_ptr<BaseDesignObject>> m_children;
};

} // namespace ZRN
