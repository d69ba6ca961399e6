/*
 * Reads shading dictionaries into shading models and registers them with the design's colour
 * manager. Convert picks a method by ShadingType; that method fills the entries common to all
 * types through convertCommon and then adds its own. The four mesh types share one template, and
 * the axial and radial types share one reader. The identifier written back to the PDF shading
 * marks it as done and links it to the model, so it is set after registration. Failures travel as
 * exceptions whose text names the offending key.
 */
#include "imaging/Converter/Pdf/From/ShadingsConverter.h"

#include "common/Exception.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaces/ShadingColorSpace.h"
#include "imaging/ColorManagement/Shadings/AxialShading.h"
#include "imaging/ColorManagement/Shadings/CoonsPatchShading.h"
#include "imaging/ColorManagement/Shadings/FreeFormGouraudShading.h"
#include "imaging/ColorManagement/Shadings/FunctionBasedShading.h"
#include "imaging/ColorManagement/Shadings/LatticeFormGouraudShading.h"
#include "imaging/ColorManagement/Shadings/RadialShading.h"
#include "imaging/ColorManagement/Shadings/TensorProductPatchShading.h"
#include "imaging/Converter/Pdf/From/ColorSpaceConverter.h"
#include "imaging/Converter/Pdf/From/Context.h"
#include "imaging/Converter/Pdf/From/FunctionsConverter.h"
#include "imaging/Converter/Pdf/From/Utils.h"
#include "imaging/Design/Design.h"
#include "imaging/Objects/Function.h"
#include "imaging/Objects/Geom/Matrix.h"
#include "imaging/Objects/Geom/Rect.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/DataSource.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/Shading.h"

#include <string>
#include <vector>

