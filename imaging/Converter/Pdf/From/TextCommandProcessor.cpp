/*
 * Carries out the PDF text operators: state operators edit the text style in the graphics state,
 * and showing operators append decoded strings to the current text object. After a style change
 * the text object is told whether the next span continues the line or starts at a new position. BT
 * creates the current text and ET releases it; state operators also work outside that pair,
 * changing just the graphics state. A pending adjustment carries trailing TJ numbers over to the
 * next shown string, and buffers kept as members are reused between calls.
 */
#include "imaging/Converter/Pdf/From/TextCommandProcessor.h"

#include "common/Exception.h"
#include "imaging/Converter/Pdf/From/Context.h"
#include "imaging/Converter/Pdf/From/Utils.h"
#include "imaging/FontManagement/Font.h"
#include "imaging/Objects/Text.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/CharString.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/HexString.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Real.h"
#include "pdf/Document/DocumentObject.h"
#include "pdf/Document/Operation.h"

#include <string>

namespace ZRN {
namespace ConverterFromPDF {

namespace {

// PDF writes numbers in two forms, and TJ arrays mix them freely, as in -120 and 33.5.
bool isNumber(const std::shared_ptr<PDF::Object>& object) {
    return PDF::ObjectCast<PDF::Real>(object) || PDF::ObjectCast<PDF::Integer>(object);
}

} // namespace

// Operand counts are checked before the state is touched. The style is a reference into the
// graphics state, so what one operator sets is still there for the next.
CommandResult TextCommandProcessor::ProcessCommand(const PDF::Operation& operation) {
    VYT_TRY {
        const std::string name = operation.GetName();
        const std::vector<std::shared_ptr<PDF::Object>>& operands = operation.GetOperands();
        TextStyle& style = m_context->GetGraphicsState().GetTextStyle();
        // A text-state operator with one number: its setting, then the span
        // continues.
        auto setNumber = [&](float TextStyle::*member, const char* message) {
            if (operands.size() != 1)
                VYT_THROW("%s", message);
            // The conversion runs before the assignment, so an operand that is no number leaves
            // the old setting in place.
            style.*member = Utils::ConvertToFloat(operands[0]);
            updateStyleContinuing();
        };
        auto twoNumbers = [&](const char* message, float& x, float& y) {
            if (operands.size() != 2)
                VYT_THROW("%s", message);
            x = Utils::ConvertToFloat(operands[0]);
            y = Utils::ConvertToFloat(operands[1]);
        };

        CommandResult result;
        if (name == "BT") {
            beginText();
            result.begun = true;
        } else if (name == "ET") {
            endText();
        } else if (name == "Tc") {
            setNumber(&TextStyle::charSpacing, "Invalid Tc parameters");
        } else if (name == "Tw") {
            setNumber(&TextStyle::wordSpacing, "Invalid Tw parameters");
        } else if (name == "Tz") {
            // The operand is a percentage and is stored as given: 50 Tz stores 50, not 0.5.
            setNumber(&TextStyle::horizontalScaling, "Invalid Tz parameters");
        } else if (name == "TL") {
            setNumber(&TextStyle::leading, "Invalid TL parameters");
        } else if (name == "Ts") {
            setNumber(&TextStyle::rise, "Invalid Ts parameters");
        } else if (name == "Tr") {
            if (operands.size() != 1)
                VYT_THROW("Invalid Tr parameters");
            // The mode is an integer, so it cannot go through setNumber, which writes float
            // members.
            style.renderMode = Utils::ConvertToInt(operands[0]);
            updateStyleContinuing();
        } else if (name == "Tf") {
            if (operands.size() != 2)
                VYT_THROW("Invalid Tf parameters");
            std::shared_ptr<Font> font = getFontByResource(operands[0]);
            if (!font)
                VYT_THROW("Can't get font by resource");
            // The size is read before the font is stored. If it is malformed, both font and size
            // keep their former values instead of a new font being paired with an old size.
            const float size = Utils::ConvertToFloat(operands[1]);
            style.font = font;
            style.fontSize = size;
            updateStyleContinuing();
        } else if (name == "Td" || name == "TD") {
            float tx = 0, ty = 0;
            twoNumbers(name == "Td" ? "Invalid Td parameters" : "Invalid TD parameters", tx, ty);
            // TD also sets the leading, with the sign turned: 0 -14 TD stores 14, and a later T*
            // moves down by 14 again.
            if (name == "TD")
                style.leading = -ty;
            moveBy(tx, ty);
            updateStyleNewLine();
        } else if (name == "Tm") {
            if (operands.size() != 6)
                VYT_THROW("Invalid Tm parameters");
            std::vector<float> values;
            Utils::ConvertToFloatArray(operands, values);
            // Tm replaces the matrix, whereas Td moves relative to it.
            style.matrix = Matrix(values);
            updateStyleNewLine();
        } else if (name == "T*") {
            nextLine();
        } else if (name == "Tj") {
            if (operands.size() != 1)
                VYT_THROW("Invalid Tj parameters");
            show(operands[0]);
        } else if (name == "TJ") {
            if (operands.size() != 1)
                VYT_THROW("Invalid TJ parameters");
            showArray(operands[0]);
        } else if (name == "'") {
            if (operands.size() != 1)
                VYT_THROW("Invalid ' parameters");
            // The move must come before the string is shown, or the text would land on the old
            // line.
            nextLine();
            show(operands[0]);
        } else if (name == "\"") {
            if (operands.size() != 3)
                VYT_THROW("Invalid \" parameters");
            // Word spacing is the first operand and character spacing the second. Both are
            // converted before either is stored, so a bad second number changes nothing.
            const float wordSpacing = Utils::ConvertToFloat(operands[0]);
            const float charSpacing = Utils::ConvertToFloat(operands[1]);
            style.wordSpacing = wordSpacing;
            style.charSpacing = charSpacing;
            updateStyleContinuing();
            nextLine();
            show(operands[2]);
        } else {
            VYT_THROW("Invalid text command");
        }
        return result;
    }
    VYT_CATCH
}

// Does not return null: an operand that is no dictionary and a font that cannot be found both
// throw.
std::shared_ptr<Font> TextCommandProcessor::getFontByResource(const std::shared_ptr<PDF::Object>& operand) const {
    VYT_TRY {
        auto dictionary = PDF::ObjectCast<PDF::Dictionary>(PDF::DocumentObject::Resolve(operand));
        if (!dictionary)
            VYT_THROW("Font not a dictionary");
        std::shared_ptr<Font> font = m_context->FindOrImportFont(dictionary);
        if (!font)
            VYT_THROW("Can't find font by reference");
        return font;
    }
    VYT_CATCH
}

// The result refers to m_result, which the next call overwrites, so a caller must use or copy it
// before decoding again. The raw codes go to the second argument. An operand that is neither a
// literal nor a hex string counts as empty. Empty strings return before the font is looked at, so
// they do not fail when no font is set, while a string with bytes does.
const icu::UnicodeString& TextCommandProcessor::getString(const std::shared_ptr<PDF::Object>& operand,
                                                          std::vector<uint8_t>& codes) {
    VYT_TRY {
        m_result.remove();
        codes.clear();
        const std::string* bytes = nullptr;
        if (auto literal = PDF::ObjectCast<PDF::CharString>(operand))
            bytes = &literal->GetBytes();
        else if (auto hex = PDF::ObjectCast<PDF::HexString>(operand))
            bytes = &hex->GetBytes();
        if (!bytes || bytes->empty())
            return m_result;
        codes.assign(bytes->begin(), bytes->end());
        const std::shared_ptr<Font>& font = m_context->GetGraphicsState().GetTextStyle().font;
        if (!font)
            VYT_THROW("Null font for string parameter");
        m_result = font->Decode(codes);
        return m_result;
    }
    VYT_CATCH
}

// A BT inside an open text object is an error.
void TextCommandProcessor::beginText() {
    if (m_context->GetCurrentText())
        VYT_THROW("Current text already exists");
    std::shared_ptr<Text> text = Text::Create();
    TextStyle& style = m_context->GetGraphicsState().GetTextStyle();
    // The matrix must be reset before the style is handed to the text, or the first span would
    // start where the previous text object's last line was.
    style.ResetMatrix();
    // The state set before BT (a font chosen outside the text object) is the
    // first span's, even when the object changes nothing before it shows.
    text->SetTextStyle(style, false);
    m_context->SetCurrentText(text);
    // A number that ended the last TJ of an earlier text object must not shift this one's first
    // string.
    m_pendingAdjustment = 0;
}

void TextCommandProcessor::endText() {
    if (!m_context->GetCurrentText())
        VYT_THROW("There is no current text");
    // The text style is left alone, so font, spacing and leading carry over to the next BT.
    m_context->SetCurrentText(nullptr);
}

// Without a current text nothing needs telling, as beginText hands over the state later. The
// pending adjustment is kept, so a spacing or font change between two strings does not lose the
// shift.
void TextCommandProcessor::updateStyleContinuing() {
    if (std::shared_ptr<Text> text = m_context->GetCurrentText())
        text->SetTextStyle(m_context->GetGraphicsState().GetTextStyle(), true);
}

// Used after the matrix has changed. The new position is absolute, so an adjustment still pending
// from the old one is dropped.
void TextCommandProcessor::updateStyleNewLine() {
    TextStyle& style = m_context->GetGraphicsState().GetTextStyle();
    style.continuesPrevious = false;
    if (std::shared_ptr<Text> text = m_context->GetCurrentText())
        text->SetTextStyle(style, false);
    m_pendingAdjustment = 0;
}

// Td in PDF puts the translation before the current matrix, so the offsets count in the line's own
// units: with a scale of 2, moving by -12 shifts the origin by -24. The matrix marks the start of
// the line, as show and showArray do not write to it, and the next move starts from there.
void TextCommandProcessor::moveBy(float tx, float ty) {
    m_context->GetGraphicsState().GetTextStyle().matrix.PreMultiply(Matrix(1, 0, 0, 1, tx, ty));
}

// What ' and " do before they show: T*. A number ending the TJ before
// moved the line's end, not the next line's start, so it goes.
void TextCommandProcessor::nextLine() {
    // Leading is a positive distance downwards, so 14 becomes a move of -14.
    moveBy(0, -m_context->GetGraphicsState().GetTextStyle().leading);
    updateStyleNewLine();
}

// The path style is taken when the string is shown, since colours may change between strings
// without any text operator. It must be set before the string is appended.
void TextCommandProcessor::show(const std::shared_ptr<PDF::Object>& operand) {
    if (std::shared_ptr<Text> text = m_context->GetCurrentText())
        text->SetPathStyle(m_context->GetSharedStyles().Share(m_context->GetGraphicsState().GetPathStyle()));
    appendString(operand);
}

// Decoding happens even without a current text, so a missing font is still reported. The
// adjustment is handed over once and then cleared, whether or not there was a text to receive it.
void TextCommandProcessor::appendString(const std::shared_ptr<PDF::Object>& operand) {
    const icu::UnicodeString& shown = getString(operand, m_codes);
    if (std::shared_ptr<Text> text = m_context->GetCurrentText())
        text->AppendText(&shown, m_codes, m_pendingAdjustment);
    m_pendingAdjustment = 0;
}

// The pieces record where each string lies in the two gathered buffers and what shift precedes it.
void TextCommandProcessor::showArray(const std::shared_ptr<PDF::Object>& operand) {
    auto array = PDF::ObjectCast<PDF::Array>(operand);
    if (!array)
        VYT_THROW("TJ parameter not an array");
    std::shared_ptr<Text> text = m_context->GetCurrentText();
    if (text)
        text->SetPathStyle(m_context->GetSharedStyles().Share(m_context->GetGraphicsState().GetPathStyle()));
    // The strings are gathered and appended at once, as appending each in
    // turn would leave the span; what came before a failing string is kept.
    m_arrayText.remove();
    m_arrayCodes.clear();
    m_arrayPieces.clear();
    try {
        const int size = array->GetSize();
        for (int i = 0; i < size; ++i) {
            std::shared_ptr<PDF::Object> element = array->Get(i, true);
            // Numbers in a row move the text by their sum; a number at the
            // end waits for the next shown string.
            if (isNumber(element)) {
                // TJ numbers are thousandths of a text unit: -200 followed by -50 adds up to
                // -0.25. The file's sign is kept.
                m_pendingAdjustment += Utils::ConvertToFloat(element) / 1000;
                continue;
            }
            const icu::UnicodeString& shown = getString(element, m_codes);
            if (text) {
                // The offsets are the buffer lengths before this string is added, so the piece
                // must be recorded first. Text and codes are counted apart because one character
                // may take several bytes. For [(AB) -120 (C)] with one-byte codes, the second
                // piece has text offset 2 and length 1, code offset 2 and length 1, and an
                // adjustment of -0.12.
                m_arrayPieces.push_back(TextPiece{m_arrayText.length(), shown.length(),
                                                  static_cast<uint32_t>(m_arrayCodes.size()),
                                                  static_cast<uint32_t>(m_codes.size()), m_pendingAdjustment});
                m_arrayText.append(shown);
                m_arrayCodes.insert(m_arrayCodes.end(), m_codes.begin(), m_codes.end());
            }
            // Cleared after a string, even an empty one, so a shift is not applied twice.
            m_pendingAdjustment = 0;
        }
    } catch (...) {
        // Hands over the strings decoded before the failure, then lets the same exception go on to
        // the caller.
        if (text)
            text->AppendPieces(m_arrayText, m_arrayCodes, m_arrayPieces);
        throw;
    }
    // An array without strings still reaches this call, with empty buffers; its numbers stay in
    // the pending adjustment.
    if (text)
        text->AppendPieces(m_arrayText, m_arrayCodes, m_arrayPieces);
}

} // namespace ConverterFromPDF
} // namespace ZRN
