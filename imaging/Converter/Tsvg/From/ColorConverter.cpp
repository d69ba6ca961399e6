/*
 * Reads one TSVG colour element and builds a colour value over a space or pattern obtained from
 * the design's colour manager. Convert chooses a helper by the element's kind number; the helpers
 * throw or return an empty colour, and Convert turns what they throw into a log entry and an empty
 * colour. The context supplies what they share: the design, the library resources, whether the
 * content belongs to a placed design or a pattern, and the map from a placed template's colour
 * indices to those of the placing one.
 */
#include "imaging/Converter/Tsvg/From/ColorConverter.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "common/Xml/XML.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/DesignNamedColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/DeviceNColorSpace.h"
#include "imaging/ColorManagement/Patterns/Pattern.h"
#include "imaging/ColorManagement/Patterns/ShadingPattern.h"
#include "imaging/Converter/Tsvg/From/ColorManagerConverter.h"
#include "imaging/Converter/Tsvg/From/Context.h"
#include "imaging/Converter/Tsvg/From/Utils.h"
#include "imaging/Design/Design.h"
#include "imaging/Objects/Geom/Matrix.h"

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>

XERCES_CPP_NAMESPACE_USE

namespace ZRN {
namespace ConverterFromTSVG {

namespace {

// A missing design and a design without a manager fail alike, so callers can use the result
// without a null check.
std::shared_ptr<ColorManager> managerOf(Context& context) {
    const std::shared_ptr<Design>& design = context.GetDesign();
    std::shared_ptr<ColorManager> manager = design ? design->GetColorManager() : nullptr;
    if (!manager)
        VYT_THROW("Null color manager");
    return manager;
}

// The element stores how much colour is taken away, the colour value how much is left: 0.3 becomes
// 0.7. One number is passed, so the space must have a single component. A null space gives an
// empty colour instead of an exception.
ColorInstance tinted(const std::shared_ptr<ColorSpace>& space, const DOMElement* element) {
    if (!space)
        return ColorInstance();
    const float tint = 1.0f - Utils::Float(element, TsvgName::ColTint);
    return ColorInstance(space, &tint);
}

// Pattern space is placed like the root page: TSVG (x, y), y down, lands at
// (x / s, h - y / s) for the root's height h and EPS scale s.
Matrix placementOf(const DOMElement* element) {
    const DOMElement* root = element->getOwnerDocument() ? element->getOwnerDocument()->getDocumentElement() : nullptr;
    const float height = Utils::Length(root, TsvgName::Height);
    // The scale must not be zero, since the matrix built from it is inverted.
    const float scale = Utils::Has(root, TsvgName::EpsScaled) ? Utils::Float(root, TsvgName::EpsScaled) : 1.0f;
    // Built as the opposite mapping, from page to TSVG, and then inverted. With h = 800 and s = 2,
    // page point (50, 700) is flipped to (50, 100) and scaled to (100, 200), so the inverse takes
    // (100, 200) to (50, 700). The flip must come before the scale, or the height would be divided
    // by s as well.
    Matrix placement(1, 0, 0, -1, 0, height);
    placement.Multiply(Matrix(scale, 0, 0, scale, 0, 0));
    placement.Invert();
    return placement;
}

} // namespace

// An unknown kind also gives an empty colour, but by a plain return that bypasses the logging
// handler.
ColorInstance ColorConverter::Convert(const DOMElement* element, const std::string& profileId) {
    try {
        switch (Utils::Int(element, TsvgName::ColKind)) {
        case 1:
            return convertProcess(element, profileId);
        case 2:
            return convertByIndex(element);
        case 3:
            return convertByName(element);
        case 4:
            return convertShading(element);
        case 5:
            return convertPattern(element);
        case 6:
            return ConvertDeviceN(element);
        default:
            return ColorInstance();
        }
    } catch (...) {
        Utils::LogCaught();
        return ColorInstance();
    }
}

ColorInstance ColorConverter::convertProcess(const DOMElement* element, const std::string& profileId) {
    VYT_TRY {
        enum { Cmyk, Rgb, Grey } model = Cmyk;
        if (Utils::Has(element, TsvgName::ColSpace)) {
            // Without the attribute the colour counts as CMYK. An unlisted code ends in an empty
            // colour rather than falling back to that default.
            switch (Utils::Int(element, TsvgName::ColSpace)) {
            case 1:
            case -1:
                model = Cmyk;
                break;
            case 2:
                model = Rgb;
                break;
            case 3:
            case 4:
                model = Grey;
                break;
            default:
                return ColorInstance();
            }
        }
        std::vector<float> components;
        const char* deviceName = nullptr;
        switch (model) {
        // The model fixes which attributes are read and how many values result: four, three or
        // one.
        case Cmyk:
            components = {Utils::Float(element, TsvgName::ColC), Utils::Float(element, TsvgName::ColM),
                          Utils::Float(element, TsvgName::ColY), Utils::Float(element, TsvgName::ColK)};
            deviceName = "DeviceCMYK";
            break;
        case Rgb:
            components = {Utils::Float(element, TsvgName::ColR), Utils::Float(element, TsvgName::ColG),
                          Utils::Float(element, TsvgName::ColB)};
            deviceName = "DeviceRGB";
            break;
        case Grey:
            components = {Utils::Float(element, TsvgName::ColGray)};
            deviceName = "DeviceGray";
            break;
        }
        std::shared_ptr<ColorManager> manager = managerOf(*m_context);
        std::string spaceName = deviceName;
        if (!profileId.empty()) {
            // A library profile by its id; any other name as the manager knows it.
            spaceName = m_context->GetResources().GetProfileResource(profileId);
            // The profile replaces only the space, not the values read above, so its space must
            // take as many components as the model has.
            if (spaceName.empty())
                spaceName = profileId;
        }
        std::shared_ptr<ColorSpace> space = manager->GetColorSpace(spaceName, true);
        if (!space)
            return ColorInstance();
        ColorInstance color(space);
        color.SetComponents(components);
        return color;
    }
    VYT_CATCH
}

// The index is first translated through the colour index map, if there is one. A placed design
// then looks only among the manager's design named colours; otherwise the library is asked first
// and the named colours second.
ColorInstance ColorConverter::convertByIndex(const DOMElement* element) {
    VYT_TRY {
        int index = Utils::Int(element, TsvgName::ColIndex);
        const std::map<int, int>& map = m_context->GetColorIndexMap();
        if (!map.empty()) {
            auto found = map.find(index);
            // With a map of 3 to 7, index 3 becomes 7 and index 4 becomes -1, so an unmapped index
            // is not mistaken for a number of the placing design.
            index = found == map.end() ? -1 : found->second;
        }
        std::shared_ptr<ColorManager> manager = managerOf(*m_context);
        if (m_context->IsPlacedDesign() && map.empty()) {
            // Without a map nothing ties the template's indices to the placing design, so each
            // such colour becomes full black, and its tint is not read.
            const float black[] = {0, 0, 0, 1};
            return ColorInstance(manager->GetColorSpace("DeviceCMYK", true), black);
        }
        std::shared_ptr<ColorSpace> space;
        if (m_context->IsPlacedDesign()) {
            // If the mapped colour doesn't exist, the null space passes to tinted and ends as an
            // empty colour, without the exception of the other branch.
            space = manager->GetDesignNamedColorSpace(index, false);
        } else {
            bool known = true;
            TsvgResources::ColorResource record;
            // The lookup reports an unknown index by throwing. Here that is an ordinary outcome
            // that leads on to the named colours, so it must not reach Convert.
            try {
                record = m_context->GetResources().GetColorResourceByIndex(index);
            } catch (const std::exception&) {
                known = false;
            }
            if (known)
                space = manager->GetSeparationColorSpace(record.name, false);
            else
                space = manager->GetDesignNamedColorSpace(index, false);
            // No library colour and no named colour has the index: another
            // colour would put the content on the wrong plate.
            if (!known && !space)
                VYT_THROW("Can't find resource color by index %i", index);
        }
        return tinted(space, element);
    }
    VYT_CATCH
}

// The name goes to the manager as it stands; the colour index map is not applied.
ColorInstance ColorConverter::convertByName(const DOMElement* element) {
    VYT_TRY {
        std::shared_ptr<ColorManager> manager = managerOf(*m_context);
        return tinted(manager->GetSeparationColorSpace(Utils::Text(element, TsvgName::ColName), false), element);
    }
    VYT_CATCH
}

// Outside a pattern the placement is written into the pattern object itself. It depends only on
// the root element, so using the same pattern again in one document sets the same matrix. Inside a
// pattern the matrix stays as it was.
ColorInstance ColorConverter::convertShading(const DOMElement* element) {
    VYT_TRY {
        std::shared_ptr<ColorManager> manager = managerOf(*m_context);
        const std::string resourceId =
            m_context->GetResources().GetShadingResource(Utils::Text(element, TsvgName::ColShadingId));
        std::shared_ptr<ShadingPattern> pattern = manager->GetShadingPattern(resourceId);
        if (!pattern)
            VYT_THROW("Can't find pattern");
        if (!m_context->IsInPattern())
            pattern->baseMatrix = placementOf(element);
        return ColorInstance(manager->GetColorSpace("Pattern", true), std::static_pointer_cast<Pattern>(pattern));
    }
    VYT_CATCH
}

// Unlike convertShading, this sets the placement only on patterns of type 1; another type keeps
// its own matrix.
ColorInstance ColorConverter::convertPattern(const DOMElement* element) {
    VYT_TRY {
        std::shared_ptr<ColorManager> manager = managerOf(*m_context);
        std::shared_ptr<Pattern> pattern = manager->GetPattern(
            m_context->GetResources().GetPatternResource("PAT_" + Utils::Text(element, TsvgName::ColPatternId)));
        if (!pattern)
            VYT_THROW("Can't find pattern");
        if (!m_context->IsInPattern() && pattern->GetPatternType() == 1)
            pattern->baseMatrix = placementOf(element);
        return ColorInstance(manager->GetColorSpace("Pattern", true), pattern);
    }
    VYT_CATCH
}

// Order and number of the colorants are kept, because the component values are matched to them by
// position. That is why a failed lookup throws instead of skipping the name. For example, "A,B"
// with indices 2 and 3 and a map of 2 to 5 and 3 to 6 gives the names of named colours 5 and 6, in
// that order.
std::string ColorConverter::placingColorants(const std::string& colorants) {
    VYT_TRY {
        std::shared_ptr<ColorManager> manager = managerOf(*m_context);
        const std::map<int, int>& map = m_context->GetColorIndexMap();
        std::vector<std::string> names;
        Utils::Split(colorants.c_str(), ',', names);
        std::string result;
        for (const std::string& name : names) {
            // The placed template's library colour of that name.
            TsvgResources::ColorResource record;
            try {
                record = m_context->GetResources().GetColorResourceByName(name);
            } catch (const std::exception&) {
                VYT_THROW("Can't find deviceN colorant: %s", name.c_str());
            }
            // The space is only tested here; the resulting name comes from the mapped index below.
            if (!std::dynamic_pointer_cast<DesignNamedColorSpace>(manager->GetColorSpace(record.resourceId)))
                VYT_THROW("Mapped deviceN colorant not a design named: %s", name.c_str());
            auto mapped = map.find(record.index);
            if (mapped == map.end())
                VYT_THROW("Can't find mapped deviceN colorant: %i", record.index);
            std::shared_ptr<DesignNamedColorSpace> placing = manager->GetDesignNamedColorSpace(mapped->second, false);
            if (!placing)
                VYT_THROW("Mapped deviceN colorant not a design named: %i", mapped->second);
            if (!result.empty())
                result += ",";
            result += placing->GetName();
        }
        return result;
    }
    VYT_CATCH
}

// Colorants must be renamed before the space is made, as the space is built from their names. The
// value list is then fitted to the component count: "0.5" for three colorants becomes 0.5, 0, 0,
// and surplus values are cut off.
ColorInstance ColorConverter::ConvertDeviceN(const DOMElement* element) {
    VYT_TRY {
        std::string colorants = Utils::Text(element, TsvgName::ColDeviceNColorants);
        if (!m_context->GetColorIndexMap().empty())
            colorants = placingColorants(colorants);
        std::shared_ptr<ColorSpace> space = ColorManagerConverter(m_context).ConvertDeviceN(colorants);
        if (!space)
            VYT_THROW("Can't resolve DeviceN");
        std::vector<float> components;
        Utils::ConvertToFloatArray(Utils::Raw(element, TsvgName::ColDeviceNComponents), ',', components);
        components.resize(static_cast<size_t>(space->GetComponentsNumber()), 0.0f);
        ColorInstance color(space);
        color.SetComponents(components);
        return color;
    }
    VYT_CATCH
}

} // namespace ConverterFromTSVG
} // namespace ZRN
