#pragma once

#include "imaging/Design/BaseDesignObject.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ZRN {

class Annotation;
class Design;
class DesignGroup;
class DesignPageLayout;

// A page of a design. The page owns its layout, its content group and its
// annotations; its design is a plain back link. Pages are copied for a
// design, never on their own. Its boxes are those of its layout.
class DesignPage : public BaseDesignObject {
public:
    // The page takes the design's next page id.
    explicit DesignPage(Design* design);
    static std::shared_ptr<DesignPage> Create(Design* design);

    // Walks the group its layout gives, or the content group when the
    // layout gives none; a page without a layout fails "Null page layout".
    void Apply(BaseObjectsProcessor& processor) override;
    // Always empty: a page copy needs its design, see Clone(design, share).
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    // A copy for the given design, keeping this page's id; the copy is not
    // added to the design.
    std::shared_ptr<DesignPage> Clone(Design* design, bool share) const;
    void copyContentFrom(const BaseObject* source, bool share) override;
    // True when the content group draws nothing.
    bool IsEmpty() const override;

    Design* GetDesign() const { return m_design; }
    const std::shared_ptr<DesignPageLayout>& GetLayout() const { return m_layout; }
    void SetLayout(const std::shared_ptr<DesignPageLayout>& layout) { m_layout = layout; }
    const std::shared_ptr<DesignGroup>& GetGroup() const { return m_group; }
    // A new empty content group (kind 2), then the layout is told.
    void ResetGroup();
    // The layout's group for the page (GetOrCreateLayout), possibly empty;
    // "Null page layout" without a layout.
    std::shared_ptr<DesignGroup> GetLayouttedGroup();
    int GetId() const { return m_id; }
    void SetId(int id) { m_id = id; }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    // The page's number in an order; 0 when none is set. Kind 1 is the
    // output order.
    int GetOrder(int kind) const;
    void SetOrder(int kind, int number) { m_orders[kind] = number; }
    // 0 marks a spot-colour page; 1 by default.
    int GetFlag() const { return m_flag; }
    void SetFlag(int flag) { m_flag = flag; }
    // The format a template page asks to be output in: 2 PDF (the default),
    // 1 EPS, 0 TIFF.
    int GetOutputKind() const { return m_outputKind; }
    void SetOutputKind(int kind) { m_outputKind = kind; }
    // Empty pointers are ignored.
    void AddAnnotation(const std::shared_ptr<Annotation>& annotation);
    const std::vector<std::shared_ptr<Annotation>>& GetAnnotations() const { return m_annotations; }

private:
    Design* m_design;
    std::shared_ptr<DesignPageLayout> m_layout;
    std::shared_ptr<DesignGroup> m_group;
    std::string m_name;
    std::map<int, int> m_orders;
    int m_id;
    int m_flag = 1;
    int m_outputKind = 2;
    std::vector<std::shared_ptr<Annotation>> m_annotations;
};

} // namespace ZRN
