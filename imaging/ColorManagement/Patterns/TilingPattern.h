#pragma once

#include "imaging/ColorManagement/Patterns/Pattern.h"
#include "imaging/Objects/Geom/Rect.h"

#include <memory>

namespace ZRN {

class DesignGroup;

// A pattern that repeats a cell of design content in a grid. The content
// group belongs to the pattern and is cloned with it.
//
// Until a creator sets them, the cell values are those of a coloured pattern
// with constant spacing and no step.
class TilingPattern : public Pattern {
public:
    TilingPattern();
    static std::shared_ptr<TilingPattern> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    // The content group is cloned deep, whatever the flag: colour
    // processors change a copy's tile in place.
    void copyContentFrom(const BaseObject* source, bool share) override;
    // A copy holding this very content group. Its identifier, taken while
    // it does, is the one every such copy under the same matrix has: an
    // importer finds by it the copy it kept earlier before it pays for a
    // tile of the copy's own.
    std::shared_ptr<TilingPattern> CloneSharingContent() const;

    // 1 coloured, 2 uncoloured.
    int GetPaintType() const { return m_paintType; }
    void SetPaintType(int paintType);
    // 1, 2 or 3, as in PDF.
    int GetTilingType() const { return m_tilingType; }
    void SetTilingType(int tilingType);
    float GetXStep() const { return m_xStep; }
    void SetXStep(float step);
    float GetYStep() const { return m_yStep; }
    void SetYStep(float step);
    Rect GetBBox() const { return m_bbox; }
    void SetBBox(const Rect& bbox);
    const std::shared_ptr<DesignGroup>& GetContent() const { return m_content; }
    // Set before the identifier is first asked for; the identifier stays.
    void SetContent(const std::shared_ptr<DesignGroup>& content);

protected:
    // "Pattern", the cell values, the content group's own identifier (which
    // every group and every copy of one has for itself), the matrix and the
    // box. Two tiling patterns share an identifier only when they share the
    // very content group.
    void CalcGlobalResourceID() override;

private:
    void copyCell(const TilingPattern& other);

    int m_paintType = 1;
    int m_tilingType = 1;
    float m_xStep = 0;
    float m_yStep = 0;
    Rect m_bbox;
    std::shared_ptr<DesignGroup> m_content;
};

} // namespace ZRN
