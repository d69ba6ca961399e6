/*
 * Folds one colour's mode into a running mode through a chain of tests whose order counts: once
 * the first two have dealt with Color and NoInk, the later ones need to tell apart only neutral
 * and spot modes.
 */
#include "imaging/ColorManagement/ColorMode.h"

namespace ZRN {

ColorMode combineColorModes(ColorMode accumulated, ColorMode next) {
    const ColorMode a = accumulated;
    const ColorMode b = next;
    if (a == ColorMode::Color || b == ColorMode::NoInk)
        return a;
    if (a == ColorMode::NoInk || b == ColorMode::Color)
        return b;
    if (a == ColorMode::Grayscale || b == ColorMode::Grayscale)
        return ColorMode::Grayscale;
    if (a == ColorMode::SpotTints)
        return b == ColorMode::BlackAndWhite ? ColorMode::Grayscale : ColorMode::SpotTints;
    if (a == ColorMode::SpotSolid) {
        if (b == ColorMode::SpotTints)
            return ColorMode::SpotTints;
        if (b == ColorMode::BlackAndWhite)
            return ColorMode::Grayscale;
        return ColorMode::SpotSolid;
    }
    // Just BlackAndWhite is left here, and it stays even when the next mode is SpotTints or
    // SpotSolid.
    return a;
}

} // namespace ZRN
