/*
 * Reads a shading element into a shading object, registers it with the colour manager under its
 * global resource ID, and adds a pattern that paints with it. Convert drives this: convertByType
 * creates the class for the type number and fills it, through convertMesh for the four mesh types.
 * All types pass through ConvertCommon, which also stores the element's matrix in m_matrix.
 * Convert puts that matrix on the pattern, so the shading must be read before the pattern is
 * filled. Neither the shading nor its id is registered until reading has succeeded.
 */
#include "imaging/Converter/Tsvg/From/ShadingsConverter.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/Patterns/ShadingPattern.h"
#include "imaging/ColorManagement/Shadings/AxialShading.h"
#include "imaging/ColorManagement/Shadings/CoonsPatchShading.h"
#include "imaging/ColorManagement/Shadings/FreeFormGouraudShading.h"
#include "imaging/ColorManagement/Shadings/FunctionBasedShading.h"
#include "imaging/ColorManagement/Shadings/LatticeFormGouraudShading.h"
#include "imaging/ColorManagement/Shadings/RadialShading.h"
#include "imaging/ColorManagement/Shadings/TensorProductPatchShading.h"
#include "imaging/Converter/Tsvg/From/ColorManagerConverter.h"
#include "imaging/Converter/Tsvg/From/Context.h"
#include "imaging/Converter/Tsvg/From/DataSourceConverter.h"
#include "imaging/Converter/Tsvg/From/FunctionsConverter.h"
#include "imaging/Converter/Tsvg/From/Utils.h"
#include "imaging/Objects/Function.h"

#include <xercesc/dom/DOMElement.hpp>

#include <vector>

XERCES_CPP_NAMESPACE_USE

