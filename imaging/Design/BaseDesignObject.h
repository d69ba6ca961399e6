#pragma once

#include "imaging/Objects/ContentMark.h"
#include "imaging/Objects/CopyOnChange.h"
#include "imaging/Objects/Geom/Matrix.h"
#include "imaging/Objects/Object.h"

#include <string>

namespace ZRN {

// Base of every item that can stand in the design tree: design objects,
// groups, pages and image placeholders. It keeps the Apply of Object, so
// Process for BaseDesignObject is reached through the more specific types.
class BaseDesignObject : public Object {
public:
    // True when the item draws nothing.
    virtual bool IsEmpty() const = 0;

    // Matrix, flags, tag, content marks and layer id. Script page operations work on page
    // copies, so a copy must stay on its layer and keep its marked-content
    // tag: otherwise switched-off layers would show in the copy and removal
    // by tag would find nothing.
    void copyContentFrom(const BaseObject* source, bool share) override;

    // Maps the item's own coordinates into those of the group holding it.
    Matrix& GetMatrix() { return m_matrix; }
    const Matrix& GetMatrix() const { return m_matrix; }
    void SetMatrix(const Matrix& matrix) { m_matrix = matrix; }
    // Shown only in preview output (layer groups of display-only layers).
    bool IsDisplayOnly() const { return m_displayOnly; }
    void SetDisplayOnly(bool displayOnly) { m_displayOnly = displayOnly; }
    // Design-aware walks do not enter hidden items.
    bool IsHidden() const { return m_hidden; }
    void SetHidden(bool hidden) { m_hidden = hidden; }
    // The marked-content tag.
    std::string GetTag() const { return m_tag.Get(); }
    void SetTag(const std::string& tag);
    // A layer id of the design, -1 for none.
    int GetLayerId() const { return m_layerId; }
    void SetLayerId(int layerId) { m_layerId = layerId; }
    // The kept marked-content sequences the item lies in, outermost first;
    // items of one sequence share the list.
    const ContentMarks& GetContentMarks() const { return m_contentMarks.Get(); }
    const CopyOnChange<ContentMarks>& GetSharedContentMarks() const { return m_contentMarks; }
    void SetContentMarks(const CopyOnChange<ContentMarks>& marks) { m_contentMarks = marks; }

private:
    Matrix m_matrix;
    bool m_displayOnly = false;
    bool m_hidden = false;
    int m_layerId = -1;
    // Few items are tagged, and copies share the tag: an untagged item
    // holds no string.
    CopyOnChange<std::string> m_tag;
    // Empty for the many items outside any kept sequence.
    CopyOnChange<ContentMarks> m_contentMarks;
};

} // namespace ZRN
