/*
 * Builds, copies and identifies shadings whose colour is a function of position. Both setters
 * reset the resource identifier, as does the base copy, and CalcGlobalResourceID derives it from
 * the common content followed by the domain and the matrix.
 */
#include "imaging/ColorManagement/Shadings/FunctionBasedShading.h"

#include "common/Exception.h"
#include "common/MD5.h"
#include "imaging/Objects/ResourceHash.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

FunctionBasedShading::FunctionBasedShading() : Shading(1) {}

std::shared_ptr<FunctionBasedShading> FunctionBasedShading::Create() {
    VYT_TRY {
        return std::make_shared<FunctionBasedShading>();
    }
    VYT_CATCH
}

void FunctionBasedShading::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> FunctionBasedShading::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<FunctionBasedShading> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

// The base part is copied whatever kind of shading the source is; domain and matrix change only
// when it is function-based too.
void FunctionBasedShading::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        Shading::copyContentFrom(source, share);
        const auto* other = dynamic_cast<const FunctionBasedShading*>(source);
        if (!other)
            return;
        m_domain = other->m_domain;
        m_matrix = other->m_matrix;
    }
    VYT_CATCH
}

void FunctionBasedShading::SetDomain(const std::vector<float>& domain) {
    m_domain = domain;
    ResetGlobalResourceID();
}

void FunctionBasedShading::SetMatrix(const Matrix& matrix) {
    m_matrix = matrix;
    ResetGlobalResourceID();
}

// UpdateHash is not overridden for this kind, so domain and matrix enter the identifier only here;
// a new member that affects the result has to be added to this chain.
void FunctionBasedShading::CalcGlobalResourceID() {
    VYT_TRY {
        CommonUtils::MD5 md5;
        UpdateHash(&md5);
        ResourceHash(md5).Floats(m_domain).Transform(m_matrix);
        m_globalResourceID = md5.getHash();
    }
    VYT_CATCH
}

} // namespace ZRN