namespace ZRN {
namespace ConverterFromPDF {

namespace {

// Gives dictionary lookups here the same flags. The dictionary must not be null, as it is
// dereferenced at once.
std::shared_ptr<PDF::Object> valueOf(const std::shared_ptr<PDF::Dictionary>& dictionary, const char* key) {
    return dictionary->Get(key, true, false);
}

// An integer the shading cannot do without: a missing key is named, a value
// of the wrong kind fails as the value utilities say.
int requiredInt(const std::shared_ptr<PDF::Dictionary>& dictionary, const char* key, const char* owner) {
    // The owner goes into the message: a mesh without BitsPerCoordinate fails with "Mesh: Bad
    // BitsPerCoordinate".
    std::shared_ptr<PDF::Object> value = valueOf(dictionary, key);
    if (!value)
        VYT_THROW("%s: Bad %s", owner, key);
    return Utils::ConvertToInt(value);
}

// The numbers of an array entry; `message` when it is no array.
std::vector<float> floatsOf(const std::shared_ptr<PDF::Dictionary>& dictionary, const char* key,
                            const char* owner) {
    // A missing key fails here just like a value that is no array, so callers test optional keys
    // with Has before calling.
    auto array = PDF::ObjectCast<PDF::Array>(valueOf(dictionary, key));
    if (!array)
        VYT_THROW("%s: Bad %s", owner, key);
    std::vector<float> values;
    Utils::ConvertToFloatArray(array, values);
    return values;
}

// Coords, and Domain and Extend when present: what axial and radial
// shadings read alike.
void readAxis(const std::shared_ptr<PDF::Dictionary>& dictionary, AxialShading& shading, const char* owner) {
    // Coords is mandatory. In PDF it has four numbers for an axial shading and six for a radial
    // one; one reader serves both because it passes on whatever length it reads.
    shading.SetCoords(floatsOf(dictionary, "Coords", owner));
    // When Domain or Extend is absent its setter is not called, so the model keeps the value it
    // was created with.
    if (dictionary->Has("Domain", false))
        shading.SetDomain(floatsOf(dictionary, "Domain", owner));
    if (dictionary->Has("Extend", false)) {
        auto array = PDF::ObjectCast<PDF::Array>(valueOf(dictionary, "Extend"));
        if (!array)
            VYT_THROW("%s: Bad Extend", owner);
        // Extend holds two booleans in PDF, for the start and the end of the axis, so it needs its
        // own reading instead of floatsOf.
        std::vector<bool> extend;
        Utils::ConvertToBoolArray(array, extend);
        shading.SetExtend(extend);
    }
}

// Functions kept in streams pass this test as well, since a stream is also a dictionary.
std::shared_ptr<Function> convertFunction(Context* context, const std::shared_ptr<PDF::Object>& object) {
    auto function = PDF::ObjectCast<PDF::Dictionary>(object);
    if (!function)
        VYT_THROW("Shading: Bad Function");
    return FunctionsConverter(context).Convert(function);
}

} // namespace

// An empty identifier means not yet converted, which makes repeated calls harmless. Everything
// that can reject the dictionary runs before AddShading, and the identifier is written after it,
// so a malformed shading stays unmarked and can be tried again. The model is looked up by
// identifier afterwards because the manager may hold an equal one added earlier.
void ShadingsConverter::Convert(const std::shared_ptr<PDF::Shading>& shading) {
    VYT_TRY {
        if (!shading)
            VYT_THROW("Null shading");
        if (!shading->GetId().empty())
            return;
        std::shared_ptr<PDF::Dictionary> dictionary = shading->GetDictionary();
        if (!dictionary)
            VYT_THROW("Null shading dictionary");
        std::shared_ptr<Design> design = m_context->GetDesign();
        if (!design || !design->GetColorManager())
            VYT_THROW("Null color manager");

        std::shared_ptr<Shading> result;
        const int type = requiredInt(dictionary, "ShadingType", "Shading");
        switch (type) {
        // Types 1 to 3 compute colour from position through a function, so their methods demand a
        // Function entry.
        case 1:
            result = convertFunctionBased(dictionary);
            break;
        case 2:
            result = convertAxial(dictionary);
            break;
        case 3:
            result = convertRadial(dictionary);
            break;
        // Types 4 to 7 are meshes whose geometry comes from stream data. They need a stream, and
        // their Function is optional.
        case 4:
            result = convertFreeFormGouraud(dictionary);
            break;
        case 5:
            result = convertLatticeFormGouraud(dictionary);
            break;
        case 6:
            result = convertCoonsPatch(dictionary);
            break;
        case 7:
            result = convertTensorProductPatch(dictionary);
            break;
        // Nothing has been registered at this point, so an unknown type leaves the manager without
        // a new shading.
        default:
            VYT_THROW("Invalid ShadingType %i", type);
        }

        ColorManager& manager = *design->GetColorManager();
        manager.AddShading(result);
        const std::string& id = result->GetGlobalResourceID();
        shading->SetId(id);
        // The space stands for the shading the manager keeps under the
        // identifier, which is this one unless an equal one came first.
        std::shared_ptr<Shading> kept = manager.GetShading(id);
        manager.AddColorSpace(ShadingColorSpace::Create(kept ? kept : result));
    }
    VYT_CATCH
}

// ColorSpace is needed for all seven types. BBox and AntiAlias are touched just when their keys
// exist, so the model's initial values stand otherwise. The inline flag is false because a
// shading's colour space uses full names.
void ShadingsConverter::convertCommon(const std::shared_ptr<PDF::Dictionary>& dictionary, Shading& shading,
                                      bool functionRequired) {
    VYT_TRY {
        std::shared_ptr<ColorSpace> colorSpace =
            ColorSpaceConverter(m_context).GetColorSpace(valueOf(dictionary, "ColorSpace"), false);
        if (!colorSpace)
            VYT_THROW("Unknown ColorSpace");
        shading.SetColorSpace(colorSpace);

        if (dictionary->Has("BBox", false)) {
            auto box = PDF::ObjectCast<PDF::Array>(valueOf(dictionary, "BBox"));
            if (!box)
                VYT_THROW("Shading: Bad BBox");
            std::vector<float> values;
            Utils::ConvertToFloatArray(box, values);
            shading.SetBBox(Rect(values));
        }
        if (dictionary->Has("AntiAlias", false))
            shading.SetAntiAlias(Utils::ConvertToBool(valueOf(dictionary, "AntiAlias")));

        if (functionRequired || dictionary->Has("Function", false)) {
            // With functionRequired set this is reached even when the key is missing, so that the
            // absence ends in an error instead of a shading without a function.
            std::shared_ptr<PDF::Object> function = valueOf(dictionary, "Function");
            if (auto list = PDF::ObjectCast<PDF::Array>(function)) {
                std::vector<std::shared_ptr<Function>> functions;
                functions.reserve(static_cast<size_t>(list->GetSize()));
                // The file's order must be kept, since in PDF the nth function yields the nth
                // colour component: for an RGB shading three functions give red, green and blue.
                for (int i = 0; i < list->GetSize(); ++i)
                    functions.push_back(convertFunction(m_context, list->Get(i, true)));
                shading.SetFunctions(functions);
            } else {
                // Whatever is not an array arrives here, and convertFunction rejects it unless it
                // is a dictionary.
                shading.SetFunction(convertFunction(m_context, function));
            }
        }
    }
    VYT_CATCH
}

// Unlike the Domain of the other types, Decode has no fallback, because raw vertex numbers mean
// nothing without it. In PDF it holds a minimum and maximum for x, for y and for each colour
// value, ten numbers for RGB. With 16-bit coordinates a raw 0 stands for the minimum and 65535 for
// the maximum.
void ShadingsConverter::convertCommonMesh(const std::shared_ptr<PDF::Dictionary>& dictionary, MeshShading& shading) {
    VYT_TRY {
        shading.SetDecode(floatsOf(dictionary, "Decode", "Mesh"));
        shading.SetBitsPerCoordinate(requiredInt(dictionary, "BitsPerCoordinate", "Mesh"));
        shading.SetBitsPerComponent(requiredInt(dictionary, "BitsPerComponent", "Mesh"));
        auto stream = PDF::ObjectCast<PDF::Stream>(dictionary);
        if (!stream)
            VYT_THROW("Mesh: Not a stream");
        // Vertices are read where they are used, with the widths and ranges
        // stored beside them.
        const std::shared_ptr<PDF::DataSource>& data = stream->GetDataSource();
        shading.SetData(data ? PDF::ObjectCast<PDF::DataSource>(data->Copy()) : nullptr);
    }
    VYT_CATCH
}

// Domain and Matrix are optional and are set only if present. Matrix is built directly from the
// numbers in the array.
std::shared_ptr<Shading> ShadingsConverter::convertFunctionBased(const std::shared_ptr<PDF::Dictionary>& dictionary) {
    VYT_TRY {
        std::shared_ptr<FunctionBasedShading> shading = FunctionBasedShading::Create();
        convertCommon(dictionary, *shading, true);
        if (dictionary->Has("Domain", false))
            shading->SetDomain(floatsOf(dictionary, "Domain", "FunctionBasedShading"));
        if (dictionary->Has("Matrix", false))
            shading->SetMatrix(Matrix(floatsOf(dictionary, "Matrix", "FunctionBasedShading")));
        return shading;
    }
    VYT_CATCH
}

// The common entries come first, so a bad colour space or function is reported before a bad
// Coords.
std::shared_ptr<Shading> ShadingsConverter::convertAxial(const std::shared_ptr<PDF::Dictionary>& dictionary) {
    VYT_TRY {
        std::shared_ptr<AxialShading> shading = AxialShading::Create();
        convertCommon(dictionary, *shading, true);
        readAxis(dictionary, *shading, "AxialShading");
        return shading;
    }
    VYT_CATCH
}

// Passes a RadialShading to the axial reader, which relies on the radial class deriving from the
// axial one.
std::shared_ptr<Shading> ShadingsConverter::convertRadial(const std::shared_ptr<PDF::Dictionary>& dictionary) {
    VYT_TRY {
        std::shared_ptr<RadialShading> shading = RadialShading::Create();
        convertCommon(dictionary, *shading, true);
        readAxis(dictionary, *shading, "RadialShading");
        return shading;
    }
    VYT_CATCH
}

// Mesh must derive from MeshShading and offer Create and SetBitsPerFlag. The template is defined
// in this source file, so it can be instantiated just here, by the four methods below. The
// function is not required: in PDF, vertices carry full colour components without one and a single
// parameter with one.
template <class Mesh>
std::shared_ptr<Shading> ShadingsConverter::convertMesh(const std::shared_ptr<PDF::Dictionary>& dictionary,
                                                        const char* flagKey) {
    VYT_TRY {
        std::shared_ptr<Mesh> shading = Mesh::Create();
        convertCommon(dictionary, *shading, false);
        convertCommonMesh(dictionary, *shading);
        shading->SetBitsPerFlag(requiredInt(dictionary, flagKey, "Mesh"));
        return shading;
    }
    VYT_CATCH
}

// Each vertex in the data starts with an edge flag, which tells how it joins the previous
// triangle, so the flag's width is needed to read the stream.
std::shared_ptr<Shading> ShadingsConverter::convertFreeFormGouraud(const std::shared_ptr<PDF::Dictionary>& dictionary) {
    return convertMesh<FreeFormGouraudShading>(dictionary, "BitsPerFlag");
}

// Lattice vertices carry no flags; rows of a fixed length define the triangles instead. A
// VerticesPerRow of 5 is therefore stored through SetBitsPerFlag as 5, and code reading this class
// must take it as a count, not as a width in bits.
std::shared_ptr<Shading>
ShadingsConverter::convertLatticeFormGouraud(const std::shared_ptr<PDF::Dictionary>& dictionary) {
    return convertMesh<LatticeFormGouraudShading>(dictionary, "VerticesPerRow");
}

std::shared_ptr<Shading> ShadingsConverter::convertCoonsPatch(const std::shared_ptr<PDF::Dictionary>& dictionary) {
    return convertMesh<CoonsPatchShading>(dictionary, "BitsPerFlag");
}

// Reads the same keys as the Coons form. The model's class is what records that a full patch has
// sixteen control points instead of twelve, so the two must not be merged.
std::shared_ptr<Shading>
ShadingsConverter::convertTensorProductPatch(const std::shared_ptr<PDF::Dictionary>& dictionary) {
    return convertMesh<TensorProductPatchShading>(dictionary, "BitsPerFlag");
}

} // namespace ConverterFromPDF
} // namespace ZRN
