/*
 * Builds colour spaces, ICC profiles and tiling patterns from template elements, hands them to the
 * design's colour manager and notes their identifiers in the import's resources, where content
 * looks them up later. A new space goes through AddOrFindColorSpace before its identifier is
 * recorded, so a record leads to the object the manager kept and not to a discarded duplicate.
 * ConvertDeviceN reads no XML but the colour records that ConvertColor left, so the library
 * colours have to be converted before a mix of them is requested. The context must already hold a
 * design with a colour manager, or the conversions throw.
 */
#include "imaging/Converter/Tsvg/From/ColorManagerConverter.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "common/Xml/XML.h"
#include "imaging/ColorManagement/ColorInstance.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaces/DesignNamedColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/DeviceNColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/ICCBasedColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/SeparationColorSpace.h"
#include "imaging/ColorManagement/ICCColorProfile.h"
#include "imaging/ColorManagement/Patterns/TilingPattern.h"
#include "imaging/Converter/Tsvg/From/Context.h"
#include "imaging/Converter/Tsvg/From/GroupConverter.h"
#include "imaging/Converter/Tsvg/From/ShadingsConverter.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Objects/Geom/Matrix.h"
#include "imaging/Objects/Geom/Rect.h"
#include "imaging/Converter/Tsvg/From/Utils.h"
#include "imaging/Design/Design.h"
#include "imaging/Objects/Functions/ExponentialFunction.h"
#include "imaging/Objects/Functions/PostScriptFunction.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/Filters/Filter.h"

#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/util/XMLException.hpp>

#include <locale>
#include <sstream>

XERCES_CPP_NAMESPACE_USE

