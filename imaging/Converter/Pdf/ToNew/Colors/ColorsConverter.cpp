#include "imaging/Converter/Pdf/ToNew/Colors/ColorsConverter.h"

#include "common/Exception.h"
#include "imaging/ColorManagement/ColorInstance.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/DesignNamedColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/PatternColorSpace.h"
#include "imaging/ColorManagement/Patterns/ShadingPattern.h"
#include "imaging/ColorManagement/Shadings/Shading.h"
#include "imaging/Converter/Pdf/ToNew/Colors/ColorSpacesConverter.h"
#include "imaging/Converter/Pdf/ToNew/Context.h"
#include "imaging/Converter/Pdf/ToNew/Utils.h"
#include "common/Log/Log.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/Document/Content.h"
#include "pdf/Document/Document.h"
#include "pdf/Document/IResourceProvider.h"
#include "pdf/Document/Pattern.h"

namespace ZRN {
namespace ConverterToPDFNew {

void ColorsConverter::Convert(const ColorInstance& color, bool fill) {
    VYT_TRY {
        std::shared_ptr<ColorSpace> colorSpace = color.GetColorSpace();
        if (!colorSpace || m_context->IsUncolouredTarget())
            return;
        Utils::Operands operands;
        switch (colorSpace->GetType()) {
        case ColorSpace::Type::Shading:
            // A shading space selects no colour: the path writer paints the
            // shading inside the clip; an "sh" here would paint it over the
            // whole clip before the path, and "scn" would have no space.
            return;
        case ColorSpace::Type::Pattern:
            if (!patternOperands(color, operands))
                return;
            break;
        case ColorSpace::Type::DesignNamed: {
            ColorInstance named = static_cast<const DesignNamedColorSpace&>(*colorSpace).GetColor();
            const std::vector<float>& components = color.GetValue().components;
            named.ApplyTint(components.empty() ? 1.0f : components.front());
            Convert(named, fill);
            return;
        }
        default: {
            ColorSpacesConverter(m_context).ConvertDraw(colorSpace, fill);
            const std::vector<float>& components = color.GetValue().components;
            m_context->GetCurrentContent()->AddOperation(fill ? "scn" : "SCN", components.data(), components.size());
            return;
        }
        }
        ColorSpacesConverter(m_context).ConvertDraw(colorSpace, fill);
        m_context->GetCurrentContent()->AddOperation(fill ? "scn" : "SCN", operands);
    }
    VYT_CATCH
}

bool ColorsConverter::patternOperands(const ColorInstance& color, Utils::Operands& operands) {
    VYT_TRY {
        std::shared_ptr<Pattern> pattern = color.GetPattern();
        if (!pattern)
            VYT_THROW("Null pattern in color");
        if (auto shading = std::dynamic_pointer_cast<ShadingPattern>(pattern)) {
            if (!shading->GetShading() || !shading->GetShading()->GetColorSpace()) {
                LOG_TRACE("Ignore ShadingPattern");
                return false;
            }
        }
        const std::string id = pattern->GetGlobalResourceID();
        // Also what a tiling cell that paints with its own pattern meets: the
        // pattern is registered only once its content is complete.
        std::shared_ptr<PDF::Pattern> written = m_context->document->FindPatternByName(id);
        auto reference = written ? PDF::ObjectCast<PDF::Reference>(written->GetObject()) : nullptr;
        if (!reference)
            VYT_THROW("Can't get PDF pattern %s", id.c_str());
        const std::string name = reference->MakeResourceName("PT");
        m_context->GetCurrentResourceProvider()->AddResource(name, "Pattern", reference);
        // An uncoloured pattern is painted in the colour its components give
        // in the pattern space's base; they come before the name.
        const auto& space = static_cast<const PatternColorSpace&>(*color.GetColorSpace());
        if (space.GetBaseColorSpace())
            Utils::transformToVector(color.GetValue().components, operands);
        operands.push_back(PDF::Name::Create(name));
        return true;
    }
    VYT_CATCH
}

} // namespace ConverterToPDFNew
} // namespace ZRN
