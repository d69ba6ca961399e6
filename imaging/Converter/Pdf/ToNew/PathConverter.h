#pragma once

namespace ZRN {

class Path;

namespace ConverterToPDFNew {

class Context;

// Writes one path into the current content, in the transform already in
// force: its style, its construction operators, the clip when the style
// clips, and one painting operator chosen from the style's colours and rules.
class PathConverter {
public:
    explicit PathConverter(Context* context) : m_context(context) {}

    void Convert(const Path& path);

private:
    Context* m_context;
};

} // namespace ConverterToPDFNew
} // namespace ZRN
