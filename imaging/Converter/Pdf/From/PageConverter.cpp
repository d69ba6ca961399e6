#include "imaging/Converter/Pdf/From/PageConverter.h"

#include "common/Exception.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/Converter/Pdf/From/AnnotationConverter.h"
#include "imaging/Converter/Pdf/From/ContentConverter.h"
#include "imaging/Converter/Pdf/From/Context.h"
#include "imaging/Converter/Pdf/From/Utils.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignPage.h"
#include "imaging/Design/PDFAnnotation.h"
#include "imaging/Design/PageLayouts/DefaultDesignPageLayout.h"
#include "imaging/Objects/Geom/Matrix.h"
#include "imaging/Objects/Geom/Rect.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/Document/Page.h"
#include "pdf/Document/ParsedContents.h"

#include <cmath>
#include <utility>
#include <vector>

namespace ZRN {
namespace ConverterFromPDF {

namespace {

// An absent box stays empty; a present one must hold four numbers. PDF
// names a box by any two opposite corners; the layout keeps the lower left
// one first.
bool readBox(const std::shared_ptr<PDF::Array>& array, const Matrix& rotation, Rect& box) {
    if (!array)
        return false;
    std::vector<float> values;
    Utils::ConvertToFloatArray(array, values);
    box = Rect(values);
    if (box.x0 > box.x1)
        std::swap(box.x0, box.x1);
    if (box.y0 > box.y1)
        std::swap(box.y0, box.y1);
    if (!rotation.IsIdentity())
        rotation.TransformRect(box);
    return true;
}

} // namespace

int PageConverter::NormalizedRotation(float rotate) {
    if (!std::isfinite(rotate) || std::fabs(rotate) > 1e9f)
        return 0;
    // A value such as 90.5 is a multiple of 90 by its integral part but is
    // not a rotation the page can have.
    if (static_cast<long long>(rotate) % 90 != 0 || rotate != std::floor(rotate))
        return 0;
    long long r = static_cast<long long>(rotate) % 360;
    if (r < 0)
        r += 360;
    return static_cast<int>(r);
}

namespace {

// The page's UserUnit, 1 when it has none or one that is not a positive number.
float userUnit(const PDF::Dictionary& page) {
    std::shared_ptr<PDF::Object> value = page.Get("UserUnit", true, false);
    if (!value)
        return 1.0f;
    try {
        const float unit = Utils::ConvertToFloat(value);
        return std::isfinite(unit) && unit > 0.0f ? unit : 1.0f;
    } catch (const CommonUtils::Exception&) {
        return 1.0f;
    }
}

} // namespace

Matrix PageConverter::RotationMatrix(int rotation, const Rect& mediaBox) {
    const float width = std::fabs(mediaBox.x1 - mediaBox.x0);
    const float height = std::fabs(mediaBox.y1 - mediaBox.y0);
    // Exact quarter turns: the rotation through radians leaves the boxes of
    // a turned page off by parts of a thousandth (a 792 pt page became 793
    // pixels wide at 72 dpi).
    Matrix result;
    Matrix translation;
    switch (rotation) {
    case 90:
        result.Set(0, -1, 1, 0, 0, 0);
        translation.SetTranslation(0, width);
        break;
    case 180:
        result.Set(-1, 0, 0, -1, 0, 0);
        translation.SetTranslation(width, height);
        break;
    case 270:
        result.Set(0, 1, -1, 0, 0, 0);
        translation.SetTranslation(height, 0);
        break;
    default:
        return result;
    }
    return result.Multiply(translation);
}

std::shared_ptr<DesignPage> PageConverter::Convert(const std::shared_ptr<PDF::Page>& page) {
    VYT_TRY {
        std::shared_ptr<DesignPage> designPage = DesignPage::Create(m_context->GetDesign().get());
        auto dictionary = page ? PDF::ObjectCast<PDF::Dictionary>(page->GetDictionary()) : nullptr;
        if (!dictionary || dictionary->IsEmpty())
            VYT_THROW("Empty or null pade dict");

        int rotation = 0;
        if (std::shared_ptr<PDF::Object> rotate = page->GetRotate())
            rotation = NormalizedRotation(Utils::ConvertToFloat(rotate));

        std::shared_ptr<DefaultDesignPageLayout> layout = DefaultDesignPageLayout::Create(designPage.get());
        Rect mediaBox;
        if (!readBox(page->GetMediaBox(), Matrix(), mediaBox))
            VYT_THROW("MBox is absent");
        Matrix rotationMatrix = RotationMatrix(rotation, mediaBox);
        // A page in user units larger than a point (UserUnit) is that much
        // larger on paper: the design page takes its size in points.
        const float unit = userUnit(*dictionary);
        if (unit != 1.0f) {
            Matrix scale;
            scale.SetScale(unit, unit);
            rotationMatrix.Multiply(scale);
        }
        if (!rotationMatrix.IsIdentity())
            rotationMatrix.TransformRect(mediaBox);
        layout->SetMediaBox(mediaBox);
        Rect trimBox = mediaBox;
        readBox(page->GetTrimBox(), rotationMatrix, trimBox);
        layout->SetTrimBox(trimBox);
        Rect bleedBox = trimBox;
        readBox(page->GetBleedBox(), rotationMatrix, bleedBox);
        layout->SetBleedBox(bleedBox);
        Rect box;
        if (readBox(page->GetCropBox(), rotationMatrix, box))
            layout->SetCropBox(box);
        box = Rect();
        if (readBox(page->GetArtBox(), rotationMatrix, box))
            layout->SetArtBox(box);

        std::shared_ptr<DesignGroup> contentGroup = DesignGroup::Create(0);
        if (page->HasContent())
            convertContent(page, contentGroup);
        if (!rotationMatrix.IsIdentity())
            contentGroup->SetMatrix(rotationMatrix);
        designPage->GetGroup()->AddObject(contentGroup);
        designPage->SetLayout(layout);
        convertAnnotations(page, *designPage);
        return designPage;
    }
    VYT_CATCH
}

void PageConverter::convertContent(const std::shared_ptr<PDF::Page>& page, const std::shared_ptr<DesignGroup>& group) {
    m_context->SetResourceProvider(page.get());
    // Every page starts from the default graphics state: nothing an earlier
    // page set outside q and Q reaches it.
    GraphicsState& state = m_context->GetGraphicsState();
    state = GraphicsState();
    state.SetTargetGroup(group);
    std::shared_ptr<ColorManager> colors = m_context->GetDesign()->GetColorManager();
    state.Reset(colors ? colors->GetColorSpace("DeviceGray") : nullptr);
    m_context->PushGroup(group);
    // What the page parsed (its operations as they are read, and the forms
    // and patterns they draw) goes once it is converted, even when the
    // conversion fails: a document is imported holding one page at a time.
    struct Release {
        const PDF::Document* document;
        ~Release() {
            try {
                if (document)
                    PDF::ParsedContents::Release(document);
            } catch (...) {
            }
        }
    } release{m_context->GetDocument().get()};
    ContentConverter(m_context).Convert(*page);
    m_context->PopGroup();
}

void PageConverter::convertAnnotations(const std::shared_ptr<PDF::Page>& page, DesignPage& designPage) {
    auto dictionary = PDF::ObjectCast<PDF::Dictionary>(page->GetDictionary());
    auto annotations = PDF::ObjectCast<PDF::Array>(dictionary->Get("Annots", true, false));
    if (!annotations)
        return;
    AnnotationConverter converter(m_context);
    for (int i = 0; i < annotations->GetSize(); ++i)
        if (auto annotation = PDF::ObjectCast<PDF::Dictionary>(annotations->Get(i, true)))
            designPage.AddAnnotation(converter.Convert(annotation));
}

} // namespace ConverterFromPDF
} // namespace ZRN
