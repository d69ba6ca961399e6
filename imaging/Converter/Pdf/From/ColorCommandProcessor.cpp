/*
 * Carries out the colour operators of a content stream by building a colour in some colour space
 * and storing it in the graphics state. The upper-case operators act on the stroke side and the
 * lower-case ones on the fill side, which the setters receive as a flag. SC and SCN build on the
 * space that an earlier operator left in the state, so the order of operators matters. Apart from
 * a space that starts without a colour, the setters end in apply, the one place that writes
 * colours.
 */
#include "imaging/Converter/Pdf/From/ColorCommandProcessor.h"

#include "common/Exception.h"
#include "imaging/ColorManagement/ColorInstance.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaces/ICCBasedColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/LabColorSpace.h"
#include "imaging/ColorManagement/Patterns/Pattern.h"
#include "imaging/Converter/Pdf/From/ColorSpaceConverter.h"
#include "imaging/Converter/Pdf/From/Context.h"
#include "imaging/Converter/Pdf/From/PatternsConverter.h"
#include "imaging/Converter/Pdf/From/Utils.h"
#include "imaging/Design/Design.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/Document.h"
#include "pdf/Document/DocumentObject.h"
#include "pdf/Document/Operation.h"
#include "pdf/Document/Pattern.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ZRN {
namespace ConverterFromPDF {

CommandResult ColorCommandProcessor::ProcessCommand(const PDF::Operation& operation) {
    VYT_TRY {
        const std::string name = operation.GetName();
        if (name == "CS" || name == "cs")
            setColorSpace(operation, name == "CS");
        else if (name == "SC" || name == "sc")
            setColor(operation, name == "SC");
        else if (name == "SCN" || name == "scn")
            setPatternColor(operation, name == "SCN");
        else if (name == "G" || name == "g")
            setDeviceColor(operation, Gray, name == "G");
        else if (name == "RG" || name == "rg")
            setDeviceColor(operation, RGB, name == "RG");
        else if (name == "K" || name == "k")
            setDeviceColor(operation, CMYK, name == "K");
        else
            throw CommonUtils::Exception("Invalid color command");
        return CommandResult();
    }
    VYT_CATCH
}

std::shared_ptr<ColorSpace> ColorCommandProcessor::GetColorSpace(const std::shared_ptr<PDF::Object>& value,
                                                                 bool abbreviations) {
    VYT_TRY {
        return ColorSpaceConverter(m_context).GetColorSpace(value, abbreviations);
    }
    VYT_CATCH
}

std::shared_ptr<Pattern> ColorCommandProcessor::GetPattern(const std::shared_ptr<PDF::Object>& pattern) {
    VYT_TRY {
        return PatternsConverter(m_context).GetPattern(pattern);
    }
    VYT_CATCH
}

// The separate flag lets a failed lookup be remembered too: a null result is stored and returned
// from then on without asking the manager again. The device value indexes the names and both
// member arrays, so their order must match the enum.
std::shared_ptr<ColorSpace> ColorCommandProcessor::deviceSpace(Device device) {
    if (!m_deviceSpacesRead[device]) {
        static const char* const names[DeviceCount] = {"DeviceGray", "DeviceRGB", "DeviceCMYK"};
        std::shared_ptr<Design> design = m_context->GetDesign();
        std::shared_ptr<ColorManager> colors = design ? design->GetColorManager() : nullptr;
        m_deviceSpaces[device] = colors ? colors->GetColorSpace(names[device], false) : nullptr;
        m_deviceSpacesRead[device] = true;
    }
    return m_deviceSpaces[device];
}

namespace {

// The colour a space starts with when selected: full tint for colorants,
// index 0, otherwise 0 in every component moved into the space's ranges
// (Lab's L has none). Pattern and shading spaces start with no colour of
// their own: none is returned.
ColorInstance initialColorOf(const std::shared_ptr<ColorSpace>& space) {
    const int count = space->GetComponentsNumber();
    // A space that reports zero or a negative component count gets an empty vector, since a
    // negative int turned into size_t would ask for a huge one.
    std::vector<float> components(count > 0 ? size_t(count) : 0, 0.0f);
    std::vector<float> ranges;
    switch (space->GetType()) {
    case ColorSpace::Type::Pattern:
    case ColorSpace::Type::Shading:
    case ColorSpace::Type::DesignNamed:
        return ColorInstance();
    case ColorSpace::Type::Separation:
    case ColorSpace::Type::DeviceN:
        std::fill(components.begin(), components.end(), 1.0f);
        break;
    case ColorSpace::Type::Lab:
        // Lab's own range covers a and b, so the fixed 0 to 100 for L goes in front to keep two
        // entries per component.
        ranges = {0, 100};
        ranges.insert(ranges.end(), static_cast<const LabColorSpace&>(*space).GetRange().begin(),
                      static_cast<const LabColorSpace&>(*space).GetRange().end());
        break;
    case ColorSpace::Type::ICCBased:
        ranges = static_cast<const ICCBasedColorSpace&>(*space).GetRange();
        break;
    default:
        break;
    }
    // Ranges are lower and upper bound pairs, and components without a full pair stay as they are,
    // so the full tints above are untouched. For a Lab range of [10 100 -50 50] the list is 0 100
    // 10 100 -50 50, and the start colour 0 0 0 becomes 0 10 0.
    for (size_t i = 0; i < components.size() && 2 * i + 1 < ranges.size(); ++i)
        components[i] = std::min(std::max(components[i], ranges[2 * i]), ranges[2 * i + 1]);
    ColorInstance color(space);
    color.SetComponents(components);
    return color;
}

} // namespace

void ColorCommandProcessor::setColorSpace(const PDF::Operation& operation, bool stroke) {
    const auto& operands = operation.GetOperands();
    if (operands.size() != 1)
        throw CommonUtils::Exception(stroke ? "Invalid CS command" : "Invalid cs command");
    // Abbreviated names belong to inline images, so in a CS or cs operand a name such as G is
    // looked up as a resource.
    std::shared_ptr<ColorSpace> space = GetColorSpace(operands[0], false);
    if (!space)
        VYT_THROW(stroke ? "Null CS color space" : "Null cs color space");
    ColorInstance initial = initialColorOf(space);
    if (!initial.IsEmpty()) {
        apply(std::move(initial), space, stroke, true);
        return;
    }
    // A space without a start colour changes just the space. The path style keeps its earlier
    // colour until SCN or scn supplies a pattern.
    GraphicsState& state = m_context->GetGraphicsState();
    if (stroke)
        state.SetStrokeColorSpace(space);
    else
        state.SetFillColorSpace(space);
}

// Reads the space from the state and writes the same one back through apply. The operator carries
// no space of its own, so without one in the state there is nothing to interpret the numbers by.
void ColorCommandProcessor::setColor(const PDF::Operation& operation, bool stroke) {
    GraphicsState& state = m_context->GetGraphicsState();
    std::shared_ptr<ColorSpace> space = stroke ? state.GetStrokeColorSpace() : state.GetFillColorSpace();
    if (!space)
        VYT_THROW(stroke ? "Null SC color space" : "Null sc color space");
    std::vector<float> components;
    Utils::ConvertToFloatArray(operation.GetOperands(), components);
    ColorInstance color(space);
    color.SetComponents(components);
    apply(std::move(color), space, stroke, true);
}

void ColorCommandProcessor::setPatternColor(const PDF::Operation& operation, bool stroke) {
    const auto& operands = operation.GetOperands();
    if (operands.empty())
        VYT_THROW(stroke ? "Invalid SCN command" : "Invalid scn command");
    GraphicsState& state = m_context->GetGraphicsState();
    std::shared_ptr<ColorSpace> space = stroke ? state.GetStrokeColorSpace() : state.GetFillColorSpace();
    // The content parser put the pattern resource in place of its name.
    size_t count = operands.size();
    std::shared_ptr<PDF::Object> last = PDF::DocumentObject::Resolve(operands.back());
    ColorInstance color(space);
    // Pattern streams pass this test as well, because a stream is also a dictionary in these
    // types. A number as last operand fails it and is counted as a component.
    if (PDF::ObjectCast<PDF::Dictionary>(last)) {
        std::shared_ptr<Pattern> pattern = GetPattern(last);
        // A pattern used inside its own conversion: the colour stays.
        if (!pattern)
            return;
        color = ColorInstance(space, pattern);
        // The pattern is not a component. With operands 0.2 0.4 0.6 and a pattern, count drops
        // from 4 to 3 and the three numbers become the tint; with the pattern alone it drops to 0
        // and no components are set.
        --count;
    }
    if (count > 0) {
        std::vector<float> components(count);
        for (size_t i = 0; i < count; ++i)
            components[i] = Utils::ConvertToFloat(operands[i]);
        color.SetComponents(components);
    }
    // The space came from the state unchanged, so it is not written again.
    apply(std::move(color), space, stroke, false);
}

// G, RG and K and their lower-case forms choose space and colour in one step. The space is stored
// along with the colour, so a later SC or sc is read in this device space.
void ColorCommandProcessor::setDeviceColor(const PDF::Operation& operation, Device device, bool stroke) {
    std::shared_ptr<ColorSpace> space = deviceSpace(device);
    if (!space) {
        static const char* const missing[DeviceCount] = {"Null /DeviceGray", "Null /DeviceRGB", "Null /DeviceCMYK"};
        VYT_THROW("%s", missing[device]);
    }
    std::vector<float> components;
    Utils::ConvertToFloatArray(operation.GetOperands(), components);
    ColorInstance color(space);
    color.SetComponents(components);
    apply(std::move(color), space, stroke, true);
}

// Moves the colour into the stroke or fill slot, so the caller's colour is used up afterwards. The
// space is written after the colour and just when the caller asks for it.
void ColorCommandProcessor::apply(ColorInstance&& color, const std::shared_ptr<ColorSpace>& space, bool stroke,
                                  bool setSpace) {
    GraphicsState& state = m_context->GetGraphicsState();
    PathStyle& style = state.GetPathStyle();
    if (stroke) {
        style.strokeColor = std::move(color);
        if (setSpace)
            state.SetStrokeColorSpace(space);
    } else {
        style.fillColor = std::move(color);
        if (setSpace)
            state.SetFillColorSpace(space);
    }
}

} // namespace ConverterFromPDF
} // namespace ZRN
