#include "imaging/Converter/Pdf/ToNew/Colors/ShadingFillConverter.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "imaging/ColorManagement/ColorSpaces/ShadingColorSpace.h"
#include "imaging/ColorManagement/Shadings/Shading.h"
#include "imaging/Converter/Pdf/ToNew/Context.h"
#include "imaging/Objects/ShadingFill.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/Document/Content.h"
#include "pdf/Document/Document.h"
#include "pdf/Document/IResourceProvider.h"
#include "pdf/Document/Shading.h"

namespace ZRN {
namespace ConverterToPDFNew {

void ShadingFillConverter::Convert(ShadingFill& fill) {
    VYT_TRY {
        const std::shared_ptr<Shading>& shading = fill.GetShading();
        if (!shading || !shading->GetColorSpace()) {
            LOG_TRACE("Ignore empty ShadingFill");
            return;
        }
        paint(*shading);
    }
    VYT_CATCH
}

void ShadingFillConverter::ConvertSpace(const std::shared_ptr<ColorSpace>& space) {
    VYT_TRY {
        auto shadingSpace = std::dynamic_pointer_cast<ShadingColorSpace>(space);
        std::shared_ptr<Shading> shading = shadingSpace ? shadingSpace->GetShading() : nullptr;
        if (!shading)
            VYT_THROW("Null shading in color space");
        paint(*shading);
    }
    VYT_CATCH
}

void ShadingFillConverter::paint(Shading& shading) {
    VYT_TRY {
        // Found through the document's hash of identifiers, not a walk of
        // its shading list: pages may paint many shadings many times.
        std::shared_ptr<PDF::Shading> written = m_context->document->FindShadingByName(shading.GetGlobalResourceID());
        std::shared_ptr<PDF::Reference> reference =
            written ? PDF::ObjectCast<PDF::Reference>(written->GetObject()) : nullptr;
        if (!reference)
            VYT_THROW("Can't get PDF shading");
        const std::string name = reference->MakeResourceName("SH");
        m_context->GetCurrentResourceProvider()->AddResource(name, "Shading", reference);
        m_context->GetCurrentContent()->AddOperation("sh", PDF::Name::Create(name));
    }
    VYT_CATCH
}

} // namespace ConverterToPDFNew
} // namespace ZRN
