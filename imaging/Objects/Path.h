#pragma once

#include "imaging/Objects/CopyOnChange.h"
#include "imaging/Objects/Object.h"
#include "imaging/Objects/PathSegment.h"
#include "imaging/Objects/PathStyle.h"

#include <memory>
#include <string>
#include <vector>

namespace ZRN {

class Matrix;

// A vector path: segments in drawing order with the style they are painted
// in. Segments are kept in a normal form of moves, lines, cubics ("y" curves
// included) and closes: AddSegment expands rectangles and turns "v" curves
// and quadratics into cubics.
class Path : public Object {
public:
    Path() = default;
    static std::shared_ptr<Path> Create();
    // A copy sharing the segments and the style until either path changes
    // them.
    static std::shared_ptr<Path> Create(const Path& source);

    void Apply(BaseObjectsProcessor& processor) override;
    // The share flag does not matter: a copy shares the segments and the
    // style until either side changes them.
    std::shared_ptr<BaseObject> Clone(bool share) const override;

    // Segments and style change in place, so the identifier is computed
    // anew at every request rather than kept.
    const std::string& GetGlobalResourceID() override;
    // The points of the segments, control points included; a box of
    // positive size grows for a stroke: by the line width, or for miter
    // joins by miter limit x line width.
    Rect CalcBoundingBox() override;

    // Appends in normal form. "v" curves and quadratics need a current
    // point: "Bad segment type to add" when there is none.
    void AddSegment(const PathSegment& segment);
    void SetSegments(const std::vector<PathSegment>& segments);
    // For changing them: segments shared with a copy are copied first.
    // Readers take the const form, which shares.
    std::vector<PathSegment>& GetSegments() { return ownSegments(); }
    const std::vector<PathSegment>& GetSegments() const { return segments(); }
    // The same for the style: the non-const form copies a shared style
    // first, so a path only read must be read through a const reference.
    PathStyle& GetPathStyle() { return m_style.Change(); }
    const PathStyle& GetPathStyle() const { return m_style.Get(); }
    // The style as a holder another path or span can share.
    const CopyOnChange<PathStyle>& GetSharedPathStyle() const { return m_style; }
    void SetSharedPathStyle(const CopyOnChange<PathStyle>& style) { m_style = style; }
    // Gives back the room that appending segments left over, once the path
    // is complete.
    void TrimSegments();

    // Maps every point of every segment. The third point of a "y" curve
    // duplicates the second and is left as it is.
    void Transform(const Matrix& matrix);
    // Rewrites the segments as plain outlines, as clipping paths need them:
    // each subpath from its MoveTo through its lines and cubics ("y" curves
    // written out), closed once when it was closed; subpaths without lines or
    // curves are dropped. A closed rectangle keeps its outline and its
    // starting corner.
    void RebuildOutline();

protected:
    // The digest of "Path", every segment and every style field.
    void CalcGlobalResourceID() override;

private:
    // The end point of the last segment, when it has one.
    bool currentPoint(float& x, float& y) const;
    const std::vector<PathSegment>& segments() const { return m_segments.Get(); }
    // The segments, copied first when a copy of the path still shares them.
    std::vector<PathSegment>& ownSegments() { return m_segments.Change(); }

    // A path placed many times (a form drawn again, a separation's copy of a
    // page) shares one list and one style with its source until either
    // changes them; paths imported one after another in one style share it.
    CopyOnChange<std::vector<PathSegment>> m_segments;
    CopyOnChange<PathStyle> m_style;
};

} // namespace ZRN