namespace ZRN {
namespace ConverterFromTSVG {

namespace {

// The values are handed on as parsed; how many there are is not checked here.
std::vector<float> floats(const DOMElement* element, TsvgName name) {
    std::vector<float> values;
    Utils::ConvertToFloatArray(Utils::Raw(element, name), ',', values);
    return values;
}

// A template because the axial and radial classes are used through setters of the same names. In
// PDF terms the coordinates are x0, y0, x1, y1 for an axial shading and x0, y0, r0, x1, y1, r1 for
// a radial one.
template <typename Type>
void readGradient(const DOMElement* element, Type& shading) {
    shading.SetCoords(floats(element, TsvgName::ShadingCoords));
    shading.SetDomain(floats(element, TsvgName::ShadingDomain));
    std::vector<bool> extend;
    // In PDF the two flags say whether the colour continues before the start and beyond the end of
    // the gradient.
    Utils::ConvertToBoolArray(Utils::Raw(element, TsvgName::ShadingExtend), ',', extend);
    shading.SetExtend(extend);
}

// Throws instead of returning null, so callers use the manager without a test of their own.
std::shared_ptr<ColorManager> requireManager(Context* context) {
    std::shared_ptr<ColorManager> manager = context->GetColorManager();
    if (!manager)
        VYT_THROW("Null color manager");
    return manager;
}

} // namespace

// The matrix belongs to the pattern and not to the shading. Two elements that differ only in their
// matrix can therefore use one held shading, while a pattern is built for each of them. The id is
// tied to the shading's resource ID after the exchange for a held shading, so it names the one the
// manager keeps.
void ShadingsConverter::Convert(const DOMElement* element) {
    try {
        VYT_TRY {
            if (!element)
                VYT_THROW("Null shading element");
            const std::string id = Utils::Text(element, TsvgName::ShadingId);
            std::shared_ptr<Shading> shading = convertByType(element, Utils::Int(element, TsvgName::ShadingType));
            std::shared_ptr<ColorManager> manager = requireManager(m_context);
            // An equal shading already held is the one colours must reach.
            if (!manager->AddShading(shading))
                if (std::shared_ptr<Shading> held = manager->GetShading(shading->GetGlobalResourceID()))
                    shading = held;
            m_context->GetResources().AddShadingResource(id, shading->GetGlobalResourceID());
            std::shared_ptr<ShadingPattern> pattern = ShadingPattern::Create();
            pattern->matrix = m_matrix;
            pattern->SetShading(shading);
            manager->AddPattern(pattern);
        }
        VYT_CATCH
    } catch (...) {
        // The failure stops here, so the caller can go on with the next shading element.
        Utils::LogCaught();
    }
}

// The numbers are the PDF shading types. In every case the common part is read first and the
// fields of the type after it.
std::shared_ptr<Shading> ShadingsConverter::convertByType(const DOMElement* element, int type) {
    VYT_TRY {
        switch (type) {
        // Colour here is a function of two coordinates, so there is a domain but neither an axis
        // nor extend flags to read.
        case 1: {
            std::shared_ptr<FunctionBasedShading> shading = FunctionBasedShading::Create();
            ConvertCommon(element, *shading);
            shading->SetDomain(floats(element, TsvgName::ShadingDomain));
            return shading;
        }
        case 2: {
            std::shared_ptr<AxialShading> shading = AxialShading::Create();
            ConvertCommon(element, *shading);
            readGradient(element, *shading);
            return shading;
        }
        case 3: {
            std::shared_ptr<RadialShading> shading = RadialShading::Create();
            ConvertCommon(element, *shading);
            readGradient(element, *shading);
            return shading;
        }
        // Types 4 to 7 are filled through their common base, MeshShading, since the same
        // attributes describe them all. What differs is the class created and, for the lattice,
        // the last field.
        case 4: {
            std::shared_ptr<MeshShading> shading = FreeFormGouraudShading::Create();
            convertMesh(element, *shading, false);
            return shading;
        }
        case 5: {
            // A lattice has its vertices in rows and no edge flags, hence the true that selects
            // the row length in convertMesh.
            std::shared_ptr<MeshShading> shading = LatticeFormGouraudShading::Create();
            convertMesh(element, *shading, true);
            return shading;
        }
        case 6: {
            std::shared_ptr<MeshShading> shading = CoonsPatchShading::Create();
            convertMesh(element, *shading, false);
            return shading;
        }
        case 7: {
            std::shared_ptr<MeshShading> shading = TensorProductPatchShading::Create();
            convertMesh(element, *shading, false);
            return shading;
        }
        // Also reached when the type attribute yields some other number, and thrown before
        // anything has been created.
        default:
            VYT_THROW("Invalid shading type");
        }
    }
    VYT_CATCH
}

// Has an effect beyond the shading passed in: the last step overwrites m_matrix, which Convert
// reads later. The kind selects how the space is found: 1 a device space by number, 3 a separation
// by name, 6 a DeviceN space. Each way may yield null, and one check after the branches covers
// them all before the space is set.
void ShadingsConverter::ConvertCommon(const DOMElement* element, Shading& shading) {
    VYT_TRY {
        const int kind = Utils::Int(element, TsvgName::ShadingColorKind);
        const int spaceNumber = Utils::Int(element, TsvgName::ShadingColorSpace);
        std::shared_ptr<ColorManager> manager = requireManager(m_context);
        std::shared_ptr<ColorSpace> space;
        if (kind == 1) {
            // Stays null for a number outside 1 to 4, which is how the check below recognises it.
            // Numbers 3 and 4 both lead to DeviceGray.
            const char* name = nullptr;
            if (spaceNumber == 1)
                name = "DeviceCMYK";
            else if (spaceNumber == 2)
                name = "DeviceRGB";
            else if (spaceNumber == 3 || spaceNumber == 4)
                name = "DeviceGray";
            if (!name) {
                // The log line carries the offending number, which the fixed text of the exception
                // does not.
                LOG_ERROR("Invalid shading color space %i", spaceNumber);
                VYT_THROW("Invalid shading color space");
            }
            space = manager->GetColorSpace(name, true);
        } else if (kind == 3) {
            space = manager->GetSeparationColorSpace(Utils::Text(element, TsvgName::ShadingColorName), false);
        } else if (kind == 6) {
            // The same attribute that holds a single name for kind 3 is passed on whole here, and
            // ConvertDeviceN interprets it.
            space = ColorManagerConverter(m_context).ConvertDeviceN(Utils::Text(element, TsvgName::ShadingColorName));
        } else {
            LOG_ERROR("Invalid shading color kind %i", kind);
            VYT_THROW("Invalid shading color kind");
        }
        if (!space)
            VYT_THROW("Can't resolve shading color space");
        shading.SetColorSpace(space);
        shading.SetAntiAlias(Utils::Bool(element, TsvgName::ShadingAntiAlias));
        if (const DOMElement* function = Utils::FirstBelow(element, TsvgName::ShadingFunction))
            shading.SetFunction(FunctionsConverter(m_context).Convert(function));
        m_matrix = Matrix(floats(element, TsvgName::ShadingMatrix));
    }
    VYT_CATCH
}

// The common part comes first, so a bad colour space is reported before any mesh field. The flag
// setter does double duty: for a lattice it receives the vertices per row, so a row length of 5 is
// stored through SetBitsPerFlag(5). Code that reads the field back must know which form the mesh
// has. The other three mesh types store the real width of their edge flags there.
void ShadingsConverter::convertMesh(const DOMElement* element, MeshShading& shading, bool lattice) {
    VYT_TRY {
        ConvertCommon(element, shading);
        shading.SetBitsPerCoordinate(Utils::Int(element, TsvgName::ShadingBitsPerCoordinate));
        shading.SetBitsPerComponent(Utils::Int(element, TsvgName::ShadingBitsPerComponent));
        shading.SetDecode(floats(element, TsvgName::ShadingDecode));
        const DOMElement* data = Utils::FirstBelow(element, TsvgName::ShadingDataSource);
        // A mesh without vertices could not be written out.
        if (!data)
            VYT_THROW("Null data source");
        shading.SetData(DataSourceConverter(m_context).Convert(data));
        shading.SetBitsPerFlag(
            Utils::Int(element, lattice ? TsvgName::ShadingVerticesPerRow : TsvgName::ShadingBitsPerFlag));
    }
    VYT_CATCH
}

} // namespace ConverterFromTSVG
} // namespace ZRN
