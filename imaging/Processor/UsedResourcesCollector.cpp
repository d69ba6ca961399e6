/*
 * Visits design objects and files what they draw with, under the current page id, in a
 * UsedDesignResources that it does not own. Path styles lead through processPathStyle to colours,
 * colour spaces, shadings, patterns and soft masks, and the bool results passed back up decide
 * whether the page is marked as drawn on. The content of tiles, masks, forms and symbols comes
 * back into the same visitor, so it lands on the same page. m_collected stops tiles, masks and
 * forms from being walked again on that page. A page has to be processed before its content,
 * because that step sets the id.
 */
#include "imaging/Processor/UsedResourcesCollector.h"

#include "common/Exception.h"
#include "imaging/ColorManagement/ColorInstance.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/DesignNamedColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/DeviceNColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/ICCBasedColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/IndexedColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/SeparationColorSpace.h"
#include "imaging/ColorManagement/DeviceNColorSpaceAttributes.h"
#include "imaging/ColorManagement/OutputIntent.h"
#include "imaging/ColorManagement/Patterns/ShadingPattern.h"
#include "imaging/ColorManagement/Patterns/TilingPattern.h"
#include "imaging/ColorManagement/Shadings/Shading.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignPage.h"
#include "imaging/Design/DesignSoftMaskGroup.h"
#include "imaging/Design/DesignTransparencyGroup.h"
#include "imaging/Design/ImagePlaceholder.h"
#include "imaging/Design/UsedDesignResources.h"
#include "imaging/FontManagement/Font.h"
#include "imaging/FontManagement/FontEncodingInstance.h"
#include "imaging/Objects/ImageReference.h"
#include "imaging/Objects/Path.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Objects/RasterImage/SoftMaskImage.h"
#include "imaging/Objects/ShadingFill.h"
#include "imaging/Objects/Text/SymbolSpan.h"
#include "imaging/Objects/Text/TextRange.h"
#include "imaging/Objects/Text/TextServiceSpan.h"
#include "imaging/Objects/Text/TextStyleParameters.h"
#include "imaging/Objects/TextSpan.h"

#include <vector>
#include <utility>

