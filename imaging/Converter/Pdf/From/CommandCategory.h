#pragma once

#include <string>

namespace ZRN {
namespace ConverterFromPDF {

// The kinds of content-stream operators, each served by one command
// processor. Text operators that only set text state are told apart from
// those that build or show text: hidden content still runs them.
enum class CommandCategory {
    None,
    GraphicsState,
    Path,
    Text,
    TextState,
    PathPaint,
    ClipPath,
    Color,
    XObject,
    Shading,
    MarkedContent,
};

const int CommandCategoryCount = static_cast<int>(CommandCategory::MarkedContent) + 1;

// The category of an operator name, exactly as written (case counts);
// None for operators import does not interpret (d0, d1, BX, EX, ...).
CommandCategory CategoryOfOperator(const std::string& name);

} // namespace ConverterFromPDF
} // namespace ZRN
