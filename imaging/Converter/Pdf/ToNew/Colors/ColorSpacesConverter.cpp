#include "imaging/Converter/Pdf/ToNew/Colors/ColorSpacesConverter.h"
#include "imaging/Converter/Pdf/ToNew/Colors/ShadingFillConverter.h"

#include "common/Exception.h"
#include "imaging/ColorManagement/ColorSpaces/CalGrayColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/CalRGBColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/DesignNamedColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/DeviceColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/DeviceNColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/ICCBasedColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/IndexedColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/LabColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/PatternColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/SeparationColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/ShadingColorSpace.h"
#include "imaging/ColorManagement/DeviceNColorSpaceAttributes.h"
#include "imaging/ColorManagement/ICCColorProfile.h"
#include "imaging/ColorManagement/Shadings/Shading.h"
#include "imaging/Converter/Pdf/ToNew/Context.h"
#include "imaging/Converter/Pdf/ToNew/FunctionsConverter.h"
#include "imaging/Converter/Pdf/ToNew/Utils.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/DataSource.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/HexString.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Real.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/ColorSpace.h"
#include "pdf/Document/Content.h"
#include "pdf/Document/CrossReferenceTable.h"
#include "pdf/Document/Document.h"
#include "pdf/Document/IResourceProvider.h"
#include "pdf/Document/Shading.h"

