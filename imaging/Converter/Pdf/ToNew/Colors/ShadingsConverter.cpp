#include "imaging/Converter/Pdf/ToNew/Colors/ShadingsConverter.h"

#include "common/Exception.h"
#include "imaging/ColorManagement/Shadings/AxialShading.h"
#include "imaging/ColorManagement/Shadings/FunctionBasedShading.h"
#include "imaging/ColorManagement/Shadings/MeshShading.h"
#include "imaging/ColorManagement/Shadings/Shading.h"
#include "imaging/Converter/Pdf/ToNew/Colors/ColorSpacesConverter.h"
#include "imaging/Converter/Pdf/ToNew/Context.h"
#include "imaging/Converter/Pdf/ToNew/FunctionsConverter.h"
#include "imaging/Converter/Pdf/ToNew/Utils.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/Boolean.h"
#include "pdf/BaseTypes/DataSource.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/CrossReferenceTable.h"
#include "pdf/Document/Document.h"
#include "pdf/Document/Shading.h"

namespace ZRN {
namespace ConverterToPDFNew {

namespace {

// The kind a shading type stands for; the type number and the class agree
// for every shading the model makes.
template <class T>
const T& shadingAs(const Shading& shading) {
    const T* typed = dynamic_cast<const T*>(&shading);
    if (!typed)
        VYT_THROW("Invalid shading type %i", shading.GetShadingType());
    return *typed;
}

bool isMeshType(int type) {
    return type >= 4 && type <= 7;
}

} // namespace

void ShadingsConverter::ConvertDefinition(const std::shared_ptr<Shading>& shading) {
    VYT_TRY {
        if (!shading)
            VYT_THROW("Null shading");
        const std::string id = shading->GetGlobalResourceID();
        if (id.empty())
            VYT_THROW("Can't get shading ID");

        const int type = shading->GetShadingType();
        if (type < 1 || type > 7)
            VYT_THROW("Invalid shading type %i", type);
        std::shared_ptr<PDF::Dictionary> object;
        if (isMeshType(type))
            object = PDF::Stream::Create();
        else
            object = PDF::Dictionary::Create();

        buildCommonDefinition(*shading, *object);
        if (isMeshType(type))
            buildMeshDefinition(*shading, static_cast<PDF::Stream&>(*object));
        switch (type) {
        case 1:
            buildFunctionBasedDefinition(*shading, *object);
            break;
        case 2:
            buildAxialDefinition(*shading, *object);
            break;
        case 3:
            buildRadialDefinition(*shading, *object);
            break;
        case 4:
            buildFreeFormGouraudDefinition(*shading, *object);
            break;
        case 5:
            buildLatticeFormGouraudDefinition(*shading, *object);
            break;
        case 6:
            buildCoonsPatchDefinition(*shading, *object);
            break;
        case 7:
            buildTensorProductPatchDefinition(*shading, *object);
            break;
        }

        PDF::Document& document = *m_context->document;
        std::shared_ptr<PDF::Reference> reference = document.GetCrossReferenceTable()->AddObject(object);
        std::shared_ptr<PDF::Shading> written = PDF::Shading::Create(&document, reference);
        written->SetId(id);
        document.AddShading(written);
    }
    VYT_CATCH
}

void ShadingsConverter::buildCommonDefinition(const Shading& shading, PDF::Dictionary& object) {
    VYT_TRY {
        object.Set("ShadingType", PDF::Integer::Create(shading.GetShadingType()));
        object.Set("ColorSpace", ColorSpacesConverter(m_context).ConvertUsing(shading.GetColorSpace()));
        if (!shading.GetBBox().IsEmpty())
            object.Set("BBox", Utils::createArrayFrom(shading.GetBBox()));
        object.Set("AntiAlias", PDF::Boolean::Create(shading.GetAntiAlias()));
        if (shading.GetFunction()) {
            object.Set("Function", FunctionsConverter(m_context).Convert(shading.GetFunction()));
        } else if (!shading.GetFunctions().empty()) {
            std::shared_ptr<PDF::Array> functions = PDF::Array::Create();
            Utils::createFunctionArray(m_context, shading.GetFunctions(), functions);
            object.Set("Function", functions);
        }
    }
    VYT_CATCH
}

void ShadingsConverter::buildMeshDefinition(const Shading& shading, PDF::Stream& object) {
    VYT_TRY {
        const MeshShading& mesh = shadingAs<MeshShading>(shading);
        object.Set("BitsPerCoordinate", PDF::Integer::Create(mesh.GetBitsPerCoordinate()));
        object.Set("BitsPerComponent", PDF::Integer::Create(mesh.GetBitsPerComponent()));
        object.Set("Decode", Utils::createArrayFrom(mesh.GetDecode()));
        // Still encoded as read: the stream takes over the data's filters.
        const std::shared_ptr<PDF::DataSource>& data = mesh.GetData();
        if (!data)
            VYT_THROW("Null data source");
        object.SetDataSource(PDF::ObjectCast<PDF::DataSource>(data->Copy()));
    }
    VYT_CATCH
}

void ShadingsConverter::buildFunctionBasedDefinition(const Shading& shading, PDF::Dictionary& object) {
    VYT_TRY {
        const FunctionBasedShading& typed = shadingAs<FunctionBasedShading>(shading);
        if (!typed.GetDomain().empty())
            object.Set("Domain", Utils::createArrayFrom(typed.GetDomain()));
        object.Set("Matrix", Utils::createArrayFrom(typed.GetMatrix()));
    }
    VYT_CATCH
}

void ShadingsConverter::buildAxialDefinition(const Shading& shading, PDF::Dictionary& object) {
    VYT_TRY {
        const AxialShading& typed = shadingAs<AxialShading>(shading);
        object.Set("Coords", Utils::createArrayFrom(typed.GetCoords()));
        if (!typed.GetDomain().empty())
            object.Set("Domain", Utils::createArrayFrom(typed.GetDomain()));
        if (!typed.GetExtend().empty())
            object.Set("Extend", Utils::createArrayFrom(typed.GetExtend()));
    }
    VYT_CATCH
}

void ShadingsConverter::buildRadialDefinition(const Shading& shading, PDF::Dictionary& object) {
    VYT_TRY {
        // The radial kind is an axial one with circles for end points.
        buildAxialDefinition(shading, object);
    }
    VYT_CATCH
}

void ShadingsConverter::buildFreeFormGouraudDefinition(const Shading& shading, PDF::Dictionary& object) {
    VYT_TRY {
        object.Set("BitsPerFlag", PDF::Integer::Create(shadingAs<MeshShading>(shading).GetBitsPerFlag()));
    }
    VYT_CATCH
}

void ShadingsConverter::buildLatticeFormGouraudDefinition(const Shading& shading, PDF::Dictionary& object) {
    VYT_TRY {
        // The lattice form keeps its VerticesPerRow where the others keep
        // their flag width.
        object.Set("VerticesPerRow", PDF::Integer::Create(shadingAs<MeshShading>(shading).GetBitsPerFlag()));
    }
    VYT_CATCH
}

void ShadingsConverter::buildCoonsPatchDefinition(const Shading& shading, PDF::Dictionary& object) {
    VYT_TRY {
        buildFreeFormGouraudDefinition(shading, object);
    }
    VYT_CATCH
}

void ShadingsConverter::buildTensorProductPatchDefinition(const Shading& shading, PDF::Dictionary& object) {
    VYT_TRY {
        buildFreeFormGouraudDefinition(shading, object);
    }
    VYT_CATCH
}

} // namespace ConverterToPDFNew
} // namespace ZRN
