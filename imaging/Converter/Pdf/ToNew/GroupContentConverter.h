#pragma once

namespace ZRN {

class DesignGroup;

namespace ConverterToPDFNew {

class Context;

// Writes a group's children into the current content. The group itself is
// not entered: its transform, style, layer and tag belong to whoever draws it.
class GroupContentConverter {
public:
    explicit GroupContentConverter(Context* context) : m_context(context) {}

    void Convert(DesignGroup& group);

private:
    Context* m_context;
};

} // namespace ConverterToPDFNew
} // namespace ZRN
