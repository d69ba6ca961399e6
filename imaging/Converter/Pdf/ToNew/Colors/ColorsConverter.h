#pragma once

namespace ZRN {

class ColorInstance;

namespace ConverterToPDFNew {

class Context;

// Selects a colour for filling or stroking in the current content, always
// through its colour space ("cs"/"scn", "CS"/"SCN"). Nothing is written yet.
class ColorsConverter {
public:
    explicit ColorsConverter(Context* context) : m_context(context) {}

    void Convert(const ColorInstance& color, bool fill);

private:
    Context* m_context;
};

} // namespace ConverterToPDFNew
} // namespace ZRN
