/*
 * Builds design colour spaces from PDF colour-space arrays, registers them with the colour
 * manager, and turns output intents into design ones. A value is resolved to an array, Convert
 * picks the builder by the family name in element 0, and the new space's id is written back to the
 * PDF resource, which marks it as done. Base, alternate and colorant spaces come back through
 * convertInternal into Convert, so the set of arrays being converted guards the whole recursion
 * against circles. Output intents reuse a profile that a listed ICCBased space has already loaded,
 * which works when those spaces are converted first.
 */
#include "imaging/Converter/Pdf/From/ColorSpaceConverter.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaces/CalGrayColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/CalRGBColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/DeviceNColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/ICCBasedColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/IndexedColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/LabColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/PatternColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/SeparationColorSpace.h"
#include "imaging/ColorManagement/DeviceNColorSpaceAttributes.h"
#include "imaging/ColorManagement/ICCColorProfile.h"
#include "imaging/ColorManagement/OutputIntent.h"
#include "imaging/Converter/Pdf/From/Context.h"
#include "imaging/Converter/Pdf/From/FunctionsConverter.h"
#include "imaging/Converter/Pdf/From/PDFTextString.h"
#include "imaging/Converter/Pdf/From/Utils.h"
#include "imaging/Design/Design.h"
#include "imaging/Objects/Function.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/CharString.h"
#include "pdf/BaseTypes/DataSource.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/HexString.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/ColorSpace.h"
#include "pdf/Document/Document.h"
#include "pdf/Document/TypedResource.h"
#include "pdf/Filters/DataSourceDecoder.h"

#include <boost/core/demangle.hpp>

#include <typeinfo>
#include <vector>

