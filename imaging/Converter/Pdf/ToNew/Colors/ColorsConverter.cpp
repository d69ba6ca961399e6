#include "imaging/Converter/Pdf/ToNew/Colors/ColorsConverter.h"

#include "common/Exception.h"
#include "imaging/ColorManagement/ColorInstance.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/DesignNamedColorSpace.h"
#include "imaging/Converter/Pdf/ToNew/Colors/ColorSpacesConverter.h"
#include "imaging/Converter/Pdf/ToNew/Context.h"
#include "imaging/Converter/Pdf/ToNew/Utils.h"
#include "pdf/Document/Content.h"

namespace ZRN {
namespace ConverterToPDFNew {

void ColorsConverter::Convert(const ColorInstance& color, bool fill) {
    VYT_TRY {
        std::shared_ptr<ColorSpace> colorSpace = color.GetColorSpace();
        if (!colorSpace)
            return;
        Utils::Operands operands;
        switch (colorSpace->GetType()) {
        case ColorSpace::Type::Shading:
            // A shading space selects no colour: the path writer paints the
            // shading inside the clip; an "sh" here would paint it over the
            // whole clip before the path, and "scn" would have no space.
            return;
        case ColorSpace::Type::Pattern:
            // Patterns are not written yet: no PT resource to name.
            return;
        case ColorSpace::Type::DesignNamed: {
            ColorInstance named = static_cast<const DesignNamedColorSpace&>(*colorSpace).GetColor();
            const std::vector<float>& components = color.GetValue().components;
            named.ApplyTint(components.empty() ? 1.0f : components.front());
            Convert(named, fill);
            return;
        }
        default:
            Utils::transformToVector(color.GetValue().components, operands);
        }
        ColorSpacesConverter(m_context).ConvertDraw(colorSpace, fill);
        m_context->GetCurrentContent()->AddOperation(fill ? "scn" : "SCN", operands);
    }
    VYT_CATCH
}

} // namespace ConverterToPDFNew
} // namespace ZRN
