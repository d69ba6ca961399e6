#pragma once

#include "imaging/Design/BaseDesignObject.h"
#include "imaging/Objects/CopyOnChange.h"
#include "imaging/Objects/PathStyle.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ZRN {

// A group of design-tree items drawn in list order, with its own matrix and a
// path style for the group as a whole (blend mode, alphas, soft mask).
// Kinds: 0 ordinary, 1 layer group of a template, 2 page content, 3 form content.
class DesignGroup : public BaseDesignObject {
public:
    explicit DesignGroup(int kind);
    static std::shared_ptr<DesignGroup> Create(int kind);

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    // The kind stays that of this group; children are cloned.
    void copyContentFrom(const BaseObject* source, bool share) override;

    // The stored box, as set.
    Rect GetBoundingBox() override;
    // Page and form groups with a stored box report that box. Otherwise the
    // stored box (when set) grows by each child's box mapped through the
    // child's matrix, in this group's coordinates.
    Rect CalcBoundingBox() override;
    // True when no child draws anything.
    bool IsEmpty() const override;

    int GetKind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }
    // The caller passes a non-empty child.
    void AddObject(const std::shared_ptr<BaseDesignObject>& child);
    // Before the child at the position: a negative one inserts at the front,
    // one at or past the end appends.
    void InsertObject(const std::shared_ptr<BaseDesignObject>& child, int position);
    std::vector<std::shared_ptr<BaseDesignObject>>& GetChildren() { return m_children; }
    const std::vector<std::shared_ptr<BaseDesignObject>>& GetChildren() const { return m_children; }
    // The children themselves are shared with the given list.
    void SetChildren(const std::vector<std::shared_ptr<BaseDesignObject>>& children);
    // Groups drawn in one style (a q or a form placed thousands of times)
    // share one style object: reading never copies it, and this getter
    // copies it first while another group or object still shares it.
    PathStyle& GetPathStyle() { return m_style.Change(); }
    const PathStyle& GetPathStyle() const { return m_style.Get(); }
    // To hand one style object to another group, path or span.
    const CopyOnChange<PathStyle>& GetSharedPathStyle() const { return m_style; }
    void SetSharedPathStyle(const CopyOnChange<PathStyle>& style) { m_style = style; }
    void SetBBox(const Rect& box) { m_bbox = box; }
    const std::u16string& GetName() const { return m_name.Get(); }
    void SetName(const std::u16string& name);
    // Not -1: the resolver makes it the current record index while inside
    // the group.
    int GetResolveIndex() const { return m_resolveIndex; }
    // The record index the resolver was at when it left the group.
    int GetResolveResult() const { return m_resolveResult; }
    void SetResolveResult(int index) { m_resolveResult = index; }

protected:
    // "GR" and the group's serial number. Tiling patterns are keyed by it.
    void CalcGlobalResourceID() override;
    void applyChildren(BaseObjectsProcessor& processor);

private:
    int m_kind;
    int m_resolveIndex = -1;
    int m_resolveResult = -1;
    // Taken from a process-wide counter at construction, so every group and
    // every copy of one has its own number for the whole run. An address
    // would do only while the group lives: a later group could reuse it.
    uint64_t m_serialNumber;
    Rect m_bbox;
    CopyOnChange<PathStyle> m_style;
    // Few groups are named (layer groups), and copies share the name.
    CopyOnChange<std::u16string> m_name;
    std::vector<std::shared_ptr<BaseDesignObject>> m_children;
};

} // namespace ZRN
