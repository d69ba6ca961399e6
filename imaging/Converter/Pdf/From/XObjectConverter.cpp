/*
 * Chooses the converter for an object by its kind. Forms are recognised first, by being a
 * PDF::Group, and go to FormConverter; image streams go to RasterConverter. Inline images skip the
 * kind test and reach RasterConverter with its second argument true, where image XObjects pass
 * false.
 */
#include "imaging/Converter/Pdf/From/XObjectConverter.h"

#include "common/Exception.h"
#include "imaging/Converter/Pdf/From/FormConverter.h"
#include "imaging/Converter/Pdf/From/RasterConverter.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignObject.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/DocumentObject.h"
#include "pdf/Document/Group.h"

namespace ZRN {
namespace ConverterFromPDF {

std::shared_ptr<BaseDesignObject> XObjectConverter::Convert(const std::shared_ptr<PDF::Object>& object) {
    VYT_TRY {
        if (auto form = PDF::ObjectCast<PDF::Group>(object))
            return FormConverter(m_context).ConvertPlaced(form);
        if (IsImage(object))
            return RasterConverter(m_context).Convert(object, false);
        VYT_THROW("Unknown XObject");
    }
    VYT_CATCH
}

std::shared_ptr<BaseDesignObject> XObjectConverter::ConvertInlineImage(const std::shared_ptr<PDF::Object>& object) {
    VYT_TRY {
        return RasterConverter(m_context).Convert(object, true);
    }
    VYT_CATCH
}

bool XObjectConverter::IsImage(const std::shared_ptr<PDF::Object>& object) {
    auto stream = PDF::ObjectCast<PDF::Stream>(object);
    // Subtype is resolved before the cast, so an indirect name works too. A missing Subtype or one
    // that is not a name leaves the pointer null and the answer false.
    auto subtype =
        stream ? PDF::ObjectCast<PDF::Name>(PDF::DocumentObject::Resolve(stream->Get("Subtype", true, false))) : nullptr;
    return subtype && subtype->GetValue() == "Image";
}

} // namespace ConverterFromPDF
} // namespace ZRN