namespace ZRN {
namespace ConverterFromPDF {

namespace {

// Colour-space resources that name other resources by name end somewhere;
// a chain longer than this leads round in a circle.
const int MaxNameChain = 16;
// Real spaces nest a few deep (a DeviceN's colorant, its alternate, that
// one's alternate); deeper nesting only comes from hostile files.
const size_t MaxNesting = 32;

// The element with references and indirect objects followed.
std::shared_ptr<PDF::Object> elementOf(const std::shared_ptr<PDF::Array>& array, int index) {
    return PDF::TypedResource::Target(array->Get(index, false));
}

// The true asks for references to be followed. Code that needs the reference itself, as the output
// intent does for its profile, calls Get with false instead.
std::shared_ptr<PDF::Object> valueOf(const std::shared_ptr<PDF::Dictionary>& dictionary, const std::string& key) {
    return dictionary->Get(key, true, false);
}

// The numbers of an array entry; false, leaving `values` alone, when the
// entry is no array.
bool floatsOf(const std::shared_ptr<PDF::Dictionary>& dictionary, const char* key, std::vector<float>& values) {
    // An absent key and a value of another type both answer false, so callers treat them alike. An
    // array whose contents can't be converted is not covered by that answer and fails in the
    // conversion.
    auto array = PDF::ObjectCast<PDF::Array>(valueOf(dictionary, key));
    if (!array)
        return false;
    Utils::ConvertToFloatArray(array, values);
    return true;
}

// Gives the dynamic type for log and error texts. The null test comes first because typeid on a
// dereferenced null pointer throws.
std::string typeNameOf(const std::shared_ptr<PDF::Object>& object) {
    return object ? boost::core::demangle(typeid(*object).name()) : std::string("null");
}

// The decoded text of a name element; `message` when it is no name.
std::string decodedName(const std::shared_ptr<PDF::Object>& object, const char* message) {
    auto name = PDF::ObjectCast<PDF::Name>(object);
    if (!name)
        VYT_THROW("%s", message);
    return Utils::DecodeName(name->GetValue());
}

// The white point, black point and (for each family its own) further keys
// of a CalGray, CalRGB or Lab array: the parameters dictionary.
std::shared_ptr<PDF::Dictionary> cieParameters(const std::shared_ptr<PDF::Array>& array, const char* family) {
    // The array must be exactly the family name and its dictionary, so [/CalGray] alone is refused
    // here before element 1 is read.
    if (array->GetSize() != 2)
        VYT_THROW("Bad %s array", family);
    auto parameters = PDF::ObjectCast<PDF::Dictionary>(elementOf(array, 1));
    if (!parameters)
        VYT_THROW("%s params not a dictionary", family);
    return parameters;
}

// A template because the three CIE space classes are served through the same two setters.
// WhitePoint is required and its absence throws, whereas a missing BlackPoint leaves the space's
// own default in place.
template <class Space>
void readCIEPoints(const std::shared_ptr<PDF::Dictionary>& parameters, const char* family, Space& space) {
    std::vector<float> values;
    if (!floatsOf(parameters, "WhitePoint", values))
        VYT_THROW("Invalid %s WhitePoint parameter", family);
    space.SetWhitePoint(values);
    if (floatsOf(parameters, "BlackPoint", values))
        space.SetBlackPoint(values);
}

// The device space an inline image's abbreviation stands for; empty for
// any other name.
std::string deviceOfAbbreviation(const std::string& name) {
    if (name == "G")
        return "DeviceGray";
    if (name == "RGB")
        return "DeviceRGB";
    if (name == "CMYK")
        return "DeviceCMYK";
    return std::string();
}

// An inline image's colour-space array with its abbreviations written out:
// "I" for Indexed, and G, RGB and CMYK where a space is named (the base of
// an Indexed space, the alternate of a Separation or DeviceN space, nested
// arrays there too). The array itself when it holds none.
std::shared_ptr<PDF::Array> expandAbbreviations(const std::shared_ptr<PDF::Array>& array, size_t depth = 0) {
    // The depth limit ends the recursion for arrays that contain themselves. Such an array is
    // handed back as it is, and the conversion that follows has its own guard against circles.
    if (!array || array->IsEmpty() || depth >= MaxNesting)
        return array;
    auto family = PDF::ObjectCast<PDF::Name>(elementOf(array, 0));
    if (!family)
        return array;
    std::string familyName = family->GetValue();
    bool changed = false;
    // This comes before the index is chosen: with "I" already rewritten, the base of an
    // abbreviated Indexed array is found at element 1 like that of a spelled-out one.
    if (familyName == "I") {
        familyName = "Indexed";
        changed = true;
    }
    // The position of the nested space: 1 in [/Indexed base max lookup], 2 in [/Separation name
    // alternate function] and in DeviceN. The -1 stands for families whose arrays have no space to
    // expand.
    const int spaceIndex = familyName == "Indexed" ? 1 : familyName == "Separation" || familyName == "DeviceN" ? 2 : -1;
    std::shared_ptr<PDF::Object> space;
    // An array too short to hold the space passes through here, and its length is left to the
    // family's converter to judge.
    if (spaceIndex > 0 && spaceIndex < array->GetSize()) {
        std::shared_ptr<PDF::Object> element = elementOf(array, spaceIndex);
        if (auto name = PDF::ObjectCast<PDF::Name>(element)) {
            const std::string device = deviceOfAbbreviation(name->GetValue());
            if (!device.empty())
                space = PDF::Name::Create(device);
        } else if (auto inner = PDF::ObjectCast<PDF::Array>(element)) {
            std::shared_ptr<PDF::Array> expanded = expandAbbreviations(inner, depth + 1);
            // The recursion returns the same pointer when it found nothing to expand, so comparing
            // pointers tells whether the nested array changed.
            if (expanded != inner)
                space = expanded;
        }
    }
    // Returning the original object, not an equal copy, matters to convertArray, which looks
    // arrays up by object to find spaces converted before.
    if (!changed && !space)
        return array;
    // With an abbreviation present a new array is built: [/I /RGB 255 lookup] becomes [/Indexed
    // /DeviceRGB 255 lookup], while the image's own array keeps its short names.
    auto copy = PDF::Array::Create();
    copy->Add(PDF::Name::Create(familyName));
    // Copies, so that the inline image's own values keep their parent.
    for (int i = 1; i < array->GetSize(); ++i) {
        std::shared_ptr<PDF::Object> element = array->Get(i, false);
        // The expanded space goes in at its position, other elements are copied, and a null
        // element stays null so that later positions don't shift.
        copy->Add(i == spaceIndex && space ? space : element ? element->Copy() : nullptr);
    }
    return copy;
}

std::shared_ptr<Function> convertFunction(Context* context, const std::shared_ptr<PDF::Object>& object,
                                          const char* message) {
    // Functions kept in streams pass this cast too, since a stream is also a dictionary. The
    // message names the family that needed the function.
    auto function = PDF::ObjectCast<PDF::Dictionary>(object);
    if (!function)
        VYT_THROW("%s", message);
    return FunctionsConverter(context).Convert(function);
}

} // namespace

// Throws for a missing design or manager so that callers need no test of their own. The reference
// carries no ownership, which is why it is used at once and not stored.
ColorManager& ColorSpaceConverter::colorManager() const {
    std::shared_ptr<Design> design = m_context->GetDesign();
    if (!design || !design->GetColorManager())
        VYT_THROW("Null color manager");
    return *design->GetColorManager();
}

// A resource with an id has been converted and is left alone, so repeated calls are cheap. The id
// is set as the last step: if a builder throws, the resource stays without one and a later call
// tries again.
void ColorSpaceConverter::Convert(const std::shared_ptr<PDF::ColorSpace>& colorSpace) {
    VYT_TRY {
        if (!colorSpace)
            VYT_THROW("Null color space");
        if (!colorSpace->GetId().empty())
            return;
        std::shared_ptr<PDF::Array> array = colorSpace->GetArray();
        if (!array)
            VYT_THROW("Null color space array");
        if (array->IsEmpty())
            VYT_THROW("Bad color space array");
        if (m_converting.size() >= MaxNesting || !m_converting.insert(array.get()).second)
            VYT_THROW("ColorSpace: Can't convert internal color space");
        struct Leave {
            // Takes the array out of the set on return and on an exception. It is created after
            // the insertion succeeded; otherwise a space that refers to itself would, on failing
            // in the inner call, remove the entry of the outer one. The size is tested before
            // inserting, so 32 arrays can be open at once and the next one throws.
            std::unordered_set<const PDF::Array*>& converting;
            const PDF::Array* array;
            ~Leave() { converting.erase(array); }
        } leave{m_converting, array.get()};
        auto family = PDF::ObjectCast<PDF::Name>(elementOf(array, 0));
        if (!family)
            VYT_THROW("The first element of color space array not a name");

        const std::string& name = family->GetValue();
        std::shared_ptr<ColorSpace> result;
        if (name == "CalGray")
            result = convertCalGray(array);
        else if (name == "CalRGB")
            result = convertCalRGB(array);
        else if (name == "Lab")
            result = convertLab(array);
        else if (name == "ICCBased")
            result = convertICCBased(array);
        else if (name == "Indexed")
            result = convertIndexed(array);
        else if (name == "Separation")
            result = convertSeparation(array);
        else if (name == "DeviceN")
            result = convertDeviceN(array);
        else if (name == "Pattern")
            result = convertPattern(array);
        else {
            // The exception text is fixed, so the trace is where the offending family name can be
            // found.
            LOG_TRACE("Error: Invalid color space name '%s'", name.c_str());
            VYT_THROW("Invalid color space name");
        }

        colorManager().AddColorSpace(result);
        colorSpace->SetId(result->GetGlobalResourceID());
    }
    VYT_CATCH
}

std::shared_ptr<ColorSpace> ColorSpaceConverter::GetColorSpace(const std::shared_ptr<PDF::Object>& value,
                                                                bool abbreviations) {
    VYT_TRY {
        return getColorSpace(value, abbreviations, 0);
    }
    VYT_CATCH
}

// Resolves names step by step until a built-in space or an array is reached. The recursion counts
// name steps, while nesting inside arrays is limited in Convert.
std::shared_ptr<ColorSpace> ColorSpaceConverter::getColorSpace(const std::shared_ptr<PDF::Object>& value,
                                                               bool abbreviations, int nameDepth) {
    if (auto name = PDF::ObjectCast<PDF::Name>(value)) {
        std::string text = name->GetValue();
        // Abbreviations are replaced before the resources are searched, so in an inline image G
        // means DeviceGray even if the page has a colour space resource of that name.
        if (abbreviations && !deviceOfAbbreviation(text).empty())
            text = deviceOfAbbreviation(text);
        // These names go straight to the manager, so a page resource with the same name is not
        // consulted.
        if (text == "DeviceGray" || text == "DeviceRGB" || text == "DeviceCMYK" || text == "Pattern")
            return colorManager().GetColorSpace(text, false);
        std::shared_ptr<PDF::Object> resource;
        // At the limit the resource stays empty and the unknown-name error follows. A resource
        // that names itself is therefore looked up 16 times, at depths 0 to 15, and then refused.
        if (nameDepth < MaxNameChain)
            resource = PDF::TypedResource::Target(m_context->GetResource(text, "ColorSpace"));
        if (!resource)
            VYT_THROW("Color space: unknown name");
        // The resource is not part of the inline image, so its names are read in full form from
        // here on.
        return getColorSpace(resource, false, nameDepth + 1);
    }
    if (auto array = PDF::ObjectCast<PDF::Array>(value))
        return colorManager().GetColorSpace(convertArray(abbreviations ? expandAbbreviations(array) : array), false);
    // Other kinds of value give an empty result instead of an exception, and the caller decides;
    // the CS and cs operators throw on it.
    return nullptr;
}

std::string ColorSpaceConverter::convertArray(const std::shared_ptr<PDF::Array>& array) {
    std::shared_ptr<PDF::Document> document = m_context->GetDocument();
    // The document's own list is asked first, so that uses of a listed array share one resource
    // and with it one design space and id.
    if (std::shared_ptr<PDF::ColorSpace> listed = document ? document->FindColorSpaceByObject(array) : nullptr) {
        Convert(listed);
        return listed->GetId();
    }
    // Without this lookup an unlisted array would be converted into a new space each time it is
    // met.
    auto known = m_unlisted.find(array);
    if (known != m_unlisted.end())
        return known->second;
    // An array the document does not list gets a resource of its own that
    // never enters the list.
    std::shared_ptr<PDF::ColorSpace> resource = PDF::ColorSpace::Create(document.get(), array);
    Convert(resource);
    // Stored after a successful conversion, so a failed array leaves no entry with an empty id
    // behind.
    m_unlisted[array] = resource->GetId();
    return resource->GetId();
}

// Serves spaces nested in other spaces. Unlike getColorSpace it does not search the page's
// resources: a name goes directly to the manager. A nested space is required wherever this is
// called, so an empty result throws, including the one for a missing value.
std::shared_ptr<ColorSpace> ColorSpaceConverter::convertInternal(const std::shared_ptr<PDF::Object>& object) {
    VYT_TRY {
        std::shared_ptr<ColorSpace> result;
        if (auto name = PDF::ObjectCast<PDF::Name>(object))
            result = colorManager().GetColorSpace(name->GetValue(), false);
        else if (auto array = PDF::ObjectCast<PDF::Array>(object))
            result = colorManager().GetColorSpace(convertArray(array), false);
        if (!result)
            VYT_THROW("ColorSpace: Can't convert internal color space");
        return result;
    }
    VYT_CATCH
}

// Gamma is a single number in this family, where CalRGB has an array. Its presence is tested first
// so that an absent key keeps the default of the new space.
std::shared_ptr<ColorSpace> ColorSpaceConverter::convertCalGray(const std::shared_ptr<PDF::Array>& array) {
    VYT_TRY {
        std::shared_ptr<PDF::Dictionary> parameters = cieParameters(array, "CalGray");
        std::shared_ptr<CalGrayColorSpace> space = CalGrayColorSpace::Create();
        readCIEPoints(parameters, "CalGray", *space);
        if (parameters->Has("Gamma", false))
            space->SetGamma(Utils::ConvertToFloat(valueOf(parameters, "Gamma")));
        return space;
    }
    VYT_CATCH
}

// Gamma and Matrix are optional arrays: each setter runs when its array is there, and the defaults
// of the new space hold otherwise.
std::shared_ptr<ColorSpace> ColorSpaceConverter::convertCalRGB(const std::shared_ptr<PDF::Array>& array) {
    VYT_TRY {
        std::shared_ptr<PDF::Dictionary> parameters = cieParameters(array, "CalRGB");
        std::shared_ptr<CalRGBColorSpace> space = CalRGBColorSpace::Create();
        readCIEPoints(parameters, "CalRGB", *space);
        std::vector<float> values;
        if (floatsOf(parameters, "Gamma", values))
            space->SetGamma(values);
        if (floatsOf(parameters, "Matrix", values))
            space->SetMatrix(values);
        return space;
    }
    VYT_CATCH
}

// WhitePoint must be present as for the other CIE families. Range concerns a and b and may be
// absent, in which case the space keeps its default.
std::shared_ptr<ColorSpace> ColorSpaceConverter::convertLab(const std::shared_ptr<PDF::Array>& array) {
    VYT_TRY {
        std::shared_ptr<PDF::Dictionary> parameters = cieParameters(array, "Lab");
        std::shared_ptr<LabColorSpace> space = LabColorSpace::Create();
        readCIEPoints(parameters, "Lab", *space);
        std::vector<float> values;
        if (floatsOf(parameters, "Range", values))
            space->SetRange(values);
        return space;
    }
    VYT_CATCH
}

// Sets component count, range and alternate before the profile is tried, because the alternate is
// what the space falls back to. The profile works on a copy of the stream's data source, so the
// document's own object is not shared with the design.
std::shared_ptr<ColorSpace> ColorSpaceConverter::convertICCBased(const std::shared_ptr<PDF::Array>& array) {
    VYT_TRY {
        if (array->GetSize() != 2)
            VYT_THROW("Bad ICCBased array");
        auto stream = PDF::ObjectCast<PDF::Stream>(elementOf(array, 1));
        if (!stream)
            VYT_THROW("ICCBased params not a stream");
        std::shared_ptr<ICCBasedColorSpace> space = ICCBasedColorSpace::Create();
        const int n = Utils::ConvertToInt(valueOf(stream, "N"));
        space->SetComponentsNumber(n);
        std::vector<float> range;
        if (floatsOf(stream, "Range", range))
            space->SetRange(range);

        if (stream->Has("Alternate", false)) {
            // A given alternate is converted like other nested spaces, so one that leads back to
            // this array is stopped by the set in Convert.
            space->SetAlternateColorSpace(convertInternal(valueOf(stream, "Alternate")));
        } else {
            // Without an alternate the component count picks one: 1 gives gray, 3 RGB, 4 CMYK. A
            // count such as 2 has no device space to stand in and throws, whereas with an explicit
            // Alternate this test is not reached.
            const char* device = n == 1 ? "DeviceGray" : n == 3 ? "DeviceRGB" : n == 4 ? "DeviceCMYK" : nullptr;
            if (!device)
                VYT_THROW("Invalid ICCBased N param value");
            space->SetAlternateColorSpace(colorManager().GetColorSpace(device, false));
        }

        const std::shared_ptr<PDF::DataSource>& data = stream->GetDataSource();
        std::shared_ptr<ICCColorProfile> profile =
            ICCColorProfile::Create(data ? PDF::ObjectCast<PDF::DataSource>(data->Copy()) : nullptr);
        try {
            // The handle is not used here. The call makes a profile that can't be opened fail now,
            // while the alternate can still take its place, and not later when colours are
            // computed.
            profile->GetHandle();
        } catch (const std::exception& error) {
            // Readers draw such a space as its alternate; the file is not
            // refused for it.
            auto reference = PDF::ObjectCast<PDF::Reference>(array->Get(1, false));
            // Element 1 is read without following it, so the log can name the object by number and
            // generation, such as "12 0".
            const std::string object = reference ? std::to_string(reference->GetNumber()) + " " +
                                                       std::to_string(reference->GetGeneration())
                                                 : std::string("(direct)");
            const std::string reason = error.what();
            // Just the first line of the reason is logged; when it has no line break, find returns
            // npos and substr keeps the whole text.
            LOG_WARNING("The ICC profile of color space %s can't be opened (%s); its alternate space is used",
                        object.c_str(), reason.substr(0, reason.find('\n')).c_str());
            // The unfinished ICC space is dropped. Convert then writes the alternate's id on the
            // PDF resource, so later uses of this array get the alternate directly.
            return space->GetAlternateColorSpace();
        }
        space->SetProfile(profile);
        return space;
    }
    VYT_CATCH
}

// The four elements are family, base space, highest index and lookup table. The table may come as
// a string or a stream, and each form is brought to one of the two setters of the space.
std::shared_ptr<ColorSpace> ColorSpaceConverter::convertIndexed(const std::shared_ptr<PDF::Array>& array) {
    VYT_TRY {
        if (array->GetSize() != 4)
            VYT_THROW("Bad Indexed array");
        std::shared_ptr<IndexedColorSpace> space = IndexedColorSpace::Create();
        space->SetBaseColorSpace(convertInternal(elementOf(array, 1)));
        space->SetMaxIndex(Utils::ConvertToInt(elementOf(array, 2)));

        std::shared_ptr<PDF::Object> lookup = elementOf(array, 3);
        if (auto hex = PDF::ObjectCast<PDF::HexString>(lookup)) {
            space->SetLookupString(PDF::ObjectCast<PDF::HexString>(hex->Copy()));
        } else if (auto literal = PDF::ObjectCast<PDF::CharString>(lookup)) {
            // A literal string is rewrapped as a hexadecimal one from its bytes, so the space
            // deals with one string type whichever notation the file used.
            space->SetLookupString(PDF::HexString::Create(std::string(literal->GetBytes())));
        } else if (auto stream = PDF::ObjectCast<PDF::Stream>(lookup)) {
            const std::shared_ptr<PDF::DataSource>& data = stream->GetDataSource();
            // The data source is copied but not decoded here; a stream without data passes null
            // on.
            space->SetLookup(data ? PDF::ObjectCast<PDF::DataSource>(data->Copy()) : nullptr);
        } else {
            // Logs details of a lookup written as an array, then fails like other wrong types. The
            // first element is read without following it, so a reference is reported as a
            // reference.
            if (auto entries = PDF::ObjectCast<PDF::Array>(lookup)) {
                LOG_TRACE("size=%i", entries->GetSize());
                if (!entries->IsEmpty())
                    LOG_TRACE("first elem type: %s", typeNameOf(entries->Get(0, false)).c_str());
            }
            VYT_THROW("Indexed: Invalid lookup: %s", typeNameOf(lookup).c_str());
        }
        return space;
    }
    VYT_CATCH
}

// The elements are family, colorant name, alternate and tint transform. The name is decoded before
// it is stored, and alternate and function are both required: either one missing or of the wrong
// type throws.
std::shared_ptr<ColorSpace> ColorSpaceConverter::convertSeparation(const std::shared_ptr<PDF::Array>& array) {
    VYT_TRY {
        if (array->GetSize() != 4)
            VYT_THROW("Bad Separation array");
        std::shared_ptr<SeparationColorSpace> space = SeparationColorSpace::Create();
        space->SetColorantName(decodedName(elementOf(array, 1), "Separation: invalid name"));
        space->SetAlternateColorSpace(convertInternal(elementOf(array, 2)));
        space->SetTintTransform(convertFunction(m_context, elementOf(array, 3), "Separation: invalid TintTransform"));
        return space;
    }
    VYT_CATCH
}

// Follows the layout of Separation with an array of names in place of the single one. The order of
// the names is kept, because the tints of a colour are matched to colorants by position.
std::shared_ptr<ColorSpace> ColorSpaceConverter::convertDeviceN(const std::shared_ptr<PDF::Array>& array) {
    VYT_TRY {
        std::shared_ptr<DeviceNColorSpace> space = DeviceNColorSpace::Create();
        auto names = PDF::ObjectCast<PDF::Array>(elementOf(array, 1));
        if (!names)
            VYT_THROW("DeviceN: invalid names");
        std::vector<std::string> colorants;
        colorants.reserve(static_cast<size_t>(names->GetSize()));
        for (int i = 0; i < names->GetSize(); ++i)
            colorants.push_back(decodedName(elementOf(names, i), "DeviceN: invalid names element"));
        space->SetColorantNames(colorants);

        space->SetAlternateColorSpace(convertInternal(elementOf(array, 2)));
        space->SetTintTransform(convertFunction(m_context, elementOf(array, 3), "DeviceN: invalid TintTransform"));

        if (array->GetSize() == 5) {
            auto attributes = PDF::ObjectCast<PDF::Dictionary>(elementOf(array, 4));
            if (!attributes)
                VYT_THROW("DeviceN: Invalid attributes");
            space->SetAttributes(convertAttributes(attributes));
        }
        return space;
    }
    VYT_CATCH
}

// The parts are independent and optional: a missing or mistyped Colorants, Process or MixingHints
// is skipped. Once a part is present its contents are checked, and a bad element throws and fails
// the whole DeviceN space. Colorant and process spaces are converted while the DeviceN array is
// still open, so they count towards the nesting limit.
std::shared_ptr<DeviceNColorSpaceAttributes>
ColorSpaceConverter::convertAttributes(const std::shared_ptr<PDF::Dictionary>& attributes) {
    VYT_TRY {
        std::shared_ptr<DeviceNColorSpaceAttributes> result = DeviceNColorSpaceAttributes::Create();
        auto subtype = PDF::ObjectCast<PDF::Name>(valueOf(attributes, "Subtype"));
        result->SetNChannel(subtype && subtype->GetValue() == "NChannel");

        if (auto colorants = PDF::ObjectCast<PDF::Dictionary>(valueOf(attributes, "Colorants")))
            for (const auto& entry : colorants->GetEntries())
                result->GetColorants()[Utils::DecodeName(entry.first)] =
                    convertInternal(valueOf(colorants, entry.first));

        if (auto process = PDF::ObjectCast<PDF::Dictionary>(valueOf(attributes, "Process"))) {
            // A Process dictionary must have both ColorSpace and Components: convertInternal
            // throws when the first is missing, the test below when the second is.
            result->SetProcessColorSpace(convertInternal(valueOf(process, "ColorSpace")));
            auto components = PDF::ObjectCast<PDF::Array>(valueOf(process, "Components"));
            if (!components)
                VYT_THROW("DeviceN: Bad Process components");
            for (int i = 0; i < components->GetSize(); ++i)
                result->GetProcessComponents().push_back(
                    decodedName(elementOf(components, i), "DeviceN: Bad Process components element"));
        }

        if (auto hints = PDF::ObjectCast<PDF::Dictionary>(valueOf(attributes, "MixingHints"))) {
            // Solidities and PrintingOrder name colorants as Colorants does, and
            // export encodes them alike: decoded here, so that escapes do not
            // double on each round trip. DotGain keys stay as read, the form
            // export writes them in.
            auto solidities = PDF::ObjectCast<PDF::Dictionary>(valueOf(hints, "Solidities"));
            // Looked up outside the condition because its presence is needed again for the check
            // against PrintingOrder at the end.
            if (solidities)
                for (const auto& entry : solidities->GetEntries())
                    result->GetSolidities()[Utils::DecodeName(entry.first)] =
                        Utils::ConvertToFloat(valueOf(solidities, entry.first));
            if (auto dotGain = PDF::ObjectCast<PDF::Dictionary>(valueOf(hints, "DotGain")))
                for (const auto& entry : dotGain->GetEntries())
                    result->GetDotGain()[entry.first] =
                        convertFunction(m_context, valueOf(dotGain, entry.first), "DeviceN: Bad DotGain element");
            auto order = PDF::ObjectCast<PDF::Array>(valueOf(hints, "PrintingOrder"));
            if (order)
                for (int i = 0; i < order->GetSize(); ++i)
                    result->GetPrintingOrder().push_back(
                        decodedName(elementOf(order, i), "DeviceN: Bad PrintingOrder element"));
            // Solidities need an order to go with them, so they are refused without one. The
            // reverse is accepted: PrintingOrder may stand alone.
            if (solidities && !order)
                throw CommonUtils::Exception("DeviceN: Absents PrintingOrder");
        }
        return result;
    }
    VYT_CATCH
}

// With one element the space has no base, which suits patterns that bring their own colours. A
// second element is the space in which the tint of an uncoloured pattern is given. The plain name
// Pattern does not come here; getColorSpace takes it from the manager.
std::shared_ptr<ColorSpace> ColorSpaceConverter::convertPattern(const std::shared_ptr<PDF::Array>& array) {
    VYT_TRY {
        if (array->GetSize() > 2)
            VYT_THROW("Bad Pattern array");
        std::shared_ptr<PatternColorSpace> space = PatternColorSpace::Create();
        if (array->GetSize() == 2)
            space->SetBaseColorSpace(convertInternal(elementOf(array, 1)));
        return space;
    }
    VYT_CATCH
}

} // namespace ConverterFromPDF
} // namespace ZRN

