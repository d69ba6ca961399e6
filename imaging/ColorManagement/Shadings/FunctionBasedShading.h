#pragma once

#include "imaging/ColorManagement/Shadings/Shading.h"
#include "imaging/Objects/Geom/Matrix.h"

#include <memory>
#include <vector>

namespace ZRN {

// Shading type 1: colours given by a function of x and y over Domain, mapped
// into the target space by Matrix.
class FunctionBasedShading : public Shading {
public:
    FunctionBasedShading();
    static std::shared_ptr<FunctionBasedShading> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    void copyContentFrom(const BaseObject* source, bool share) override;

    const std::vector<float>& GetDomain() const { return m_domain; }
    void SetDomain(const std::vector<float>& domain);
    Matrix GetMatrix() const { return m_matrix; }
    void SetMatrix(const Matrix& matrix);

protected:
    // The common content, Domain and Matrix: two shadings placed by
    // different matrices are two resources.
    void CalcGlobalResourceID() override;

private:
    std::vector<float> m_domain;
    Matrix m_matrix;
};

} // namespace ZRN
