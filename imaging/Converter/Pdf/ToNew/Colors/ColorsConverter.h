#pragma once

#include "imaging/Converter/Pdf/ToNew/Utils.h"

namespace ZRN {

class ColorInstance;

namespace ConverterToPDFNew {

class Context;

// Writes one colour into the current content as the selection of its space
// and its values: cs/scn for filling, CS/SCN for stroking, never the device
// shorthands.
class ColorsConverter {
public:
    explicit ColorsConverter(Context* context) : m_context(context) {}

    // Writes nothing for a colour whose space is gone, within an uncoloured
    // pattern's cell, and for a shading
    // pattern without a shading to paint. A pattern must have been written
    // into the document before ("Can't get PDF pattern %s").
    void Convert(const ColorInstance& color, bool fill);

private:
    // The pattern's resource name, after the tint of an uncoloured one;
    // false when there is nothing to paint.
    bool patternOperands(const ColorInstance& color, Utils::Operands& operands);

    Context* m_context;
};

} // namespace ConverterToPDFNew
} // namespace ZRN
