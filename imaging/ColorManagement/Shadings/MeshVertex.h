#pragma once

#include <memory>
#include <vector>

namespace ZRN {

class ColorSpace;

// Where things lie in the packed data of a mesh shading: sizes and colour
// offsets in bits, for one vertex of a triangle mesh or one patch of a patch
// mesh. A patch whose flag is 0 starts a new patch; flags 1 to 3 continue
// from an edge of the previous one and carry fewer points and colours.
struct MeshVertex {
    std::shared_ptr<ColorSpace> colorSpace;
    int bitsPerComponent = 0;
    // Patch meshes only.
    int bitsPerFlag = 0;
    // Triangle meshes: one vertex, flag included for the free form.
    int vertexBits = 0;
    int firstPatchBits = 0;
    int nextPatchBits = 0;
    int vertexColorOffset = 0;
    int firstPatchColorOffset = 0;
    int nextPatchColorOffset = 0;
    // Values stored per colour: the space's components, or one parametric
    // value when the shading has a function.
    int colorValues = 0;
    // The ranges of the colour values: Decode without the x and y ranges.
    std::vector<float> colorDecode;
};

} // namespace ZRN
