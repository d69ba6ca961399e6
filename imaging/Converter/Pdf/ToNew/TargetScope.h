#pragma once

#include <memory>

namespace PDF {
class GroupBase;
}

namespace ZRN {
namespace ConverterToPDFNew {

class Context;

// While it lives, a page, form or pattern is the target of writing, with a
// fresh graphics state; both are popped when it ends, also when writing
// fails, so a failed form leaves nothing behind for the next one. A form
// inherits the text state of each place it is drawn: its text state starts
// unknown.
class TargetScope {
public:
    TargetScope(Context& context, const std::shared_ptr<PDF::GroupBase>& target, bool inheritsTextState = false);
    ~TargetScope();
    TargetScope(const TargetScope&) = delete;
    TargetScope& operator=(const TargetScope&) = delete;

private:
    Context& m_context;
};

} // namespace ConverterToPDFNew
} // namespace ZRN
