#pragma once

#include "imaging/Objects/Geom/Matrix.h"

#include <cstdint>
#include <memory>

namespace ZRN {

class Font;

// The PDF text state of a run of flat text. A plain record: copies share the
// font.
class TextStyle {
public:
    // What BT does: the identity matrix, not continuing a previous run.
    void ResetMatrix();
    // The same font object and every field the same, numbers down to their
    // bits: interchangeable for every reader and writer.
    bool Identical(const TextStyle& other) const;

    std::shared_ptr<Font> font;
    // The text matrix where the run starts.
    Matrix matrix;
    float fontSize = 0;
    float charSpacing = 0;
    float wordSpacing = 0;
    // In percent.
    float horizontalScaling = 100;
    float leading = 0;
    float rise = 0;
    // 0 fill, 1 stroke, 2 both, 3 invisible, 4-6 the same and clip, 7 clip.
    int32_t renderMode = 0;
    // The run starts where the previous span ended: its matrix is not
    // applied on output.
    bool continuesPrevious = false;
};

} // namespace ZRN