namespace ZRN {
namespace ConverterToPDFNew {

namespace {

std::shared_ptr<PDF::Reference> addObject(Context& context, const std::shared_ptr<PDF::Object>& object) {
    return context.document->GetCrossReferenceTable()->AddObject(object);
}

const std::string& requireId(const std::shared_ptr<ColorSpace>& colorSpace) {
    const std::string& id = colorSpace->GetGlobalResourceID();
    if (id.empty())
        VYT_THROW("Can't get color space ID");
    return id;
}

std::shared_ptr<PDF::Object> deviceName(const ColorSpace& colorSpace) {
    switch (static_cast<const DeviceColorSpace&>(colorSpace).GetKind()) {
    case DeviceColorSpace::Kind::Gray:
        return PDF::Name::Create("DeviceGray");
    case DeviceColorSpace::Kind::RGB:
        return PDF::Name::Create("DeviceRGB");
    case DeviceColorSpace::Kind::CMYK:
        return PDF::Name::Create("DeviceCMYK");
    }
    return std::shared_ptr<PDF::Object>();
}

std::shared_ptr<ColorSpace> namedColorSpace(const ColorSpace& colorSpace) {
    return static_cast<const DesignNamedColorSpace&>(colorSpace).GetColor().GetColorSpace();
}

std::shared_ptr<PDF::DataSource> copyOf(const std::shared_ptr<PDF::DataSource>& source) {
    return PDF::ObjectCast<PDF::DataSource>(source->Copy());
}

} // namespace

void ColorSpacesConverter::ConvertDefinition(const std::shared_ptr<ColorSpace>& colorSpace) {
    VYT_TRY {
        if (!colorSpace || m_context->GetColorSpace(colorSpace->GetGlobalResourceID()))
            return;
        if (colorSpace->GetType() == ColorSpace::Type::DesignNamed) {
            ColorInstance color = static_cast<const DesignNamedColorSpace&>(*colorSpace).GetColor();
            if (!color.IsEmpty())
                ConvertDefinition(color.GetColorSpace());
            return;
        }
        if (colorSpace->GetType() == ColorSpace::Type::Device)
            return;
        const std::string& id = requireId(colorSpace);

        std::shared_ptr<PDF::Array> array = PDF::Array::Create();
        switch (colorSpace->GetType()) {
        case ColorSpace::Type::Lab:
            buildLabColorSpaceDefinition(colorSpace, array);
            break;
        case ColorSpace::Type::CalRGB:
            buildCalRGBColorSpaceDefinition(colorSpace, array);
            break;
        case ColorSpace::Type::CalGray:
            buildCalGreyColorSpaceDefinition(colorSpace, array);
            break;
        case ColorSpace::Type::ICCBased:
            buildICCBasedColorSpaceDefinition(colorSpace, array);
            break;
        case ColorSpace::Type::Separation:
            buildSeparationColorSpaceDefinition(colorSpace, array);
            break;
        case ColorSpace::Type::DeviceN:
            buildDeviceNColorSpaceDefinition(colorSpace, array);
            break;
        case ColorSpace::Type::Indexed:
            buildIndexedColorSpaceDefinition(colorSpace, array);
            break;
        case ColorSpace::Type::Pattern:
            buildPatternColorSpaceDefinition(colorSpace, array);
            break;
        default:
            VYT_THROW("Invalid color space type %i", static_cast<int>(colorSpace->GetType()));
        }
        std::shared_ptr<PDF::ColorSpace> written =
            PDF::ColorSpace::Create(m_context->document.get(), addObject(*m_context, array));
        written->SetId(id);
        m_context->AddColorSpace(written);
    }
    VYT_CATCH
}

std::shared_ptr<PDF::Object> ColorSpacesConverter::ConvertUsing(const std::shared_ptr<ColorSpace>& colorSpace) {
    VYT_TRY {
        if (!colorSpace)
            return std::shared_ptr<PDF::Object>();
        if (colorSpace->GetType() == ColorSpace::Type::Device)
            return deviceName(*colorSpace);
        if (colorSpace->GetType() == ColorSpace::Type::DesignNamed)
            return ConvertUsing(namedColorSpace(*colorSpace));
        return writtenReference(colorSpace);
    }
    VYT_CATCH
}

// A design-named space nested in another has no definition of its own; like
// ConvertUsing, it stands for its colour's space.
std::shared_ptr<PDF::Object> ColorSpacesConverter::convertInternalDefinition(
    const std::shared_ptr<ColorSpace>& colorSpace) {
    VYT_TRY {
        if (!colorSpace)
            VYT_THROW("Can't get color space ID");
        if (colorSpace->GetType() == ColorSpace::Type::Device)
            return deviceName(*colorSpace);
        if (colorSpace->GetType() == ColorSpace::Type::DesignNamed)
            return convertInternalDefinition(namedColorSpace(*colorSpace));
        requireId(colorSpace);
        return writtenReference(colorSpace);
    }
    VYT_CATCH
}

std::shared_ptr<PDF::Object> ColorSpacesConverter::writtenReference(const std::shared_ptr<ColorSpace>& colorSpace) {
    std::shared_ptr<PDF::ColorSpace> written = m_context->GetColorSpace(colorSpace->GetGlobalResourceID());
    if (!written) {
        ConvertDefinition(colorSpace);
        written = m_context->GetColorSpace(colorSpace->GetGlobalResourceID());
    }
    return written ? written->GetObject(true) : std::shared_ptr<PDF::Object>();
}

void ColorSpacesConverter::ConvertDraw(const std::shared_ptr<ColorSpace>& colorSpace, bool fill) {
    VYT_TRY {
        if (!colorSpace)
            return;
        std::shared_ptr<PDF::Object> operand;
        std::string operatorName = fill ? "cs" : "CS";
        switch (colorSpace->GetType()) {
        case ColorSpace::Type::Device:
            operand = PDF::Name::Create(colorSpace->GetFamilyName());
            break;
        case ColorSpace::Type::DesignNamed:
            ConvertDraw(namedColorSpace(*colorSpace), fill);
            return;
        case ColorSpace::Type::Shading:
            ShadingFillConverter(m_context).ConvertSpace(colorSpace);
            return;
        default: {
            const std::string& id = colorSpace->GetGlobalResourceID();
            std::shared_ptr<PDF::ColorSpace> written = m_context->GetColorSpace(id);
            std::shared_ptr<PDF::Reference> reference =
                written ? PDF::ObjectCast<PDF::Reference>(written->GetObject(true)) : nullptr;
            if (!reference)
                VYT_THROW("Can't get PDF color space [%s] of type %i", id.c_str(),
                          static_cast<int>(colorSpace->GetType()));
            std::string name = reference->MakeResourceName("CS");
            m_context->GetCurrentResourceProvider()->AddResource(name, "ColorSpace", reference);
            operand = PDF::Name::Create(name);
        }
        }
        m_context->GetCurrentContent()->AddOperation(operatorName, operand);
    }
    VYT_CATCH
}

void ColorSpacesConverter::buildCalGreyColorSpaceDefinition(const std::shared_ptr<ColorSpace>& colorSpace,
                                                            const std::shared_ptr<PDF::Array>& array) {
    VYT_TRY {
        requireId(colorSpace);
        const auto& space = static_cast<const CalGrayColorSpace&>(*colorSpace);
        std::shared_ptr<PDF::Dictionary> parameters = PDF::Dictionary::Create();
        parameters->Set("WhitePoint", Utils::createArrayFrom(space.GetWhitePoint()));
        if (!space.GetBlackPoint().empty())
            parameters->Set("BlackPoint", Utils::createArrayFrom(space.GetBlackPoint()));
        parameters->Set("Gamma", PDF::Real::Create(space.GetGamma()));
        array->Add(PDF::Name::Create("CalGray"));
        array->Add(parameters);
    }
    VYT_CATCH
}

void ColorSpacesConverter::buildCalRGBColorSpaceDefinition(const std::shared_ptr<ColorSpace>& colorSpace,
                                                           const std::shared_ptr<PDF::Array>& array) {
    VYT_TRY {
        requireId(colorSpace);
        const auto& space = static_cast<const CalRGBColorSpace&>(*colorSpace);
        std::shared_ptr<PDF::Dictionary> parameters = PDF::Dictionary::Create();
        parameters->Set("WhitePoint", Utils::createArrayFrom(space.GetWhitePoint()));
        if (!space.GetBlackPoint().empty())
            parameters->Set("BlackPoint", Utils::createArrayFrom(space.GetBlackPoint()));
        if (!space.GetGamma().empty())
            parameters->Set("Gamma", Utils::createArrayFrom(space.GetGamma()));
        if (!space.GetMatrix().empty())
            parameters->Set("Matrix", Utils::createArrayFrom(space.GetMatrix()));
        array->Add(PDF::Name::Create("CalRGB"));
        array->Add(parameters);
    }
    VYT_CATCH
}

void ColorSpacesConverter::buildLabColorSpaceDefinition(const std::shared_ptr<ColorSpace>& colorSpace,
                                                        const std::shared_ptr<PDF::Array>& array) {
    VYT_TRY {
        const auto& space = static_cast<const LabColorSpace&>(*colorSpace);
        std::shared_ptr<PDF::Dictionary> parameters = PDF::Dictionary::Create();
        parameters->Set("WhitePoint", Utils::createArrayFrom(space.GetWhitePoint()));
        if (!space.GetBlackPoint().empty())
            parameters->Set("BlackPoint", Utils::createArrayFrom(space.GetBlackPoint()));
        if (!space.GetRange().empty())
            parameters->Set("Range", Utils::createArrayFrom(space.GetRange()));
        array->Add(PDF::Name::Create("Lab"));
        array->Add(parameters);
    }
    VYT_CATCH
}

void ColorSpacesConverter::buildICCBasedColorSpaceDefinition(const std::shared_ptr<ColorSpace>& colorSpace,
                                                             const std::shared_ptr<PDF::Array>& array) {
    VYT_TRY {
        const auto& space = static_cast<const ICCBasedColorSpace&>(*colorSpace);
        std::shared_ptr<ICCColorProfile> profile = space.GetProfile();
        if (!profile || !profile->GetData())
            VYT_THROW("Null data source");
        std::shared_ptr<PDF::Stream> stream = PDF::Stream::Create();
        stream->SetDataSource(copyOf(profile->GetData()));
        stream->Set("N", PDF::Integer::Create(space.GetComponentsNumber()));
        if (!space.GetRange().empty())
            stream->Set("Range", Utils::createArrayFrom(space.GetRange()));
        stream->Set("Alternate", convertInternalDefinition(space.GetAlternateColorSpace()));
        array->Add(PDF::Name::Create("ICCBased"));
        array->Add(addObject(*m_context, stream));
    }
    VYT_CATCH
}

void ColorSpacesConverter::buildIndexedColorSpaceDefinition(const std::shared_ptr<ColorSpace>& colorSpace,
                                                            const std::shared_ptr<PDF::Array>& array) {
    VYT_TRY {
        const auto& space = static_cast<const IndexedColorSpace&>(*colorSpace);
        array->Add(PDF::Name::Create("Indexed"));
        array->Add(convertInternalDefinition(space.GetBaseColorSpace()));
        array->Add(PDF::Integer::Create(space.GetMaxIndex()));
        if (space.GetLookupString()) {
            array->Add(space.GetLookupString()->Copy());
            return;
        }
        if (!space.GetLookup())
            VYT_THROW("Bad Indexed datasource");
        std::shared_ptr<PDF::Stream> stream = PDF::Stream::Create();
        stream->SetDataSource(copyOf(space.GetLookup()));
        array->Add(addObject(*m_context, stream));
    }
    VYT_CATCH
}

void ColorSpacesConverter::buildSeparationColorSpaceDefinition(const std::shared_ptr<ColorSpace>& colorSpace,
                                                               const std::shared_ptr<PDF::Array>& array) {
    VYT_TRY {
        requireId(colorSpace);
        const auto& space = static_cast<const SeparationColorSpace&>(*colorSpace);
        array->Add(PDF::Name::Create("Separation"));
        array->Add(PDF::Name::Create(Utils::encodeName(space.GetColorantName())));
        array->Add(convertInternalDefinition(space.GetAlternateColorSpace()));
        if (space.GetTintTransform()) {
            if (std::shared_ptr<PDF::Object> function = FunctionsConverter(m_context).Convert(space.GetTintTransform()))
                array->Add(function);
        }
    }
    VYT_CATCH
}

void ColorSpacesConverter::buildDeviceNColorSpaceDefinition(const std::shared_ptr<ColorSpace>& colorSpace,
                                                            const std::shared_ptr<PDF::Array>& array) {
    VYT_TRY {
        const auto& space = static_cast<const DeviceNColorSpace&>(*colorSpace);
        array->Add(PDF::Name::Create("DeviceN"));
        std::shared_ptr<PDF::Array> names = PDF::Array::Create();
        appendNames(space.GetColorantNames(), names);
        array->Add(names);
        array->Add(convertInternalDefinition(space.GetAlternateColorSpace()));
        if (space.GetTintTransform()) {
            if (std::shared_ptr<PDF::Object> function = FunctionsConverter(m_context).Convert(space.GetTintTransform()))
                array->Add(function);
        }
        const std::shared_ptr<DeviceNColorSpaceAttributes>& attributes = space.GetAttributes();
        if (!attributes)
            return;

        std::shared_ptr<PDF::Dictionary> dictionary = PDF::Dictionary::Create();
        dictionary->Set("Subtype", PDF::Name::Create(attributes->IsNChannel() ? "NChannel" : "DeviceN"));
        if (!attributes->GetColorants().empty()) {
            std::shared_ptr<PDF::Dictionary> colorants = PDF::Dictionary::Create();
            for (const auto& entry : attributes->GetColorants())
                colorants->Set(Utils::encodeName(entry.first), convertInternalDefinition(entry.second));
            dictionary->Set("Colorants", colorants);
        }
        if (attributes->GetProcessColorSpace()) {
            if (attributes->GetProcessComponents().empty())
                VYT_THROW("DeviceN: Empty process components");
            std::shared_ptr<PDF::Dictionary> process = PDF::Dictionary::Create();
            process->Set("ColorSpace", convertInternalDefinition(attributes->GetProcessColorSpace()));
            std::shared_ptr<PDF::Array> components = PDF::Array::Create();
            appendNames(attributes->GetProcessComponents(), components);
            process->Set("Components", components);
            dictionary->Set("Process", process);
        }
        std::shared_ptr<PDF::Dictionary> mixingHints;
        if (!attributes->GetSolidities().empty()) {
            if (attributes->GetPrintingOrder().empty())
                VYT_THROW("DeviceN: Empty PrintingOrder");
            mixingHints = PDF::Dictionary::Create();
            std::shared_ptr<PDF::Dictionary> solidities = PDF::Dictionary::Create();
            for (const auto& entry : attributes->GetSolidities())
                solidities->Set(Utils::encodeName(entry.first), PDF::Real::Create(entry.second));
            mixingHints->Set("Solidities", solidities);
            std::shared_ptr<PDF::Array> order = PDF::Array::Create();
            appendNames(attributes->GetPrintingOrder(), order);
            mixingHints->Set("PrintingOrder", order);
        }
        if (!attributes->GetDotGain().empty()) {
            if (!mixingHints)
                mixingHints = PDF::Dictionary::Create();
            // Import keeps dot-gain keys as read, so they go out as they came.
            std::shared_ptr<PDF::Dictionary> dotGain = PDF::Dictionary::Create();
            for (const auto& entry : attributes->GetDotGain()) {
                if (std::shared_ptr<PDF::Object> function = FunctionsConverter(m_context).Convert(entry.second))
                    dotGain->Set(entry.first, function);
            }
            mixingHints->Set("DotGain", dotGain);
        }
        if (mixingHints)
            dictionary->Set("MixingHints", mixingHints);
        array->Add(addObject(*m_context, dictionary));
    }
    VYT_CATCH
}

void ColorSpacesConverter::buildPatternColorSpaceDefinition(const std::shared_ptr<ColorSpace>& colorSpace,
                                                            const std::shared_ptr<PDF::Array>& array) {
    VYT_TRY {
        array->Add(PDF::Name::Create("Pattern"));
        if (std::shared_ptr<ColorSpace> base = static_cast<const PatternColorSpace&>(*colorSpace).GetBaseColorSpace())
            array->Add(convertInternalDefinition(base));
    }
    VYT_CATCH
}

void ColorSpacesConverter::appendNames(const std::vector<std::string>& names, const std::shared_ptr<PDF::Array>& array) {
    for (const std::string& name : names)
        array->Add(PDF::Name::Create(Utils::encodeName(name)));
}

} // namespace ConverterToPDFNew
} // namespace ZRN
