#pragma once

#include <cstddef>

namespace ZRN {

// How much ink a set of colours needs. Colour analysis and preflight merge the
// answers of many colour tests into one code, which reports write as a number.
enum class ColorMode : int {
    NoInk = 0,          // paper white only (also for nothing at all)
    Color = 1,          // a chromatic colour occurs
    Grayscale = 2,      // neutral colours, at least one at an intermediate level
    BlackAndWhite = 3,  // neutral colours at solid levels only
    SpotTints = 4,      // one colorant, at least one intermediate tint
    SpotSolid = 5,      // one colorant, full tints only
};

// Merges the mode of the next colour into the mode accumulated so far. The
// order matters: a spot tint after black-and-white content still reads as
// black-and-white, while black-and-white after spot tints needs grey levels.
ColorMode combineColorModes(ColorMode accumulated, ColorMode next);

// What one colour adds to the colour mode of a run of colours.
enum class ColorShade { White, Solid, Intermediate, Chromatic };

// The colour mode of `count` colours, given the shade of colour i: paper white
// adds nothing; one chromatic colour decides; otherwise neutral colours give
// grey levels when one of them is intermediate.
template <class ShadeOf>
ColorMode accumulateColorMode(size_t count, ShadeOf shadeOf) {
    bool inked = false;
    bool intermediate = false;
    for (size_t c = 0; c < count; ++c) {
        switch (shadeOf(c)) {
        case ColorShade::White:
            break;
        case ColorShade::Chromatic:
            return ColorMode::Color;
        case ColorShade::Intermediate:
            intermediate = true;
            inked = true;
            break;
        case ColorShade::Solid:
            inked = true;
            break;
        }
    }
    if (!inked)
        return ColorMode::NoInk;
    return intermediate ? ColorMode::Grayscale : ColorMode::BlackAndWhite;
}

} // namespace ZRN
