#pragma once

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

    // Writes nothing for a colour whose space is gone, and, until patterns
    // are written, for a pattern colour.
    void Convert(const ColorInstance& color, bool fill);

private:
    Context* m_context;
};

} // namespace ConverterToPDFNew
} // namespace ZRN
