/*
 * Brings the PDF graphics state in line with a requested path style while writing only what
 * changed. Convert compares the style with the one recorded in the context's graphics state, emits
 * an operator for each difference and updates the record. Parameters without an operator of their
 * own go through an ExtGState dictionary, which is found by hash and equality or else built by
 * CreateExtGS, with createSoftMask adding the mask. The record must match what the content has
 * really set, or needed operators would be left out.
 */
#include "imaging/Converter/Pdf/ToNew/PathStyleConverter.h"

#include "common/Exception.h"
#include "imaging/Converter/Pdf/ToNew/Colors/ColorsConverter.h"
#include "imaging/Converter/Pdf/ToNew/Context.h"
#include "imaging/Converter/Pdf/ToNew/FunctionsConverter.h"
#include "imaging/Converter/Pdf/ToNew/Utils.h"
#include "imaging/Design/DesignSoftMaskGroup.h"
#include "imaging/Objects/PathStyle.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/Boolean.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/Real.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/Document/Content.h"
#include "pdf/Document/CrossReferenceTable.h"
#include "pdf/Document/Document.h"
#include "pdf/Document/IResourceProvider.h"
#include "pdf/Document/SoftMask.h"
#include "pdf/BaseTypes/ObjectCast.h"

#include <string>

namespace ZRN {
namespace ConverterToPDFNew {

bool equalExtGState(const PathStyle& first, const PathStyle& second) {
    // A kind of 0 means no soft mask applies, whatever group is still held.
    return first.overprintMode == second.overprintMode && first.fillOverprint == second.fillOverprint &&
           first.strokeOverprint == second.strokeOverprint && first.fillAlpha == second.fillAlpha &&
           first.strokeAlpha == second.strokeAlpha && first.alphaIsShape == second.alphaIsShape &&
           first.blendMode == second.blendMode && first.renderingIntent == second.renderingIntent &&
           first.flatness == second.flatness && first.strokeAdjustment == second.strokeAdjustment &&
           first.textKnockout == second.textKnockout && first.smoothness == second.smoothness &&
           first.softMaskKind == second.softMaskKind &&
           (first.softMaskKind == 0 || first.softMask == second.softMask);
}

namespace {

// Over the fields equalExtGState compares, so that equal states meet.
size_t hashExtGState(const PathStyle& style) {
    // Not every compared field is mixed in: alphaIsShape, renderingIntent, flatness and smoothness
    // are left out. States differing only in those get the same hash and have to be told apart by
    // equalExtGState.
    size_t hash = std::hash<float>()(style.fillAlpha);
    const auto mix = [&hash](size_t value) { hash ^= value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2); };
    mix(std::hash<float>()(style.strokeAlpha));
    mix(std::hash<std::string>()(style.blendMode));
    // Packs three fields into one number: mode 1 with fill overprint on and stroke overprint off
    // gives 4 + 2 + 0 = 6. The two flags fill the values 0 to 3, so they cannot run into the mode.
    mix(static_cast<size_t>(style.overprintMode) * 4 + (style.fillOverprint ? 2 : 0) + (style.strokeOverprint ? 1 : 0));
    mix(static_cast<size_t>(style.softMaskKind));
    mix((style.strokeAdjustment ? 2 : 0) + (style.textKnockout ? 1 : 0));
    // The group counts only when a mask applies, as in the comparison. Otherwise two states of
    // kind 0 still holding different groups would be equal but hash apart, and would not be found
    // as one.
    if (style.softMaskKind != 0)
        mix(std::hash<const void*>()(style.softMask.get()));
    return hash;
}

} // namespace

// Each record is updated right after its operator, so a second call with the same style finds
// nothing to write for it. An empty colour writes nothing and leaves the colour in force; whether
// a path is filled or stroked is decided by the painting operator.
void PathStyleConverter::Convert(const PathStyle& requested) {
    VYT_TRY {
        // An empty intent stands for the default one, as import reads it: as
        // an empty name it would make an "ri" that no reader accepts.
        PathStyle normalised;
        const PathStyle* chosen = &requested;
        if (requested.renderingIntent.empty()) {
            // The style is copied only in this case; otherwise the caller's object is used
            // directly. The copy is declared outside the block because chosen points to it until
            // the end.
            normalised = requested;
            normalised.renderingIntent = "RelativeColorimetric";
            chosen = &normalised;
        }
        const PathStyle& style = *chosen;
        PathStyle& written = m_context->GetGraphicsState().pathStyle;
        std::shared_ptr<PDF::Content> content = m_context->GetCurrentContent();

        if (!style.fillColor.IsEmpty() && !(style.fillColor == written.fillColor)) {
            // The flag selects the fill colour here and the stroke colour in the next block.
            ColorsConverter(m_context).Convert(style.fillColor, true);
            written.fillColor = style.fillColor;
        }
        if (!style.strokeColor.IsEmpty() && !(style.strokeColor == written.strokeColor)) {
            ColorsConverter(m_context).Convert(style.strokeColor, false);
            written.strokeColor = style.strokeColor;
        }
        if (style.lineWidth != written.lineWidth) {
            content->AddOperation("w", &style.lineWidth, 1);
            written.lineWidth = style.lineWidth;
        }
        if (style.lineCap != written.lineCap) {
            content->AddOperation("J", PDF::Integer::Create(style.lineCap));
            written.lineCap = style.lineCap;
        }
        if (style.lineJoin != written.lineJoin) {
            content->AddOperation("j", PDF::Integer::Create(style.lineJoin));
            written.lineJoin = style.lineJoin;
        }
        if (style.miterLimit != written.miterLimit) {
            content->AddOperation("M", &style.miterLimit, 1);
            written.miterLimit = style.miterLimit;
        }
        if (style.renderingIntent != written.renderingIntent) {
            // Once this and the flatness block have run, the two fields match the record, so they
            // cannot by themselves cause a "gs" below. They still matter in the lookup, since the
            // dictionary can carry RI and FL.
            content->AddOperation("ri", PDF::Name::Create(style.renderingIntent));
            written.renderingIntent = style.renderingIntent;
        }
        if (style.flatness != written.flatness) {
            content->AddOperation("i", &style.flatness, 1);
            written.flatness = style.flatness;
        }
        if (style.dashPhase != written.dashPhase || Utils::differ(style.dashArray, written.dashArray)) {
            // One operator sets both array and phase, so a change in either writes both: going
            // from phase 0 to 1 with dashes 3 and 2 gives "[3 2] 1 d".
            content->AddOperation("d", Utils::Operands{Utils::createArrayFrom(style.dashArray),
                                                       PDF::Real::Create(style.dashPhase)});
            written.dashArray = style.dashArray;
            written.dashPhase = style.dashPhase;
        }

        if (!equalExtGState(style, written)) {
            // The operator-set fields already agree, so this mainly takes over the ExtGState ones.
            // An empty colour in the style also empties the recorded one, which makes the next
            // real colour be written again.
            written = style;
            // One dictionary per distinct state in the whole document, listed
            // in the resources of every page, form and pattern naming it.
            const size_t hash = hashExtGState(written);
            // The hash narrows the search and equalExtGState decides, so a mere hash match does
            // not reuse a wrong dictionary.
            std::shared_ptr<PDF::Reference> reference = m_context->GetExtGS(written, hash, equalExtGState);
            if (!reference) {
                // Building comes before recording, so a state whose soft mask cannot be resolved
                // throws without leaving an entry behind.
                reference = CreateExtGS(written);
                m_context->AddExtGS(written, hash, reference);
            }
            const std::string name = reference->MakeResourceName("GS");
            // Done for a reused dictionary as well, because the current page, form or pattern may
            // not have listed it yet.
            m_context->GetCurrentResourceProvider()->AddResource(name, "ExtGState", reference);
            content->AddOperation("gs", PDF::Name::Create(name));
        }
    }
    VYT_CATCH
}

// "gs" changes only the parameters whose keys are present, so values such as SMask None are
// written out: without it, a mask set earlier would stay in force. Case matters in the keys: OP
// and CA are for strokes, op and ca for fills. An empty blend mode is written as Normal.
std::shared_ptr<PDF::Reference> PathStyleConverter::CreateExtGS(const PathStyle& style) {
    VYT_TRY {
        std::shared_ptr<PDF::Dictionary> dictionary = PDF::Dictionary::Create();
        dictionary->Set("Type", PDF::Name::Create("ExtGState"));
        dictionary->Set("OPM", PDF::Integer::Create(style.overprintMode));
        dictionary->Set("OP", PDF::Boolean::Create(style.strokeOverprint));
        dictionary->Set("op", PDF::Boolean::Create(style.fillOverprint));
        dictionary->Set("AIS", PDF::Boolean::Create(style.alphaIsShape));
        dictionary->Set("CA", PDF::Real::Create(style.strokeAlpha));
        dictionary->Set("ca", PDF::Real::Create(style.fillAlpha));
        dictionary->Set("BM", PDF::Name::Create(style.blendMode.empty() ? std::string("Normal") : style.blendMode));
        dictionary->Set("SA", PDF::Boolean::Create(style.strokeAdjustment));
        // The others only away from what readers take without them.
        if (!style.textKnockout)
            dictionary->Set("TK", PDF::Boolean::Create(false));
        if (style.smoothness >= 0)
            dictionary->Set("SM", PDF::Real::Create(style.smoothness));
        if (!style.renderingIntent.empty())
            dictionary->Set("RI", PDF::Name::Create(style.renderingIntent));
        // A flatness of 0 is what the design holds when nothing set one (a
        // file read without FL or i, a template): written as FL 0 it would
        // ask for the device's finest curves where the source drew with
        // PDF's initial flatness of 1, so it is left to the state in force.
        if (style.flatness != 0)
            dictionary->Set("FL", PDF::Real::Create(style.flatness));
        if (style.softMaskKind == 0)
            dictionary->Set("SMask", PDF::Name::Create("None"));
        else
            dictionary->Set("SMask", createSoftMask(style));
        return m_context->document->GetCrossReferenceTable()->AddObject(dictionary);
    }
    VYT_CATCH
}

// Kind 1 gives an Alpha mask and kind 2 a Luminosity mask; any other value throws, and kind 0 is
// handled by the caller. The mask's form is not written here but found through the group's key and
// the document's soft masks, so it must have been converted beforehand. The backdrop colour is
// added for luminosity only, since PDF ignores it for alpha masks, while a transfer function is
// added for both kinds.
std::shared_ptr<PDF::Reference> PathStyleConverter::createSoftMask(const PathStyle& style) {
    VYT_TRY {
        std::shared_ptr<PDF::Dictionary> mask = PDF::Dictionary::Create();
        mask->Set("Type", PDF::Name::Create("Mask"));
        if (style.softMaskKind == 1)
            mask->Set("S", PDF::Name::Create("Alpha"));
        else if (style.softMaskKind == 2)
            mask->Set("S", PDF::Name::Create("Luminosity"));
        else
            VYT_THROW("Invalid soft mask subtype %i", style.softMaskKind);
        const std::string id = m_context->GetUsedResources().GetSoftMaskKey(style.softMask.get());
        if (id.empty())
            VYT_THROW("Can't find PDF soft mask id");
        // Absent also while the mask's own form is written: a mask drawing
        // with itself ends here.
        std::shared_ptr<PDF::SoftMask> softMask = m_context->document->FindSoftMaskByName(id);
        auto form = softMask ? PDF::ObjectCast<PDF::Reference>(softMask->GetObject()) : nullptr;
        if (!form)
            VYT_THROW("Can't find PDF soft mask");
        mask->Set("G", PDF::Reference::Create(*form));
        if (style.softMaskKind == 2 && style.softMask && !style.softMask->GetBackdrop().empty())
            mask->Set("BC", Utils::createArrayFrom(style.softMask->GetBackdrop()));
        if (style.softMask && style.softMask->GetTransfer())
            mask->Set("TR", FunctionsConverter(m_context).Convert(style.softMask->GetTransfer()));
        return m_context->document->GetCrossReferenceTable()->AddObject(mask);
    }
    VYT_CATCH
}

} // namespace ConverterToPDFNew
} // namespace ZRN
