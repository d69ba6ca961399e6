#pragma once

#include "imaging/Objects/Geom/Matrix.h"
#include "imaging/Objects/Object.h"

namespace ZRN {

// A PDF pattern, kept in the colour manager and painted through pattern
// colours. Importers fill a pattern completely before they register it: the
// identifier is taken then and kept.
class Pattern : public Object {
public:
    explicit Pattern(int patternType);

    void Apply(BaseObjectsProcessor& processor) override;
    // Copies both matrices.
    void copyContentFrom(const BaseObject* source, bool share) override;

    // 1 tiling, 2 shading.
    int GetPatternType() const { return m_patternType; }

    // The pattern matrix as the input gave it. It is part of the identifier:
    // one gradient placed by two matrices is two patterns.
    Matrix matrix;
    // Applied after `matrix`; export writes their product. Template import
    // sets it on registered patterns when it places them, so it stays out
    // of the identifier.
    Matrix baseMatrix;

private:
    int m_patternType;
};

} // namespace ZRN
