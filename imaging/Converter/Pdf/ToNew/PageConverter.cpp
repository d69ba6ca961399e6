/*
 * Builds one PDF page from a design page and adds it to the output document. Convert sets the
 * boxes, makes the page the context's current target while GroupContentConverter writes the
 * content, then adds the transparency group and the finished content stream. The blending colour
 * space comes from the design's colour manager, and blendingSpaceOf turns it into a CS entry for
 * both the page and callers of BlendingSpaceEntry. A space that is not a device space must already
 * be recorded in the context by then.
 */
#include "imaging/Converter/Pdf/ToNew/PageConverter.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/Converter/Pdf/ToNew/Context.h"
#include "imaging/Converter/Pdf/ToNew/GroupContentConverter.h"
#include "imaging/Converter/Pdf/ToNew/TargetScope.h"
#include "imaging/Converter/Pdf/ToNew/Utils.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignPage.h"
#include "imaging/Design/DesignPageLayout.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/Boolean.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/ColorSpace.h"
#include "pdf/Document/Content.h"
#include "pdf/Document/Document.h"
#include "pdf/Document/Page.h"

namespace ZRN {
namespace ConverterToPDFNew {

namespace {

// The CS entry for the page group: a device space by name, an ICC-based one
// as a direct array naming the profile stream already written; empty for
// other shapes, which leave the entry out.
std::shared_ptr<PDF::Object> blendingSpaceOf(Context& context, const std::shared_ptr<ColorSpace>& space) {
    // A device space needs no resource or profile, so its family name alone is the entry.
    if (space->GetType() == ColorSpace::Type::Device)
        return PDF::Name::Create(space->GetFamilyName());
    std::shared_ptr<PDF::ColorSpace> written = context.GetColorSpace(space->GetGlobalResourceID());
    if (!written)
        VYT_THROW("Can't get PDF color space for blending color space");
    std::shared_ptr<PDF::Array> array = written->GetArray();
    // Only the two-entry shape is accepted, such as a family name followed by a profile reference.
    // An Indexed space, whose array has four entries, gives an empty result.
    if (!array || array->GetSize() != 2)
        return std::shared_ptr<PDF::Object>();
    // The second entry has to be a reference itself; a profile held in any other way yields no
    // entry.
    std::shared_ptr<PDF::Reference> profile = PDF::ObjectCast<PDF::Reference>(array->Get(1, false));
    std::shared_ptr<PDF::Object> family = array->Get(0, false);
    if (!profile || !family)
        return std::shared_ptr<PDF::Object>();
    std::shared_ptr<PDF::Array> result = PDF::Array::Create();
    // A new array is filled rather than handing out the recorded one, so the group's entry is a
    // separate object.
    result->Add(family->Copy());
    result->Add(profile->CloneResolved());
    return result;
}

} // namespace

// Empty also when there is no design or no colour manager. A blending space that was never
// recorded still throws, as it does for a page.
std::shared_ptr<PDF::Object> BlendingSpaceEntry(Context& context) {
    std::shared_ptr<ColorSpace> blending;
    if (context.design && context.design->GetColorManager())
        blending = context.design->GetColorManager()->GetBlendingColorSpace();
    return blending ? blendingSpaceOf(context, blending) : std::shared_ptr<PDF::Object>();
}

// The order matters: streaming is switched on before the first operator is added, ConfigureLayout
// runs before the laid-out group is asked for, and the target scope ends before the content is
// written out. Crop and art boxes are set only when not empty, because PDF has its own defaults
// for them. The page joins the document last, so an exception on the way means it is not added.
void PageConverter::Convert(DesignPage& page) {
    VYT_TRY {
        const std::shared_ptr<DesignPageLayout>& layout = page.GetLayout();
        if (!layout)
            VYT_THROW("Null page layout");
        std::shared_ptr<PDF::Page> pdfPage = PDF::Page::Create(m_context->document.get());
        pdfPage->InitializeDictionary();
        pdfPage->SetMediaBox(Utils::createArrayFrom(layout->GetMediaBox()));
        pdfPage->SetBleedBox(Utils::createArrayFrom(layout->GetBleedBox()));
        pdfPage->SetTrimBox(Utils::createArrayFrom(layout->GetTrimBox()));
        const Rect cropBox = layout->GetCropBox();
        if (!cropBox.IsEmpty())
            pdfPage->SetCropBox(Utils::createArrayFrom(cropBox));
        const Rect artBox = layout->GetArtBox();
        if (!artBox.IsEmpty())
            pdfPage->SetArtBox(Utils::createArrayFrom(artBox));

        // Written as it is produced, never held as operations: a page may
        // draw millions of them.
        pdfPage->GetContent()->WriteAsAdded(m_context->compressStreams);
        {
            TargetScope scope(*m_context, pdfPage);
            layout->ConfigureLayout(m_context->outputType);
            std::shared_ptr<DesignGroup> group = page.GetLayouttedGroup();
            if (!group)
                group = page.GetGroup();
            if (group)
                GroupContentConverter(m_context).Convert(*group);
        }

        std::shared_ptr<ColorSpace> blending;
        if (m_context->design && m_context->design->GetColorManager())
            blending = m_context->design->GetColorManager()->GetBlendingColorSpace();
        if (!blending) {
            // Having no blending space is not an error: the page is simply written without a Group
            // entry.
            LOG_TRACE("Can't find blending CS");
        } else {
            std::shared_ptr<PDF::Dictionary> group = PDF::Dictionary::Create();
            group->Set("Type", PDF::Name::Create("Group"));
            group->Set("S", PDF::Name::Create("Transparency"));
            // An isolated group starts from a transparent backdrop, and with knockout off each
            // object blends with those painted before it.
            group->Set("I", PDF::Boolean::Create(true));
            group->Set("K", PDF::Boolean::Create(false));
            group->Set("CS", blendingSpaceOf(*m_context, blending));
            pdfPage->SetEntry("Group", group);
        }

        std::shared_ptr<PDF::Stream> contents = PDF::Stream::Create();
        pdfPage->GetContent()->WriteOut(contents, m_context->compressStreams);
        pdfPage->SetContents(contents);
        m_context->document->AddPage(pdfPage);
    }
    VYT_CATCH
}

} // namespace ConverterToPDFNew
} // namespace ZRN
