#pragma once

#include "imaging/Converter/Pdf/From/CommandProcessor.h"

#include <memory>
#include <string>
#include <vector>

namespace PDF {
class Object;
} // namespace PDF

namespace ZRN {

class ColorInstance;
class ColorSpace;
class Pattern;

namespace ConverterFromPDF {

// The colour operators CS cs SC sc SCN scn G g RG rg K k: the stroking and
// non-stroking colour spaces of the graphics state and the stroke and fill
// colours of its path style.
class ColorCommandProcessor : public CommandProcessor {
public:
    using CommandProcessor::CommandProcessor;

    // Components are all the numeric operands, their count checked by the
    // colour ("Bad color components"). CS and cs take one operand ("Invalid
    // CS command"); SCN and scn need at least one ("Invalid SCN command")
    // and take a pattern as their last operand. Nothing is rolled back.
    CommandResult ProcessCommand(const PDF::Operation& operation) override;

    // The space a colour-space operand (a name or an array) stands for;
    // empty for other values. With `abbreviations` (inline images) G, RGB
    // and CMYK name the device spaces.
    std::shared_ptr<ColorSpace> GetColorSpace(const std::shared_ptr<PDF::Object>& value, bool abbreviations);
    // The design pattern a pattern operand stands for, converted where it is
    // first used; empty for a pattern used inside its own conversion, whose
    // colour then stays as it was. An unlisted object that is no pattern
    // throws "Unknown PDF Pattern".
    std::shared_ptr<Pattern> GetPattern(const std::shared_ptr<PDF::Object>& pattern);

private:
    enum Device { Gray, RGB, CMYK, DeviceCount };

    // The manager's device space, looked up once per content stream.
    std::shared_ptr<ColorSpace> deviceSpace(Device device);
    // Sets the space and its initial colour, as a following sc or scn would
    // find it: a cs without a colour paints in that colour.
    void setColorSpace(const PDF::Operation& operation, bool stroke);
    void setColor(const PDF::Operation& operation, bool stroke);
    void setPatternColor(const PDF::Operation& operation, bool stroke);
    void setDeviceColor(const PDF::Operation& operation, Device device, bool stroke);
    void apply(ColorInstance&& color, const std::shared_ptr<ColorSpace>& space, bool stroke, bool setSpace);

    std::shared_ptr<ColorSpace> m_deviceSpaces[DeviceCount];
    bool m_deviceSpacesRead[DeviceCount] = {false, false, false};
};

} // namespace ConverterFromPDF
} // namespace ZRN
