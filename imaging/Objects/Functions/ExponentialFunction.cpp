/*
 * Evaluates an interpolation between two lists of output values, C0 and C1, weighted by a power of
 * the single input. Evaluate reads the fields directly on each call and keeps no derived table, so
 * the setters only store the value and reset the resource ID. CalcGlobalResourceID hashes the
 * fields that determine the result, and Clone goes through copyContentFrom, which lets the base
 * copy its part first. A field added here has to be added to the copy and the hash as well.
 */
#include "imaging/Objects/Functions/ExponentialFunction.h"

#include "common/Exception.h"
#include "common/MD5.h"
#include "imaging/Objects/ResourceHash.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

#include <algorithm>
#include <cmath>

namespace ZRN {

ExponentialFunction::ExponentialFunction() : Function(2) {}

std::shared_ptr<ExponentialFunction> ExponentialFunction::Create() {
    VYT_TRY {
        return std::make_shared<ExponentialFunction>();
    }
    VYT_CATCH
}

void ExponentialFunction::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> ExponentialFunction::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<ExponentialFunction> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

void ExponentialFunction::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        Function::copyContentFrom(source, share);
        const ExponentialFunction* other = dynamic_cast<const ExponentialFunction*>(source);
        if (!other)
            return;
        m_n = other->m_n;
        m_c0 = other->m_c0;
        m_c1 = other->m_c1;
    }
    VYT_CATCH
}

int ExponentialFunction::GetOutputsCount() const {
    return static_cast<int>(m_c0.size());
}

void ExponentialFunction::Evaluate(const float* inputs, float* outputs, int count) {
    VYT_TRY {
        if (m_domain.size() < 2 || m_c0.size() != m_c1.size())
            VYT_THROW("Invalid exponential function");
        const size_t outputCount = m_c0.size();
        // A Range shorter than the outputs limits only the outputs it covers.
        const size_t clamped = std::min(outputCount, m_range.size() / 2);
        for (int i = 0; i < count; ++i) {
            // The input is limited before the power is taken: with a Domain of 0 to 1, an input of
            // 1.5 counts as 1.
            float x = inputs[i];
            if (x < m_domain[0])
                x = m_domain[0];
            else if (x > m_domain[1])
                x = m_domain[1];
            // With N = 2, C0 = 0 and C1 = 1, an input of 0.5 gives a power of 0.25 and an output
            // of 0.25. For a positive N, input 0 selects C0 and input 1 selects C1.
            const float power = static_cast<float>(std::pow(double(x), double(m_n)));
            for (size_t j = 0; j < outputCount; ++j) {
                float y = power * (m_c1[j] - m_c0[j]) + m_c0[j];
                // Output j uses Range entries 2j and 2j + 1, so j must stay below the number of
                // whole pairs.
                if (j < clamped) {
                    if (y < m_range[2 * j])
                        y = m_range[2 * j];
                    else if (y > m_range[2 * j + 1])
                        y = m_range[2 * j + 1];
                }
                *outputs++ = y;
            }
        }
    }
    VYT_CATCH
}

void ExponentialFunction::SetN(float n) {
    VYT_TRY {
        m_n = n;
        ResetGlobalResourceID();
    }
    VYT_CATCH
}

void ExponentialFunction::SetC0(const std::vector<float>& c0) {
    VYT_TRY {
        m_c0 = c0;
        ResetGlobalResourceID();
    }
    VYT_CATCH
}

void ExponentialFunction::SetC1(const std::vector<float>& c1) {
    VYT_TRY {
        m_c1 = c1;
        ResetGlobalResourceID();
    }
    VYT_CATCH
}

void ExponentialFunction::CalcGlobalResourceID() {
    VYT_TRY {
        CommonUtils::MD5 md5;
        ResourceHash(md5).Text("ExponentialFunction").Floats(m_domain).Floats(m_range).Float(m_n).Floats(m_c0).Floats(m_c1);
        m_globalResourceID = md5.getHash();
    }
    VYT_CATCH
}

} // namespace ZRN