namespace ZRN {

// The page id stays 0 until Process(DesignPage&) sets it, so whatever is recorded earlier is filed
// under 0. The resources pointer is kept raw and must outlive the collector.
UsedResourcesCollector::UsedResourcesCollector(UsedDesignResources* usedResources, bool collectOutputIntents)
    : m_usedResources(usedResources), m_collectOutputIntents(collectOutputIntents) {}

UsedResourcesCollector::UsedResourcesCollector(const std::shared_ptr<Design>& design,
                                               UsedDesignResources* usedResources, int32_t pageId,
                                               bool collectOutputIntents)
    : BaseDesignObjectsProcessor(design), m_usedResources(usedResources), m_currentPageId(pageId),
      m_collectOutputIntents(collectOutputIntents) {
    VYT_TRY {
        if (m_collectOutputIntents && design) {
            // m_currentPageId is already initialised here, so the profiles are filed under the
            // given page. In a constructor the call resolves to this class's own Process, even if
            // a derived class overrides it.
            for (const std::shared_ptr<OutputIntent>& intent : design->GetOutputIntents())
                Process(*intent);
        }
    }
    VYT_CATCH
}

// Nothing in this class sets the flag back, so one painting object is enough to make the page
// count as not empty.
void UsedResourcesCollector::markPage() {
    m_usedResources->SetEmpty(false, m_currentPageId);
}

// The key is the page id together with the address: a tile used twice on page 5 and once on page 6
// gives true, false, true. The address serves only as an identity, so owners must stay alive while
// the collector is in use.
bool UsedResourcesCollector::firstUseOnPage(const void* owner) {
    return m_collected.insert(std::make_pair(m_currentPageId, owner)).second;
}

// Goes straight to the children, so neither Process nor Enter runs for the group itself. Callers
// use it for content that the ordinary walk would not reach.
void UsedResourcesCollector::collectChildren(DesignGroup& group) {
    VYT_TRY {
        for (const std::shared_ptr<BaseDesignObject>& child : group.GetChildren())
            child->Apply(*this);
    }
    VYT_CATCH
}

// Records the space, then follows the spaces it is built on by recursion. An Indexed space over a
// Separation with a four-component device alternate adds three spaces and sets the CMYK flag. The
// result is true for any non-null space, whatever the recursion found.
bool UsedResourcesCollector::processColorSpace(const std::shared_ptr<ColorSpace>& colorSpace) {
    VYT_TRY {
        if (!colorSpace)
            return false;
        m_usedResources->AddColorSpace(colorSpace, m_currentPageId);
        switch (colorSpace->GetType()) {
        case ColorSpace::Type::Device:
            // Device spaces are told apart by component count alone; a count other than 1, 3 or 4
            // sets no family flag, though the space itself is already recorded.
            switch (colorSpace->GetComponentsNumber()) {
            case 1:
                m_usedResources->SetUsesGray(true, m_currentPageId);
                break;
            case 3:
                m_usedResources->SetUsesRGB(true, m_currentPageId);
                break;
            case 4:
                m_usedResources->SetUsesCMYK(true, m_currentPageId);
                break;
            default:
                break;
            }
            break;
        case ColorSpace::Type::Lab:
        case ColorSpace::Type::CalRGB:
        case ColorSpace::Type::CalGray:
        case ColorSpace::Type::ICCBased:
            m_usedResources->SetUsesCIE(true, m_currentPageId);
            break;
        case ColorSpace::Type::Separation:
            if (auto separation = std::dynamic_pointer_cast<SeparationColorSpace>(colorSpace))
                processColorSpace(separation->GetAlternateColorSpace());
            break;
        case ColorSpace::Type::DeviceN:
            if (auto deviceN = std::dynamic_pointer_cast<DeviceNColorSpace>(colorSpace)) {
                processColorSpace(deviceN->GetAlternateColorSpace());
                // The colour manager is asked for a separation per colorant name only when the
                // space has no attributes of its own. A null space from either source is harmless,
                // since the recursive call returns false before recording anything.
                if (const std::shared_ptr<DeviceNColorSpaceAttributes>& attributes = deviceN->GetAttributes()) {
                    for (const auto& colorant : attributes->GetColorants())
                        processColorSpace(colorant.second);
                    processColorSpace(attributes->GetProcessColorSpace());
                } else if (const std::shared_ptr<ColorManager>& manager = currentDesign().GetColorManager()) {
                    for (const std::string& name : deviceN->GetColorantNames())
                        processColorSpace(manager->GetSeparationColorSpace(name, false));
                }
            }
            break;
        case ColorSpace::Type::Indexed:
            if (auto indexed = std::dynamic_pointer_cast<IndexedColorSpace>(colorSpace))
                processColorSpace(indexed->GetBaseColorSpace());
            break;
        case ColorSpace::Type::DesignNamed:
            if (auto named = std::dynamic_pointer_cast<DesignNamedColorSpace>(colorSpace))
                processColorSpace(named->GetColor().GetColorSpace());
            break;
        // These are recorded above but lead no further here; the space a shading paints in is
        // reached through processShading.
        case ColorSpace::Type::Pattern:
        case ColorSpace::Type::Shading:
            break;
        }
        return true;
    }
    VYT_CATCH
}

// The null test has to come first, as the second operand dereferences the shading. A shading
// without a colour space is neither recorded nor counted as painting.
bool UsedResourcesCollector::processShading(const std::shared_ptr<Shading>& shading) {
    VYT_TRY {
        if (!shading || !processColorSpace(shading->GetColorSpace()))
            return false;
        m_usedResources->AddShading(shading, m_currentPageId);
        return true;
    }
    VYT_CATCH
}

// A pattern is looked at only if the colour has a space. One that cannot be used, such as a
// shading pattern without a colour space or a tiling without content, is not recorded, and the
// answer then depends on whether the colour itself is empty.
bool UsedResourcesCollector::processColor(const ColorInstance& color) {
    VYT_TRY {
        const bool hasSpace = processColorSpace(color.GetColorSpace());
        std::shared_ptr<Pattern> pattern = color.GetPattern();
        if (hasSpace && pattern) {
            if (auto shadingPattern = std::dynamic_pointer_cast<ShadingPattern>(pattern)) {
                if (processShading(shadingPattern->GetShading())) {
                    m_usedResources->AddPattern(pattern, m_currentPageId);
                    // The pattern's own ExtGState is written with it.
                    processSoftMask(shadingPattern->GetExtGState().softMask);
                    return true;
                }
            } else if (auto tiling = std::dynamic_pointer_cast<TilingPattern>(pattern)) {
                if (const std::shared_ptr<DesignGroup>& content = tiling->GetContent()) {
                    // The pattern is recorded at each use, but its content is walked at the first
                    // one only. firstUseOnPage enters the tile before the walk starts, so a tile
                    // that paints with itself stops at the second visit.
                    m_usedResources->AddPattern(pattern, m_currentPageId);
                    if (firstUseOnPage(tiling.get()))
                        content->Apply(*this);
                    return true;
                }
            }
        }
        return !color.IsEmpty();
    }
    VYT_CATCH
}

// The mask is recorded at each use under the id the current design gives it, while its children
// are collected once per page. What they paint can also mark the page as drawn on.
void UsedResourcesCollector::processSoftMask(const std::shared_ptr<DesignSoftMaskGroup>& softMask) {
    VYT_TRY {
        if (!softMask)
            return;
        m_usedResources->AddSoftMask(softMask, currentDesign().GetSoftMaskId(softMask.get()), m_currentPageId);
        if (auto transparency = std::dynamic_pointer_cast<DesignTransparencyGroup>(softMask))
            processColorSpace(transparency->GetColorSpace());
        // The mask's content is written with the page too, so what it draws
        // with must be recorded for the page.
        if (firstUseOnPage(softMask.get()))
            collectChildren(*softMask);
    }
    VYT_CATCH
}

// The mask is handled before the transparency test, so it is recorded whatever HasTransparency
// says. The blending space is added only for styles that do have transparency, and only if the
// design has a colour manager.
void UsedResourcesCollector::processTransparency(const PathStyle& style) {
    VYT_TRY {
        processSoftMask(style.softMask);
        if (style.HasTransparency()) {
            m_usedResources->SetUsesTransparency(true, m_currentPageId);
            if (const std::shared_ptr<ColorManager>& manager = currentDesign().GetColorManager())
                processColorSpace(manager->GetBlendingColorSpace());
        }
    }
    VYT_CATCH
}

// Both colours are evaluated into locals before the `||`. Joining the calls directly would skip
// the stroke whenever the fill paints, and the stroke's spaces and patterns would go unrecorded.
bool UsedResourcesCollector::processPathStyle(const PathStyle& style) {
    VYT_TRY {
        processTransparency(style);
        const bool fills = processColor(style.fillColor);
        const bool strokes = processColor(style.strokeColor);
        return fills || strokes;
    }
    VYT_CATCH
}

// Encoding instances are unwrapped, through several layers if need be, so one font used with
// different encodings is recorded as that one font.
bool UsedResourcesCollector::processFont(const std::shared_ptr<Font>& font) {
    VYT_TRY {
        if (!font)
            return false;
        if (auto instance = std::dynamic_pointer_cast<FontEncodingInstance>(font))
            return processFont(instance->GetFont());
        m_usedResources->AddFont(font, m_currentPageId);
        return true;
    }
    VYT_CATCH
}

// Characters are noted on the font as passed in, not on the unwrapped one that processFont
// records. charAt yields UTF-16 units, so U+1F600 is noted as the two units D83D and DE00. Empty
// text notes no character but still encodes one space; the encoded bytes are thrown away.
bool UsedResourcesCollector::processTextString(const icu::UnicodeString& text, const std::shared_ptr<Font>& font) {
    VYT_TRY {
        if (!processFont(font))
            return false;
        for (int32_t i = 0; i < text.length(); ++i)
            font->AddUsedCharacter(text.charAt(i));
        // Encoding lets the font note the glyphs the text needs.
        std::vector<uint8_t> bytes;
        font->Encode(text.isEmpty() ? icu::UnicodeString(u' ') : text, bytes);
        return true;
    }
    VYT_CATCH
}

// The profile is added directly instead of through processColorSpace, so an output intent does not
// set the CIE flag for the page.
void UsedResourcesCollector::Process(OutputIntent& object) {
    VYT_TRY {
        BaseDesignObjectsProcessor::Process(object);
        if (object.GetDestOutputProfile())
            m_usedResources->AddColorSpace(object.GetDestOutputProfile(), m_currentPageId);
    }
    VYT_CATCH
}

// A placeholder with neither fill nor stroke leaves the page unmarked, yet its soft mask and
// transparency are still recorded.
void UsedResourcesCollector::Process(ImagePlaceholder& object) {
    VYT_TRY {
        BaseDesignObjectsProcessor::Process(object);
        if (processPathStyle(object.GetPathStyle()))
            markPage();
    }
    VYT_CATCH
}

// Whatever is recorded from here on belongs to this page, until another page is processed. This
// also replaces the id given to the constructor, so the two must agree or the output intents end
// up under a different id.
void UsedResourcesCollector::Process(DesignPage& object) {
    VYT_TRY {
        BaseDesignObjectsProcessor::Process(object);
        m_currentPageId = object.GetId();
    }
    VYT_CATCH
}

// The result of the group's style is ignored: colours set on a group paint nothing by themselves.
// Groups of kind 3 are recorded as forms at each placement and mark the page even when they have
// no children.
void UsedResourcesCollector::Process(DesignGroup& object) {
    VYT_TRY {
        BaseDesignObjectsProcessor::Process(object);
        processPathStyle(std::as_const(object).GetPathStyle());
        if (object.GetKind() == 3) {
            // The group must be owned by a shared pointer, as the record takes a shared one.
            std::shared_ptr<DesignGroup> form = std::static_pointer_cast<DesignGroup>(object.shared_from_this());
            m_usedResources->AddForm(form, m_currentPageId);
            markPage();
            // The space a transparency group blends in is written with it.
            if (auto transparency = dynamic_cast<DesignTransparencyGroup*>(&object))
                processColorSpace(transparency->GetColorSpace());
            // A soft-mask group is never entered by the walk, yet its content
            // is written as a form and needs its resources.
            if (dynamic_cast<DesignSoftMaskGroup*>(&object) && !dynamic_cast<DesignTransparencyGroup*>(&object) &&
                firstUseOnPage(&object))
                collectChildren(object);
        }
    }
    VYT_CATCH
}

// Groups of other kinds follow the base class's rule at each visit. A form already entered on this
// page, or whose children Process(DesignGroup&) has collected, is refused.
bool UsedResourcesCollector::Enter(DesignGroup& object) {
    VYT_TRY {
        if (object.GetKind() != 3)
            return BaseDesignObjectsProcessor::Enter(object);
        if (!firstUseOnPage(&object))
            return false;
        // A form is written whether or not it shows, so the forms and
        // resources of a hidden one are needed too.
        if (!isVisible(object)) {
            // The children are collected here, and the false that follows keeps the walk from
            // treating the form as visible content.
            collectChildren(object);
            return false;
        }
        return BaseDesignObjectsProcessor::Enter(object);
    }
    VYT_CATCH
}

void UsedResourcesCollector::Process(ShadingFill& object) {
    VYT_TRY {
        BaseDesignObjectsProcessor::Process(object);
        if (processShading(object.GetShading()))
            markPage();
    }
    VYT_CATCH
}

// The style is processed first, so its colours are recorded even if there is no symbol. The symbol
// is walked only when the style paints, and it is walked again for each span that shows it.
void UsedResourcesCollector::Process(SymbolSpan& object) {
    VYT_TRY {
        BaseDesignObjectsProcessor::Process(object);
        if (processPathStyle(object.GetPathStyle()) && object.GetSymbol()) {
            object.GetSymbol()->Apply(*this);
            markPage();
        }
    }
    VYT_CATCH
}

// The remembered font is cleared first, so a range that does not paint leaves none for a leader
// after it. Capitals are made on a local copy before characters are noted: "Maße" in small caps
// notes the letters of "MASSE". An empty range still records its font but does not mark the page.
void UsedResourcesCollector::Process(TextRange& object) {
    VYT_TRY {
        BaseDesignObjectsProcessor::Process(object);
        m_lastRangeFont.reset();
        if (!processPathStyle(object.GetPathStyle()))
            return;
        const TextStyleParameters& params = std::as_const(object).GetStyleParameters();
        icu::UnicodeString text = object.GetUnicodeText();
        // Frame output draws capitals for both.
        if (params.allCaps || params.smallCaps)
            text.toUpper();
        processTextString(text, params.font);
        m_lastRangeFont = params.font;
        if (!text.isEmpty())
            markPage();
    }
    VYT_CATCH
}

// The font is kept afterwards, so several leaders behind one range share it. A leader does not
// mark the page itself.
void UsedResourcesCollector::Process(TextServiceSpan& object) {
    VYT_TRY {
        BaseDesignObjectsProcessor::Process(object);
        if (object.GetKind() == TextServiceSpan::KindFill && m_lastRangeFont)
            processTextString(icu::UnicodeString(object.GetFillChar()), m_lastRangeFont);
    }
    VYT_CATCH
}

// Unlike a text range, a painting span marks the page even if its text is empty or it has no font,
// because the result of processTextString is not used.
void UsedResourcesCollector::Process(TextSpan& object) {
    VYT_TRY {
        BaseObject::CheckObject(&object);
        BaseDesignObjectsProcessor::Process(object);
        if (processPathStyle(std::as_const(object).GetPathStyle())) {
            processTextString(object.GetUnicodeText(), object.GetStyle().font);
            markPage();
        }
    }
    VYT_CATCH
}

// A stencil whose style has neither fill nor stroke returns before the image is recorded or the
// page marked. A sampled image marks the page whatever its colours, and its soft mask is sent
// through this visitor as an object of its own.
void UsedResourcesCollector::Process(RasterImage& object) {
    VYT_TRY {
        BaseDesignObjectsProcessor::Process(object);
        if (object.GetDescriptor().imageMask) {
            if (!processPathStyle(object.GetPathStyle()))
                return;
        } else {
            // Only the stencil's colours paint; a sampled image still takes
            // the transparency of its state.
            processTransparency(object.GetPathStyle());
        }
        markPage();
        m_usedResources->AddImage(std::static_pointer_cast<RasterImage>(object.shared_from_this()), m_currentPageId);
        processColorSpace(object.GetDescriptor().colorSpace);
        if (const std::shared_ptr<SoftMaskImage>& softMask = object.GetSoftMask())
            softMask->Apply(*this);
    }
    VYT_CATCH
}

// Only the style's resources are recorded here; the reference is not added as an image.
void UsedResourcesCollector::Process(ImageReference& object) {
    VYT_TRY {
        BaseDesignObjectsProcessor::Process(object);
        if (processPathStyle(object.GetPathStyle()))
            markPage();
    }
    VYT_CATCH
}

// An unpainted path, such as one with both colours empty, leaves the page unmarked.
void UsedResourcesCollector::Process(Path& object) {
    VYT_TRY {
        BaseDesignObjectsProcessor::Process(object);
        if (processPathStyle(std::as_const(object).GetPathStyle()))
            markPage();
    }
    VYT_CATCH
}

} // namespace ZRN
