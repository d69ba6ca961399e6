#include "imaging/Converter/Pdf/ToNew/FormsConverter.h"
#include "imaging/Converter/Pdf/ToNew/PageConverter.h"

#include "common/Exception.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/Converter/Pdf/ToNew/Colors/ColorSpacesConverter.h"
#include "imaging/Converter/Pdf/ToNew/Context.h"
#include "imaging/Converter/Pdf/ToNew/GroupContentConverter.h"
#include "imaging/Converter/Pdf/ToNew/TargetScope.h"
#include "imaging/Converter/Pdf/ToNew/Utils.h"
#include "imaging/Design/DesignTransparencyGroup.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/Boolean.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/Content.h"
#include "pdf/Document/CrossReferenceTable.h"
#include "pdf/Document/Document.h"
#include "pdf/Document/Group.h"

namespace ZRN {
namespace ConverterToPDFNew {

std::shared_ptr<PDF::Group> FormsConverter::Convert(DesignGroup& group, bool softMask) {
    VYT_TRY {
        std::shared_ptr<PDF::Group> form = PDF::Group::Create(m_context->document.get());
        form->InitializeDictionary();
        const Rect box = group.GetBoundingBox();
        if (!box.IsEmpty())
            form->SetBBox(Utils::createArrayFrom(box));
        // Plain text: compared with the forms written before, and compressed
        // only when it is new.
        form->GetContent()->WriteAsAdded(false);
        {
            TargetScope scope(*m_context, form, true);
            GroupContentConverter(m_context).Convert(group);
        }
        // Only once the content is written: a form that fails here is tried
        // again later and must not leave objects in the document.
        if (auto transparency = dynamic_cast<DesignTransparencyGroup*>(&group)) {
            std::shared_ptr<PDF::Dictionary> attributes = PDF::Dictionary::Create();
            attributes->Set("Type", PDF::Name::Create("Group"));
            attributes->Set("S", PDF::Name::Create("Transparency"));
            attributes->Set("I", PDF::Boolean::Create(transparency->IsIsolated()));
            attributes->Set("K", PDF::Boolean::Create(transparency->IsKnockout()));
            // The space it was made with, and none where it had none: it
            // decides what blending does to the plates.
            if (const std::shared_ptr<ColorSpace>& space = transparency->GetColorSpace()) {
                std::shared_ptr<PDF::Object> written = ColorSpacesConverter(m_context).ConvertUsing(space);
                if (!written)
                    VYT_THROW("Can't write the colour space of a transparency group");
                attributes->Set("CS", written);
            } else if (softMask) {
                // A luminosity mask is measured in a colour space: the
                // blending space, else RGB as masks were always written. A
                // blending space not written as a space of the document has
                // no entry to name.
                std::shared_ptr<PDF::Object> blending;
                try {
                    blending = BlendingSpaceEntry(*m_context);
                } catch (const CommonUtils::Exception&) {
                }
                attributes->Set("CS", blending ? blending : PDF::Name::Create("DeviceRGB"));
            }
            form->SetGroupAttributes(attributes);
        }
        std::shared_ptr<PDF::Stream> stream = PDF::ObjectCast<PDF::Stream>(form->GetDictionary());
        if (!stream)
            VYT_THROW("Null form stream");
        form->GetContent()->WriteOut(stream, false);
        // A group that writes what an earlier one wrote (the same form
        // placed again) is drawn through that form; only a new form is
        // compressed.
        std::shared_ptr<PDF::Reference> reference = m_context->GetWrittenForms().FindOrAdd(
            stream, [&] { return m_context->document->GetCrossReferenceTable()->AddObject(stream); },
            m_context->compressStreams);
        m_context->AddGroup(&group, reference);
        return form;
    }
    VYT_CATCH
}

} // namespace ConverterToPDFNew
} // namespace ZRN
