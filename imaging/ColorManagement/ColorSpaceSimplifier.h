#pragma once

#include "imaging/ColorManagement/ColorBlock.h"
#include "imaging/ColorManagement/ColorInstance.h"

#include <cstdint>
#include <memory>

namespace ZRN {

class ColorManager;
class ColorSpace;

// Turns colours and sample blocks of the special spaces (Separation,
// DeviceN, Indexed, design-named) into colours and samples of device or
// CIE-based spaces, which the ICC convertor can take: Separation and DeviceN
// through the tint transform into the alternate (taken as it comes out),
// Indexed through its table into the base, design-named through its
// equivalent colour tinted by the colour's tint (both simplified again while
// still special).
//
// Block samples are read through the block's decode array when it holds a
// pair per component, and a block's colours go through the tint transform in
// one run.
class ColorSpaceSimplifier {
public:
    // The manager (the caller's) outlives the simplifier.
    explicit ColorSpaceSimplifier(const ColorManager& manager);

    // Separation, DeviceN, Indexed and design-named.
    static bool IsSpecialColorSpace(const ColorSpace& space);

    // The simplified colour; a colour of another space, and an empty colour,
    // come back as a copy.
    ColorInstance Process(const ColorInstance& color) const;
    // The block's samples simplified into the output block (its space,
    // decode, samples and, for tables and named colours, its depth, which
    // becomes 8). False, with the output untouched, for a block of another
    // space, an Indexed block without base or table entries, or a
    // design-named block whose named colour has no space.
    bool Process(const ColorBlock<uint8_t>& block, ColorBlock<uint8_t>& output) const;

private:
    ColorInstance processSeparatedColor(const ColorInstance& color) const;
    ColorInstance processDeviceNColor(const ColorInstance& color) const;
    ColorInstance processIndexedColor(const ColorInstance& color) const;
    ColorInstance processDesignNamedColor(const ColorInstance& color) const;

    bool processSeparatedColorSpace(const ColorBlock<uint8_t>& block, ColorBlock<uint8_t>& output) const;
    bool processDeviceNColorSpace(const ColorBlock<uint8_t>& block, ColorBlock<uint8_t>& output) const;
    bool processIndexedColorSpace(const ColorBlock<uint8_t>& block, ColorBlock<uint8_t>& output) const;
    bool processDesignNamedColorSpace(const ColorBlock<uint8_t>& block, ColorBlock<uint8_t>& output) const;

    // Bytes of 8-bit samples in `space`: simplified on when the space is
    // still special, else swapped into the output as they are.
    bool finishBytes(const std::shared_ptr<ColorSpace>& space, std::vector<uint8_t>& bytes,
                     ColorBlock<uint8_t>& output) const;

    // The manager of the processor that made the simplifier; simplifying
    // needs nothing from it so far.
    [[maybe_unused]] const ColorManager& m_manager;
};

} // namespace ZRN