namespace ZRN {
namespace ConverterFromPDF {

namespace {

// A missing entry or one that is no text becomes an empty string, so the intent's optional texts
// need no separate handling.
std::string textOf(const std::shared_ptr<PDF::Dictionary>& dictionary, const char* key) {
    return getPDFTextString(valueOf(dictionary, key)).value_or(std::string());
}

// The id of the first listed ICCBased resource whose profile stream is the
// one the reference names; empty when none is, or when that one was never
// converted.
std::string listedProfile(PDF::Document& document, const PDF::Reference& profile) {
    for (const std::shared_ptr<PDF::ColorSpace>& resource : document.GetColorSpaces()) {
        std::shared_ptr<PDF::Array> array = resource ? resource->GetArray() : nullptr;
        // Two elements are needed because the profile stream is read from element 1 below.
        if (!array || array->GetSize() < 2)
            continue;
        auto family = PDF::ObjectCast<PDF::Name>(elementOf(array, 0));
        if (!family || family->GetValue() != "ICCBased")
            continue;
        // The element is read without following it: the search compares object references and so
        // finds the same profile without reading or comparing its data.
        auto stream = PDF::ObjectCast<PDF::Reference>(array->Get(1, false));
        if (stream && *stream == profile)
            return resource->GetId();
    }
    return std::string();
}

} // namespace

// A profile reference is preferred; the registry name is the fallback. The flag passed to Create
// depends on the first seven characters of S, so GTS_PDFX and GTS_PDFA1 both set it and a shorter
// or missing name does not. The intent is added to the design at the end, so a failure on the way
// adds none.
void ColorSpaceConverter::ConvertOutputIntent(const std::shared_ptr<PDF::Dictionary>& intent) {
    VYT_TRY {
        if (!intent)
            VYT_THROW("Null output intent");
        auto type = PDF::ObjectCast<PDF::Name>(valueOf(intent, "Type"));
        if (!type || type->GetValue() != "OutputIntent") {
            // A dictionary of another type is skipped without an error, so one stray entry doesn't
            // stop the import.
            LOG_TRACE("Not an intent");
            return;
        }
        const std::string registryName = textOf(intent, "RegistryName");
        const std::string info = textOf(intent, "Info");
        const std::string conditionIdentifier = textOf(intent, "OutputConditionIdentifier");
        const std::string condition = textOf(intent, "OutputCondition");
        auto subtype = PDF::ObjectCast<PDF::Name>(valueOf(intent, "S"));
        const bool pdfx = subtype && subtype->GetValue().compare(0, 7, "GTS_PDF") == 0;

        auto reference = PDF::ObjectCast<PDF::Reference>(intent->Get("DestOutputProfile", false, false));
        auto stream = PDF::ObjectCast<PDF::Stream>(valueOf(intent, "DestOutputProfile"));
        std::shared_ptr<OutputIntent> result;
        if (reference && stream) {
            std::shared_ptr<PDF::Document> document = m_context->GetDocument();
            std::string name = document ? listedProfile(*document, *reference) : std::string();
            // Empty means that no listed space uses this profile or that the one found has no id
            // yet. The profile is then loaded here.
            if (name.empty()) {
                if (!stream->GetDataSource())
                    VYT_THROW("Null output intent profile data source");
                std::shared_ptr<PDF::MemoryDataSource> profile = PDF::MemoryDataSource::Create();
                // The stream's filters are undone into memory first, because the colour manager
                // takes the plain bytes of the profile. The load call fills in the name under
                // which the new space is fetched below.
                PDF::DataSourceDecoder().Decode(stream->GetDataSource(), profile);
                const std::vector<uint8_t>& bytes = profile->GetData();
                colorManager().LoadICCBasedColorSpace(bytes.data(), bytes.size(), name);
                LOG_TRACE("Load intent from memory");
            }
            // Both ways meet here with a name. The cast matters for a listed space whose profile
            // could not be opened: its id belongs to the alternate, and unless that is ICCBased
            // itself the intent is refused.
            auto space = std::dynamic_pointer_cast<ICCBasedColorSpace>(colorManager().GetColorSpace(name, true));
            if (!space)
                VYT_THROW("Can't resolve or create ICC color space for output intent");
            result = OutputIntent::Create(space, pdfx, conditionIdentifier, info, condition);
        } else {
            // Without an embedded profile the registry name is what identifies the printing
            // condition, so it must not be empty.
            if (registryName.empty())
                VYT_THROW("Empty output intent registry name");
            result = OutputIntent::Create(registryName, pdfx, conditionIdentifier, info, condition);
            LOG_TRACE("Found profile for intent");
        }
        std::shared_ptr<Design> design = m_context->GetDesign();
        if (!design)
            VYT_THROW("Null design");
        design->AddOutputIntent(result);
    }
    VYT_CATCH
}

} // namespace ConverterFromPDF
} // namespace ZRN