namespace ZRN {
namespace ConverterFromTSVG {

namespace {

// The colour's CMYK or RGB attributes that are present, in order; `given`
// tells whether any was.
std::vector<float> presentValues(const DOMElement* element, std::initializer_list<TsvgName> names, bool& given) {
    // The result has one entry per name, with 0 for an absent attribute, so callers may index it
    // without a size check. With only the green of R, G, B given as 0.5 it is {0, 0.5, 0} and
    // `given` is true; with none given it is {0, 0, 0} and `given` is false.
    std::vector<float> values;
    given = false;
    for (TsvgName name : names) {
        values.push_back(0.0f);
        if (Utils::Has(element, name)) {
            values.back() = Utils::Float(element, name);
            given = true;
        }
    }
    return values;
}

// Throws on null, so callers can dereference the result straight away.
std::shared_ptr<ColorManager> requireManager(const std::shared_ptr<ColorManager>& manager) {
    if (!manager)
        VYT_THROW("Null color manager");
    return manager;
}

} // namespace

// A refused space is looked up by its own identifier, so a duplicate resolves to the object
// registered first. If that lookup misses too, the caller gets back its own object, which the
// manager did not take.
std::shared_ptr<ColorSpace> AddOrFindColorSpace(ColorManager& manager, const std::shared_ptr<ColorSpace>& space) {
    VYT_TRY {
        if (manager.AddColorSpace(space))
            return space;
        std::shared_ptr<ColorSpace> known = manager.GetColorSpace(space->GetGlobalResourceID());
        return known ? known : space;
    }
    VYT_CATCH
}

// Asks the design directly and so passes by a manager set with Context::SetColorManager.
// ConvertDeviceN goes through the context instead, where such a manager takes precedence.
std::shared_ptr<ColorManager> ColorManagerConverter::designManager() const {
    const std::shared_ptr<Design>& design = m_context->GetDesign();
    return requireManager(design ? design->GetColorManager() : std::shared_ptr<ColorManager>());
}

void ColorManagerConverter::ConvertColors(const DOMElement* library, bool spotFlag) {
    VYT_TRY {
        for (DOMElement* child = Utils::FirstChild(library); child; child = Utils::NextSibling(child))
            if (IsNamed(child, TsvgName::Color))
                ConvertColor(child, spotFlag);
    }
    VYT_CATCH
}

// Kind 3, or any kind under the spot flag, becomes a Separation at full tint; kind 1 becomes a
// plain DeviceCMYK colour. Both then meet at the end, where the colour is wrapped in a
// design-named space and the record is stored with that space's identifier.
// Context::GetColorByIndex and GetColorByName later reach the space through this identifier, so
// the record must be added last, once it is known.
void ColorManagerConverter::ConvertColor(const DOMElement* element, bool spotFlag) {
    VYT_TRY {
        std::shared_ptr<ColorManager> manager = designManager();
        TsvgResources::ColorResource record;
        record.name = Utils::Text(element, TsvgName::ColName);
        record.kind = Utils::Int(element, TsvgName::ColKind);
        const int space = Utils::Int(element, TsvgName::ColSpace);
        if (Utils::Has(element, TsvgName::ColId))
            record.id = Utils::Int(element, TsvgName::ColId);
        if (Utils::Has(element, TsvgName::ColIndex))
            record.index = Utils::Int(element, TsvgName::ColIndex);

        ColorInstance color;
        if (record.kind == 3 || spotFlag) {
            std::shared_ptr<ColorSpace> separation;
            // Values 0 and 1 are handled alike, both as CMYK.
            if (space == 0 || space == 1) {
                std::shared_ptr<SeparationColorSpace> cmykSeparation = SeparationColorSpace::Create();
                std::shared_ptr<ExponentialFunction> tint = ExponentialFunction::Create();
                // With exponent 1 the function is a straight line from C0 to C1. A colour of CMYK
                // {0, 0.5, 1, 0} at tint 0.5 gives {0, 0.25, 0.5, 0}.
                tint->SetN(1.0f);
                tint->SetDomain({0, 1});
                // One minimum and maximum pair for each of the four outputs, which must match the
                // components of the DeviceCMYK alternate space set below.
                tint->SetRange({0, 1, 0, 1, 0, 1, 0, 1});
                // Tint 0 means no ink, which is all zeros in CMYK; the RGB counterpart in
                // CreateNamedRGBSeparation starts from all ones.
                tint->SetC0({0, 0, 0, 0});
                record.cmyk = {Utils::Float(element, TsvgName::ColC), Utils::Float(element, TsvgName::ColM),
                               Utils::Float(element, TsvgName::ColY), Utils::Float(element, TsvgName::ColK)};
                tint->SetC1(record.cmyk);
                record.hasCmyk = true;
                bool rgbGiven = false;
                std::vector<float> rgb = presentValues(element, {TsvgName::ColR, TsvgName::ColG, TsvgName::ColB}, rgbGiven);
                cmykSeparation->SetColorantName(record.name);
                cmykSeparation->SetAlternateColorSpace(manager->GetColorSpace("DeviceCMYK", true));
                cmykSeparation->SetTintTransform(tint);
                separation = AddOrFindColorSpace(*manager, cmykSeparation);
                // The preview ink shows the colour on screen; the model keeps
                // no second value per colour, so it stands in the manager.
                if (rgbGiven) {
                    // The returned space is not needed here: it is registered with the manager,
                    // where it can be found by its colorant name, for instance "PREVSEP_Gold" for
                    // a colour named "Gold".
                    CreateNamedRGBSeparation("PREVSEP_" + record.name, rgb[0], rgb[1], rgb[2]);
                    record.rgb = rgb;
                    record.hasRgb = true;
                }
                // Must not be 0, because ConvertDeviceN takes a record with model 0 for a colorant
                // that was not found.
                record.model = 1;
            } else if (space == 2) {
                record.rgb = {Utils::Float(element, TsvgName::ColR), Utils::Float(element, TsvgName::ColG),
                              Utils::Float(element, TsvgName::ColB)};
                record.hasRgb = true;
                separation = CreateNamedRGBSeparation(record.name, record.rgb[0], record.rgb[1], record.rgb[2]);
                // Four entries are stored even when the element has no CMYK attribute, and only
                // hasCmyk tells real zeros from absent ones. ConvertDeviceN checks the number of
                // entries and not this flag.
                record.cmyk = presentValues(element, {TsvgName::ColC, TsvgName::ColM, TsvgName::ColY, TsvgName::ColK},
                                            record.hasCmyk);
                record.model = 2;
            } else if (space == 3) {
                const float grey = Utils::Float(element, TsvgName::ColGray);
                // Grey is carried as three equal RGB values, so 0.4 becomes {0.4, 0.4, 0.4}. The
                // record's CMYK values are not filled in, which is why ConvertDeviceN refuses such
                // a colour.
                record.rgb = {grey, grey, grey};
                record.hasRgb = true;
                separation = CreateNamedRGBSeparation(record.name, grey, grey, grey);
                record.model = 2;
            } else {
                VYT_THROW("Unknown TSVG color space %i", space);
            }
            // A Separation has a single component, so one value is enough here, and 1.0 stands for
            // the undiluted ink.
            const float full = 1.0f;
            color = ColorInstance(separation, &full);
            LOG_TRACE("Create Indexed Library color %i name [%s]", record.index, record.name.c_str());
        } else if (record.kind == 1) {
            // Process colours are accepted in CMYK only; the RGB and grey spaces are open to spot
            // colours alone.
            if (space != 0 && space != 1)
                VYT_THROW("Unknown TSVG color space %i", space);
            record.cmyk = {Utils::Float(element, TsvgName::ColC), Utils::Float(element, TsvgName::ColM),
                           Utils::Float(element, TsvgName::ColY), Utils::Float(element, TsvgName::ColK)};
            record.hasCmyk = true;
            bool rgbGiven = false;
            std::vector<float> rgb = presentValues(element, {TsvgName::ColR, TsvgName::ColG, TsvgName::ColB}, rgbGiven);
            // RGB values of a process colour are only noted in the record; unlike for a spot
            // colour, no preview Separation is made.
            if (rgbGiven) {
                record.rgb = rgb;
                record.hasRgb = true;
            }
            record.model = 1;
            // DeviceCMYK has four components, so the array behind this pointer must hold four
            // values; it was filled just above.
            color = ColorInstance(manager->GetColorSpace("DeviceCMYK", true), record.cmyk.data());
        } else {
            // Other kinds are passed over without an error and leave neither a named space nor a
            // record behind.
            return;
        }

        std::shared_ptr<DesignNamedColorSpace> named = DesignNamedColorSpace::Create(record.name, record.index);
        named->SetColor(color);
        record.resourceId = AddOrFindColorSpace(*manager, named)->GetGlobalResourceID();
        m_context->GetResources().AddColorResource(record);
    }
    VYT_CATCH
}

// Serves RGB and grey spot colours as well as the previews of CMYK ones. The tint runs linearly
// from white {1, 1, 1} to the given colour: with r = 0.2, tint 0.5 gives 1 + 0.5 * (0.2 - 1) =
// 0.6.
std::shared_ptr<ColorSpace> ColorManagerConverter::CreateNamedRGBSeparation(const std::string& name, float r, float g,
                                                                           float b) {
    VYT_TRY {
        std::shared_ptr<ColorManager> manager = designManager();
        std::shared_ptr<SeparationColorSpace> separation = SeparationColorSpace::Create();
        std::shared_ptr<ExponentialFunction> tint = ExponentialFunction::Create();
        tint->SetN(1.0f);
        tint->SetDomain({0, 1});
        tint->SetRange({0, 1, 0, 1, 0, 1});
        tint->SetC0({1, 1, 1});
        tint->SetC1({r, g, b});
        separation->SetColorantName(name);
        separation->SetAlternateColorSpace(manager->GetColorSpace("DeviceRGB", true));
        separation->SetTintTransform(tint);
        return AddOrFindColorSpace(*manager, separation);
    }
    VYT_CATCH
}

// The tint transform is a PostScript program that turns n tints into C, M, Y and K. It first
// copies the tints three times, so that four sets lie on the stack, and then each component uses
// up one set for a weighted sum of the colorants' values. Each of the first three sums is rolled
// beneath the sets still unused, so that the stack ends as C M Y K with K on top.
std::shared_ptr<ColorSpace> ColorManagerConverter::ConvertDeviceN(const std::string& colorants) {
    VYT_TRY {
        std::shared_ptr<ColorManager> manager = requireManager(m_context->GetColorManager());
        std::vector<std::string> names;
        Utils::Split(colorants.c_str(), ',', names);

        std::vector<TsvgResources::ColorResource> records;
        for (const std::string& name : names) {
            records.push_back(m_context->GetResources().GetColorResourceByName(name));
            // ConvertColor stores 1 or 2 here, so 0 marks a name that the library does not define.
            if (records.back().model == 0)
                VYT_THROW("Can't find DeviceN colorant");
            // A grey library colour has no CMYK values to mix.
            if (records.back().cmyk.size() < 4)
                VYT_THROW("invalid vector<T> subscript");
        }

        const size_t count = records.size();
        std::ostringstream program;
        program.imbue(std::locale::classic());
        program << "{" << count << " copy " << count << " copy " << count << " copy\n";
        for (size_t component = 0; component < 4; ++component) {
            // For two colorants with cyan 0.2 and 0.6 the line begins "0.6 mul exch 0.2 mul add".
            // Tints 1 and 0.5 then give 0.5 * 0.6 + 1 * 0.2 = 0.5.
            for (size_t step = 0; step < count; ++step) {
                // The last colorant's tint lies on top of the stack, so the records are taken from
                // back to front.
                const TsvgResources::ColorResource& colorant = records[count - 1 - step];
                if (step > 0)
                    program << " ";
                // The classic locale set on the stream matters here: a decimal comma would break
                // the PostScript number.
                program << colorant.cmyk[component] << " mul";
                if (step > 0)
                    program << " add";
                // Brings the next tint above the running sum. After the last colorant there is
                // none left in this set, and an exchange would pull in a tint of the next one.
                if (step + 1 < count)
                    program << " exch";
            }
            // The sum is capped at 1, since several inks can exceed it together. The roll then
            // sinks it below the remaining sets: with two colorants the counts are 7, 5 and 3,
            // that is 6, 4 and 2 unused tints plus the sum itself. K needs no roll, as nothing is
            // left above which it could lie.
            if (component < 3)
                program << " dup 1.0 gt {pop 1.0} if " << (3 - component) * count + 1 << " 1 roll\n";
            else
                program << " dup 1.0 gt {pop 1.0} if}";
        }

        const std::string text = program.str();
        std::vector<uint8_t> bytes(text.begin(), text.end());
        std::shared_ptr<PDF::MemoryDataSource> source = PDF::MemoryDataSource::Create();
        source->SwapData(bytes);
        std::shared_ptr<PostScriptFunction> tint = PostScriptFunction::Create();
        tint->SetProgram(source);
        std::vector<float> domain;
        for (size_t i = 0; i < count; ++i) {
            // Each colorant is one input of the function and needs its own 0 to 1 pair.
            domain.push_back(0);
            domain.push_back(1);
        }
        tint->SetDomain(domain);
        tint->SetRange({0, 1, 0, 1, 0, 1, 0, 1});

        std::shared_ptr<DeviceNColorSpace> space = DeviceNColorSpace::Create();
        space->SetColorantNames(names);
        space->SetAlternateColorSpace(manager->GetColorSpace("DeviceCMYK", true));
        space->SetTintTransform(tint);
        return AddOrFindColorSpace(*manager, space);
    }
    VYT_CATCH
}

void ColorManagerConverter::ConvertProfiles(const DOMElement* library) {
    VYT_TRY {
        for (DOMElement* child = Utils::FirstChild(library); child; child = Utils::NextSibling(child))
            if (IsNamed(child, TsvgName::Profile) &&
                !CommonUtils::XML::GetElement(child, NameOf(TsvgName::CieColorSpace)))
                ConvertICCProfile(child);
    }
    VYT_CATCH
}

// The profile's own header, not an attribute of the element, decides the number of components and
// the alternate space.
void ColorManagerConverter::ConvertICCProfile(const DOMElement* element) {
    VYT_TRY {
        std::shared_ptr<ColorManager> manager = designManager();
        const std::string id = Utils::Text(element, TsvgName::Id);
        // Profiles are compressed unless the template says they are not.
        const bool compressed = !Utils::Has(element, TsvgName::Compressed) || Utils::Bool(element, TsvgName::Compressed);
        std::vector<uint8_t> bytes;
        Utils::DecodeContent(element, compressed, bytes);

        // Kept decoded and compressed again when written out.
        std::shared_ptr<PDF::MemoryDataSource> data = PDF::MemoryDataSource::Create();
        data->AddFilter(PDF::Filter::Create(PDF::FilterType::FlateDecode, false));
        data->SwapData(bytes);
        std::shared_ptr<ICCColorProfile> profile = ICCColorProfile::Create(data);

        int components = 0;
        const char* alternate = nullptr;
        const cmsColorSpaceSignature signature = profile->GetColorSpaceSignature();
        switch (signature) {
        // The component count and the alternate space must agree, so each accepted case sets both.
        // Other signatures throw, and the null name never reaches the lookup below.
        case cmsSigCmykData:
            components = 4;
            alternate = "DeviceCMYK";
            break;
        case cmsSigGrayData:
            components = 1;
            alternate = "DeviceGray";
            break;
        case cmsSigRgbData:
            components = 3;
            alternate = "DeviceRGB";
            break;
        default:
            VYT_THROW("Unsupported ICC color space %i", static_cast<int>(signature));
        }

        std::shared_ptr<ICCBasedColorSpace> space = ICCBasedColorSpace::Create();
        space->SetAlternateColorSpace(manager->GetColorSpace(alternate, false));
        space->SetComponentsNumber(components);
        std::vector<float> range;
        for (int i = 0; i < components; ++i) {
            // One pair per component, so an RGB profile gets {0, 1, 0, 1, 0, 1}.
            range.push_back(0);
            range.push_back(1);
        }
        space->SetRange(range);
        space->SetProfile(profile);
        // Content names the profile by its id; the space keeps the identifier
        // of its bytes, under which export writes one copy.
        m_context->GetResources().AddProfileResource(id, AddOrFindColorSpace(*manager, space)->GetGlobalResourceID());
    }
    VYT_CATCH
}

// The content is read by GroupConverter on the same context, so the in-pattern flag has to be set
// around that call and put back on every way out.
void ColorManagerConverter::ConvertPattern(const DOMElement* element) {
    VYT_TRY {
        try {
            if (!element)
                VYT_THROW("Null pattern element");
            const std::string id = Utils::Text(element, TsvgName::PatternId);
            std::shared_ptr<TilingPattern> pattern = TilingPattern::Create();
            std::vector<float> values;
            Utils::ConvertToFloatArray(Utils::Raw(element, TsvgName::PatternBBox), ',', values);
            pattern->SetBBox(Rect(values));
            Utils::ConvertToFloatArray(Utils::Raw(element, TsvgName::PatternMatrix), ',', values);
            pattern->matrix = Matrix(values);
            pattern->SetXStep(Utils::Float(element, TsvgName::PatternXStep));
            pattern->SetYStep(Utils::Float(element, TsvgName::PatternYStep));
            pattern->SetPaintType(Utils::Int(element, TsvgName::PatternPaintType));
            pattern->SetTilingType(Utils::Int(element, TsvgName::PatternTilingType));
            // A pattern without a group element is still registered, just without content.
            if (const DOMElement* content = Utils::FirstBelow(element, TsvgName::G)) {
                // The earlier value is restored instead of false, so that a pattern met inside
                // another pattern's content does not end the outer one's state.
                const bool wasInPattern = m_context->IsInPattern();
                m_context->SetInPattern(true);
                std::shared_ptr<DesignGroup> group;
                try {
                    // The content gets a default matrix; the pattern's own matrix stays on the
                    // pattern and is not worked into the content.
                    group = GroupConverter(m_context).Convert(content, Matrix());
                } catch (...) {
                    // The context outlives this call, so without this a failed group would leave
                    // later readers in pattern mode.
                    m_context->SetInPattern(wasInPattern);
                    throw;
                }
                m_context->SetInPattern(wasInPattern);
                pattern->SetContent(group);
            }
            std::shared_ptr<ColorManager> manager = designManager();
            manager->AddPattern(pattern);
            // Pattern colours name the pattern by its template id; the record
            // leads them to the registered pattern (a later id replaces it).
            m_context->GetResources().AddPatternResource("PAT_" + id, pattern->GetGlobalResourceID());
        } catch (const XERCES_CPP_NAMESPACE::XMLException&) {
            // Xerces exceptions do not derive from std::exception, so they are logged here, where
            // their type is known, before being passed on.
            Utils::LogCaught();
            throw;
        } catch (const XERCES_CPP_NAMESPACE::DOMException&) {
            Utils::LogCaught();
            throw;
        }
    }
    VYT_CATCH
}

void ColorManagerConverter::ConvertShading(const DOMElement* element) {
    ShadingsConverter(m_context).Convert(element);
}

} // namespace ConverterFromTSVG
} // namespace ZRN
