#pragma once

#include "imaging/Converter/Pdf/From/CommandProcessor.h"
#include "imaging/Objects/TextSpan.h"

#include <unicode/unistr.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace PDF {
class Object;
} // namespace PDF

namespace ZRN {

class Font;

namespace ConverterFromPDF {

// The text operators. A text object (BT ... ET) becomes the context's current
// text; state and painting changes open or update its spans, and each shown
// string is decoded through its font and appended with the codes it was
// shown with. The text-state operators also work outside a text object:
// they change the graphics state's text state only.
//
// The text matrix doubles as the line matrix: showing text never moves it,
// and a span that continues the previous one starts where that one ended.
class TextCommandProcessor : public CommandProcessor {
public:
    using CommandProcessor::CommandProcessor;

    // Begun only for BT. Operand counts are checked exactly ("Invalid Tc
    // parameters" and so on); an operator of another category throws "Invalid
    // text command".
    CommandResult ProcessCommand(const PDF::Operation& operation) override;

    // The design font made of the font dictionary the operand stands for.
    // Throws "Font not a dictionary" (a name the resources do not define
    // stays a name) and "Can't find font by reference".
    std::shared_ptr<Font> getFontByResource(const std::shared_ptr<PDF::Object>& operand) const;
    // The text a literal or hexadecimal string shows with the current font;
    // codes receives its bytes. Any other value and the empty string give
    // empty text and no codes. Throws "Null font for string parameter" when
    // there are bytes but no font. The result stays valid until the next
    // call.
    const icu::UnicodeString& getString(const std::shared_ptr<PDF::Object>& operand, std::vector<uint8_t>& codes);

private:
    void beginText();
    void endText();
    // A state change goes to the current text, if any: continuing keeps the
    // span where the previous one ended; a new line also drops a pending TJ
    // adjustment.
    void updateStyleContinuing();
    void updateStyleNewLine();
    void moveBy(float tx, float ty);
    void nextLine();
    void show(const std::shared_ptr<PDF::Object>& operand);
    void appendString(const std::shared_ptr<PDF::Object>& operand);
    void showArray(const std::shared_ptr<PDF::Object>& operand);

    // A TJ adjustment in thousandths of the size, with the TJ sign.
    float m_pendingAdjustment = 0;
    icu::UnicodeString m_result;
    std::vector<uint8_t> m_codes;
    // A shown array gathered before it goes to the span at once; kept for
    // their room.
    icu::UnicodeString m_arrayText;
    std::vector<uint8_t> m_arrayCodes;
    std::vector<TextPiece> m_arrayPieces;
};

} // namespace ConverterFromPDF
} // namespace ZRN
