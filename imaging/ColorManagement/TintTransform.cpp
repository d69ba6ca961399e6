/*
 * Converts tints to alternate colour space values through a function, and tests whether colours
 * are black, white or neutral by asking the alternate space about the result. TestSamples turns
 * packed samples into floats for TestTints, which calls Run and passes the values on. Both tests
 * settle all-zero tints as white before any function is needed.
 */
#include "imaging/ColorManagement/TintTransform.h"

#include "common/Exception.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/ColorManagement/SampleReader.h"
#include "imaging/Objects/Function.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace ZRN {

// Matching counts let the function work on the caller's arrays directly. Otherwise each colour
// goes through scratch buffers: surplus tints are dropped, absent ones read as 0, and outputs the
// function does not have become 0.
void TintTransform::Run(Function& function, const float* tints, size_t inputs, float* output, size_t outputs,
                        size_t count) {
    VYT_TRY {
        const size_t functionInputs = size_t(std::max(function.GetInputsCount(), 0));
        const size_t functionOutputs = size_t(std::max(function.GetOutputsCount(), 0));
        if (functionInputs == inputs && functionOutputs == outputs) {
            // Evaluate counts in int: very large blocks go in steps.
            const size_t widest = std::max<size_t>(std::max(inputs, outputs), 1);
            // Keeps the number of floats per call within int as well as the count: four inputs and
            // three outputs allow 536870911 colours a step. The floor of 1 on `widest` avoids
            // dividing by zero.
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
            // Clearing for each colour keeps the previous one's results out of any output the
            // function leaves unwritten.
            std::fill(out.begin(), out.end(), 0.0f);
            function.Evaluate(in.data(), out.data(), 1);
            float* target = output + i * outputs;
            for (size_t j = 0; j < outputs; ++j)
                target[j] = j < functionOutputs ? out[j] : 0.0f;
        }
    }
    VYT_CATCH
}

// A tint count that does not match gives false. The white shortcut comes before the null checks,
// so all-zero tints, or none at all, pass without a function. A missing alternate space is an
// error only when the caller requires one.
bool TintTransform::TestTints(Test test, Function* function, const ColorSpace* alternate, bool alternateRequired,
                              const std::vector<float>& tints, size_t inputs, size_t count) {
    VYT_TRY {
        if (tints.size() != count * inputs)
            return false;
        if (test == Test::White && std::all_of(tints.begin(), tints.end(), [](float t) { return t == 0.0f; }))
            return true;
        if (!function)
            VYT_THROW("Null tint transform function");
        if (!alternate) {
            if (alternateRequired)
                VYT_THROW("Null alternate color space");
            return false;
        }
        const size_t outputs = size_t(alternate->GetComponentsNumber());
        std::vector<float> alternateValues(count * outputs, 0.0f);
        Run(*function, tints.data(), inputs, alternateValues.data(), outputs, count);
        switch (test) {
        case Test::Black: return alternate->IsBlack(alternateValues, count);
        case Test::White: return alternate->IsWhite(alternateValues, count);
        case Test::Neutral: return alternate->IsNeutral(alternateValues, count);
        }
        return false;
    }
    VYT_CATCH
}

// Null samples, a zero count and depths other than 8 and 16 give false. The white shortcut can
// look at raw bytes because a 16-bit value is 0 exactly when both its bytes are, and it saves
// building the float array.
bool TintTransform::TestSamples(Test test, Function* function, const ColorSpace* alternate,
                                bool alternateRequired, const uint8_t* samples, size_t inputs, size_t count,
                                int bitsPerComponent) {
    VYT_TRY {
        if (!samples || count < 1 || (bitsPerComponent != 8 && bitsPerComponent != 16))
            return false;
        const size_t values = count * inputs;
        const size_t bytes = values * size_t(bitsPerComponent / 8);
        if (test == Test::White && std::all_of(samples, samples + bytes, [](uint8_t b) { return b == 0; }))
            return true;
        std::vector<float> tints(values);
        if (bitsPerComponent == 8) {
            // Full scale maps to 1.0 at either depth: 255 / 255 here, 65535 / 65535 below.
            for (size_t i = 0; i < values; ++i)
                tints[i] = samples[i] / 255.0f;
        } else {
            for (size_t i = 0; i < values; ++i)
                tints[i] = SampleReader::ReadWord(samples + 2 * i) / 65535.0f;
        }
        return TestTints(test, function, alternate, alternateRequired, tints, inputs, count);
    }
    VYT_CATCH
}

} // namespace ZRN
