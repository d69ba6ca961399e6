#pragma once

#include "imaging/Converter/Pdf/From/CommandProcessor.h"

#include <memory>
#include <string>

namespace PDF {
class Dictionary;
class Object;
} // namespace PDF

namespace ZRN {

class Function;
class PathStyle;

namespace ConverterFromPDF {

// The general graphics-state operators: q opens a nested group, Q closes
// it, cm changes the current transformation, the others (w J j M d ri i gs)
// set the path style of the graphics state, gs from an ExtGState
// dictionary.
class GSCommandProcessor : public CommandProcessor {
public:
    using CommandProcessor::CommandProcessor;

    // Operand counts are checked exactly, each operator with a message of
    // its own ("Bad cm operands", ...); q and Q ignore any operands. A gs
    // operand that is no dictionary (a resource name the resources lack) is
    // logged and skipped. An operator of another category throws "Invalid
    // graphics state operation". Nothing is rolled back on failure.
    CommandResult ProcessCommand(const PDF::Operation& operation) override;

    // Applies the dictionary's entries in byte order of their keys. True
    // when a line setting (LW LC LJ ML D) was among them; an open text then
    // takes the new path style.
    bool ProcessExtendedGS(const std::shared_ptr<PDF::Dictionary>& dictionary);

private:
    void concatMatrix(const PDF::Operation& operation);
    void setDash(const PDF::Operation& operation);
    void setExtendedGS(const PDF::Operation& operation);
    // Reads an SMask entry into the path style.
    void setSoftMask(const std::shared_ptr<PDF::Object>& value, PathStyle& style);
    void setFont(const std::shared_ptr<PDF::Object>& value);
    static std::string blendModeOf(const std::shared_ptr<PDF::Object>& value);
    std::shared_ptr<Function> transferOf(const std::shared_ptr<PDF::Object>& value);
    // Line settings changed inside BT ... ET reach the text from here on.
    void passLineSettingsToText();
};

} // namespace ConverterFromPDF
} // namespace ZRN
