/*
 * Turns one annotation dictionary into a design annotation. The public entry forwards to a single
 * generic conversion, so no subtype has a branch of its own here. Subtype decides what is created
 * and is required, while Rect and Contents are copied over when they have the expected type and
 * are otherwise left as creation set them.
 */
#include "imaging/Converter/Pdf/From/AnnotationConverter.h"

#include "common/Exception.h"
#include "common/String/String.h"
#include "imaging/Converter/Pdf/From/Context.h"
#include "imaging/Converter/Pdf/From/Utils.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/PDFAnnotation.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/CharString.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/HexString.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/Document/TextString.h"

#include <vector>

namespace ZRN {
namespace ConverterFromPDF {

std::shared_ptr<PDFAnnotation> AnnotationConverter::Convert(const std::shared_ptr<PDF::Dictionary>& annotation) {
    VYT_TRY {
        return ConvertGenericPDF(annotation);
    }
    VYT_CATCH
}

// A null dictionary ends in the same exception as a missing Subtype, which is why the later lines
// can use the annotation without testing it again.
std::shared_ptr<PDFAnnotation> AnnotationConverter::ConvertGenericPDF(
    const std::shared_ptr<PDF::Dictionary>& annotation) {
    VYT_TRY {
        auto subtype = annotation ? PDF::ObjectCast<PDF::Name>(annotation->Get("Subtype", true, false)) : nullptr;
        if (!subtype)
            VYT_THROW("Unknown annotation subtype");
        std::shared_ptr<PDFAnnotation> result =
            PDFAnnotation::Create(m_context->GetDesign().get(), subtype->GetValue());

        if (auto rect = PDF::ObjectCast<PDF::Array>(annotation->Get("Rect", true, false))) {
            std::vector<float> values;
            Utils::ConvertToFloatArray(rect, values);
            // The numbers are passed on in file order: [10 20 110 70] reaches Rect as those four
            // floats, unscaled.
            result->SetRect(Rect(values));
        }
        std::shared_ptr<PDF::Object> contents = annotation->Get("Contents", true, false);
        if (PDF::ObjectCast<PDF::CharString>(contents) || PDF::ObjectCast<PDF::HexString>(contents))
            result->SetContents(CommonUtils::String::UTF16ToUTF8(PDF::TextString::Read(contents)));
        return result;
    }
    VYT_CATCH
}

} // namespace ConverterFromPDF
} // namespace ZRN
