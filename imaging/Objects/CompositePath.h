#pragma once

#include "imaging/Objects/Geom/Matrix.h"
#include "imaging/Objects/Object.h"

#include <memory>
#include <vector>

namespace ZRN {

class Path;

// Several paths drawn as one object, each placed by its own matrix (the n-th
// matrix belongs to the n-th path).
class CompositePath : public Object {
public:
    static std::shared_ptr<CompositePath> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    void copyContentFrom(const BaseObject* source, bool share) override;

    // The union of the paths' boxes, each mapped by its matrix.
    Rect GetBoundingBox() override;
    Rect CalcBoundingBox() override;

    void AddPath(const std::shared_ptr<Path>& path, const Matrix& matrix);
    const std::vector<std::shared_ptr<Path>>& GetPaths() const { return m_paths; }
    const std::vector<Matrix>& GetMatrices() const { return m_matrices; }

protected:
    // The digest of "CompositePath", each path's identifier and each matrix.
    void CalcGlobalResourceID() override;

private:
    Rect unionOfPaths(bool calculate);

    std::vector<std::shared_ptr<Path>> m_paths;
    std::vector<Matrix> m_matrices;
};

} // namespace ZRN
