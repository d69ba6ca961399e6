#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ZRN {

class ColorSpace;
class Function;

// Runs the tint transform of a Separation or DeviceN space.
class TintTransform {
public:
    // `count` colours of `inputs` tints each in, count x `outputs` values
    // out. A function that fits (as many inputs and outputs as the space
    // has) runs once over all colours; one from a broken file that does not
    // fit runs a colour at a time, missing inputs and outputs taken as 0, so
    // that it never reads or writes past the caller's buffers.
    static void Run(Function& function, const float* tints, size_t inputs, float* output, size_t outputs,
                    size_t count);

    // The colour tests a tinted space answers through its alternate space.
    enum class Test { Black, White, Neutral };
    // Tests `count` colours of `inputs` tints each (`tints` must hold that
    // many, else false): tints all 0 are white without the transform;
    // otherwise the transform (required) turns them into the alternate's
    // values and the alternate answers. Without an alternate the answer is
    // false, or "Null alternate color space" when `alternateRequired`.
    static bool TestTints(Test test, Function* function, const ColorSpace* alternate, bool alternateRequired,
                          const std::vector<float>& tints, size_t inputs, size_t count);
    // The same over 8- or 16-bit samples (16-bit most significant byte
    // first); other depths and missing samples answer false.
    static bool TestSamples(Test test, Function* function, const ColorSpace* alternate,
                            bool alternateRequired, const uint8_t* samples, size_t inputs, size_t count,
                            int bitsPerComponent);
};

} // namespace ZRN
