#pragma once

#include <cstddef>

namespace ZRN {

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
};

} // namespace ZRN
