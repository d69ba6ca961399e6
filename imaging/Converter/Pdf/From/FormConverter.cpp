#include "imaging/Converter/Pdf/From/FormConverter.h"

#include "common/Exception.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "common/Log/Log.h"
#include "imaging/Converter/Pdf/From/ColorSpaceConverter.h"
#include "imaging/Converter/Pdf/From/ContentConverter.h"
#include "imaging/Converter/Pdf/From/Context.h"
#include "imaging/Converter/Pdf/From/GraphicsState.h"
#include "imaging/Converter/Pdf/From/Utils.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignSoftMaskGroup.h"
#include "imaging/Design/DesignTransparencyGroup.h"
#include "imaging/Objects/Geom/Matrix.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/Boolean.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/Document/DocumentObject.h"
#include "pdf/Document/Group.h"

#include <vector>

namespace ZRN {
namespace ConverterFromPDF {

namespace {

std::shared_ptr<PDF::Object> entry(const std::shared_ptr<PDF::Dictionary>& dictionary, const char* key) {
    return dictionary ? PDF::DocumentObject::Resolve(dictionary->Get(key, true, false)) : nullptr;
}

bool isTransparencyGroup(const std::shared_ptr<PDF::Dictionary>& attributes) {
    auto subtype = PDF::ObjectCast<PDF::Name>(entry(attributes, "S"));
    return subtype && subtype->GetValue() == "Transparency";
}

// The state a form's content starts from. A transparency group is
// composited with the alpha, blend mode and soft mask in force where it is
// drawn, so its content starts without them (they were applied twice).
void startContent(GraphicsState& state, const std::shared_ptr<ColorSpace>& gray, bool transparencyGroup) {
    state.Reset(gray);
    if (!transparencyGroup)
        return;
    PathStyle& style = state.GetPathStyle();
    style.fillAlpha = 1.0f;
    style.strokeAlpha = 1.0f;
}

} // namespace

std::shared_ptr<DesignGroup> FormConverter::transparencyGroup(const std::shared_ptr<PDF::Dictionary>& attributes) {
    if (!isTransparencyGroup(attributes))
        return nullptr;
    std::shared_ptr<DesignTransparencyGroup> group = DesignTransparencyGroup::Create();
    if (auto isolated = PDF::ObjectCast<PDF::Boolean>(entry(attributes, "I")))
        group->SetIsolated(isolated->GetValue());
    if (auto knockout = PDF::ObjectCast<PDF::Boolean>(entry(attributes, "K")))
        group->SetKnockout(knockout->GetValue());
    // The space the group blends in decides what its blend modes do to the
    // plates; one that cannot be read leaves the group blending in its
    // parent's, as it did before the space was kept.
    if (std::shared_ptr<PDF::Object> space = entry(attributes, "CS")) {
        try {
            group->SetColorSpace(ColorSpaceConverter(m_context).GetColorSpace(space, false));
        } catch (const CommonUtils::Exception& e) {
            LOG_WARNING("Transparency group colour space is dropped: %s", e.what());
        }
        if (!group->GetColorSpace())
            LOG_WARNING("Transparency group colour space of an unknown kind is dropped");
    }
    return group;
}

std::shared_ptr<DesignGroup> FormConverter::Convert(const std::shared_ptr<PDF::Group>& form) {
    VYT_TRY {
        if (!form)
            VYT_THROW("Null form");
        // A soft mask's group: forms drawn inside are not kept for copying,
        // as uses of the mask itself are dropped in there.
        const bool begun = m_context->BeginConverting(form.get());
        std::shared_ptr<DesignGroup> group;
        try {
            group = convert(form);
        } catch (...) {
            if (begun)
                m_context->EndConverting(form.get());
            throw;
        }
        if (begun)
            m_context->EndConverting(form.get());
        return group;
    }
    VYT_CATCH
}

bool FormConverter::mayCopy() {
    Context& context = *m_context;
    if (context.IsInText() || context.GetCurrentPath() || context.IsConvertingResources())
        return false;
    // Content placed inside tagged marked content takes its tag, and its
    // groups count against it.
    return !context.HasMarkedContent() || context.GetMarkedContent().tag.empty();
}

std::shared_ptr<DesignGroup> FormConverter::ConvertPlaced(const std::shared_ptr<PDF::Group>& form) {
    VYT_TRY {
        if (!form)
            VYT_THROW("Null form");
        if (!mayCopy())
            return convert(form);
        // The state the form's content starts from.
        GraphicsState start = m_context->GetGraphicsState();
        std::shared_ptr<Design> design = m_context->GetDesign();
        std::shared_ptr<ColorManager> colors = design ? design->GetColorManager() : nullptr;
        startContent(start, colors ? colors->GetColorSpace("DeviceGray") : nullptr,
                     isTransparencyGroup(form->GetGroupAttributes()));

        FormPlacements& forms = m_context->GetFormPlacements();
        if (const FormPlacements::Converted* converted = forms.Find(form, start)) {
            m_context->CountPlacements(converted->placements);
            std::shared_ptr<DesignGroup> copy = FormPlacements::Copy(*converted->group);
            copy->SetSharedPathStyle(m_context->GetSharedStyles().Share(m_context->GetGraphicsState().GetPathStyle()));
            return copy;
        }
        const size_t before = m_context->GetPlacementCount();
        FormPlacements::Converted converted;
        converted.group = convert(form);
        converted.placements = m_context->GetPlacementCount() - before;
        forms.Keep(form, start, converted);
        return converted.group;
    }
    VYT_CATCH
}

std::shared_ptr<DesignGroup> FormConverter::convert(const std::shared_ptr<PDF::Group>& form) {
    VYT_TRY {
        if (!form)
            VYT_THROW("Null form");
        auto dictionary = PDF::ObjectCast<PDF::Dictionary>(form->GetDictionary());
        Matrix matrix;
        const auto values = PDF::ObjectCast<PDF::Array>(entry(dictionary, "Matrix"));
        if (values) {
            std::vector<float> numbers;
            Utils::ConvertToFloatArray(values, numbers);
            matrix = Matrix(numbers);
            // Readers draw nothing of such a form.
            if (!matrix.IsInvertible())
                return nullptr;
        }
        std::shared_ptr<DesignGroup> group = transparencyGroup(form->GetGroupAttributes());
        if (!group)
            group = DesignGroup::Create(3);
        group->SetSharedPathStyle(m_context->GetSharedStyles().Share(m_context->GetGraphicsState().GetPathStyle()));

        std::shared_ptr<PDF::Object> box = entry(dictionary, "BBox");
        if (!PDF::ObjectCast<PDF::Array>(box))
            VYT_THROW("BBox is absent");
        Rect bbox = convertRect(box);
        if (values) {
            matrix.TransformRect(bbox);
            Matrix inverse = matrix;
            group->SetMatrix(inverse.Invert());
        }
        group->SetBBox(bbox);

        if (form->GetContent())
            convertContent(form, group, matrix);
        return group;
    }
    VYT_CATCH
}

Rect FormConverter::convertRect(const std::shared_ptr<PDF::Object>& object) {
    VYT_TRY {
        std::vector<float> values;
        Utils::ConvertToFloatArray(PDF::ObjectCast<PDF::Array>(object), values);
        return Rect(values);
    }
    VYT_CATCH
}

void FormConverter::convertContent(const std::shared_ptr<PDF::Group>& form, const std::shared_ptr<DesignGroup>& group,
                                   const Matrix& matrix) {
    Context& context = *m_context;
    PDF::IResourceProvider* provider = context.GetResourceProvider();
    context.SaveGraphicsState();
    context.SetResourceProvider(form.get());
    GraphicsState& state = context.GetGraphicsState();
    state.SetTargetGroup(group);
    // The content is read in form space: the group's own matrix (the
    // inverse of Matrix) is all that lies between it and the group's
    // parent, whatever groups enclose the place where the form is drawn.
    std::list<std::shared_ptr<DesignGroup>> enclosing = context.TakeGroupChain();
    context.PushGroup(group);
    std::shared_ptr<Design> design = context.GetDesign();
    std::shared_ptr<ColorManager> colors = design ? design->GetColorManager() : nullptr;
    startContent(state, colors ? colors->GetColorSpace("DeviceGray") : nullptr,
                 std::dynamic_pointer_cast<DesignSoftMaskGroup>(group) != nullptr);
    // Its patterns lie in form space, which Matrix maps into the group's.
    state.SetPatternSpace(matrix);

    ContentConverter(m_context).Convert(form->GetContent());

    context.RestoreGraphicsState();
    context.SetGroupChain(std::move(enclosing));
    // Names of the enclosing content resolve in its own resources again.
    context.SetResourceProvider(provider);
}

} // namespace ConverterFromPDF
} // namespace ZRN
