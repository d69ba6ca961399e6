#include "FuzzSupport.h"

#include "imaging/Objects/Functions/PostScriptInterpreter.h"

#include <string>

// The calculator: the first byte gives the input and output counts, the rest
// is the program, run on two sets of inputs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VytFuzz::EnsureLog();
    VytFuzz::Input input(data, size);
    const uint8_t counts = input.Byte();
    const int inputCount = counts & 15;
    const int outputCount = counts >> 4;
    try {
        ZRN::PostScriptInterpreter interpreter(
            std::string(reinterpret_cast<const char*>(input.Data()), input.Size()));
        interpreter.Parse();
        float inputs[16] = {0.5f, 1.0f, 0.0f, 0.25f, 2.0f, -1.0f, 0.75f, 3.0f,
                            0.1f, 0.9f, 1e30f, -1e30f, 0.0f, 7.0f, 0.3f, 1.0f};
        float outputs[16];
        interpreter.Execute(inputs, inputCount, outputs, outputCount);
        for (float& value : inputs)
            value = -value;
        interpreter.Execute(inputs, inputCount, outputs, outputCount);
    } catch (const std::exception&) {
    }
    return 0;
}
