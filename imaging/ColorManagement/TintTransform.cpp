#include "imaging/ColorManagement/TintTransform.h"

#include "common/Exception.h"
#include "imaging/Objects/Function.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace ZRN {

void TintTransform::Run(Function& function, const float* tints, size_t inputs, float* output, size_t outputs,
                        size_t count) {
    VYT_TRY {
        const size_t functionInputs = size_t(std::max(function.GetInputsCount(), 0));
        const size_t functionOutputs = size_t(std::max(function.GetOutputsCount(), 0));
        if (functionInputs == inputs && functionOutputs == outputs) {
            // Evaluate counts in int: very large blocks go in steps.
            const size_t widest = std::max<size_t>(std::max(inputs, outputs), 1);
            const size_t most = size_t(INT_MAX) / widest;
            for (size_t done = 0; done < count;) {
                const size_t step = std::min(count - done, most);
                function.Evaluate(tints + done * inputs, output + done * outputs, int(step));
                done += step;
            }
            return;
        }
        std::vector<float> in(std::max<size_t>(functionInputs, 1), 0.0f);
        std::vector<float> out(std::max<size_t>(functionOutputs, 1));
        for (size_t i = 0; i < count; ++i) {
            std::fill(in.begin(), in.end(), 0.0f);
            std::copy(tints + i * inputs, tints + i * inputs + std::min(inputs, in.size()), in.begin());
            std::fill(out.begin(), out.end(), 0.0f);
            function.Evaluate(in.data(), out.data(), 1);
            float* target = output + i * outputs;
            for (size_t j = 0; j < outputs; ++j)
                target[j] = j < functionOutputs ? out[j] : 0.0f;
        }
    }
    VYT_CATCH
}

} // namespace ZRN
