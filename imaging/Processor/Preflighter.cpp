/*
 * Walks a design and notes for each page its kind of content, fonts, colours, transparency, image
 * resolution and boxes. Entering a page appends a report and empties the font sets; the Process
 * overloads then write into the last report, so a page must be entered before any object is
 * processed. Leaving the page turns the font sets into text and sends a separate colour analyzer
 * over the page. Leaving the design fills in the document facts. Each override also calls its base
 * class version.
 */
#include "imaging/Processor/Preflighter.h"

#include "common/Exception.h"
#include "imaging/ColorManagement/ColorInstance.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignPage.h"
#include "imaging/Design/DesignPageLayout.h"
#include "imaging/Design/PageLayouts/DefaultDesignPageLayout.h"
#include "imaging/FontManagement/Font.h"
#include "imaging/Objects/Geom/Matrix.h"
#include "imaging/Objects/Path.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Objects/Text/TextRange.h"
#include "imaging/Objects/TextSpan.h"
#include "imaging/Objects/TextStyle.h"
#include "imaging/Processor/ColorsAnalizer.h"
#include "imaging/Processor/PagePreflightReport.h"
#include "imaging/Processor/PreflightReport.h"
#include "pdf/BaseTypes/DataSource.h"
#include "pdf/Filters/Filter.h"

#include <cmath>
#include <utility>

namespace ZRN {

namespace {

// The set gives sorted names without duplicates: "Times" and "Arial" become "Arial;Times". An
// empty set gives an empty string.
std::string joined(const std::set<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        if (!text.empty())
            text += ';';
        text += name;
    }
    return text;
}

} // namespace

Preflighter::Preflighter(const std::shared_ptr<Design>& design, bool flag)
    : BaseDesignObjectsProcessor(design), m_flag(flag), m_report(PreflightReport::Create()) {}

// Counts a colour as process only when it is in a device or CIE-based space of more than one
// component and at least two components are above zero. With four components, (0, 0, 0, 1) does
// not count, while (0.2, 0, 0, 1) does.
bool Preflighter::isProcessColor(const ColorInstance& color) {
    if (color.IsEmpty())
        return false;
    std::shared_ptr<ColorSpace> space = color.GetColorSpace();
    if (!space)
        return false;
    if (space->GetFamily() != ColorSpace::Family::Device && space->GetFamily() != ColorSpace::Family::CIEBased)
        return false;
    if (space->GetComponentsNumber() == 1)
        return false;
    int above = 0;
    for (float value : color.GetValue().components)
        if (value > 0)
            ++above;
    return above > 1;
}

bool Preflighter::isProcessColored(const PathStyle& style) {
    return isProcessColor(style.fillColor) || isProcessColor(style.strokeColor);
}

// The flag is set here but never cleared, so one object with a soft mask or a fill alpha other
// than 1 marks the whole page. The alpha counts only when there is a fill colour for it to act on.
void Preflighter::processPathStyle(const PathStyle& style, bool) {
    PagePreflightReport& page = m_report->GetLastPage();
    if (style.softMask)
        page.containsTransparency = true;
    if (!style.fillColor.IsEmpty() && style.fillAlpha != 1.0f)
        page.containsTransparency = true;
}

// Fonts are told apart by PostScript name alone, so one used in many places is listed once. The
// font must not be null: the callers check it first.
void Preflighter::addFont(const std::shared_ptr<Font>& font, bool embeddable) {
    (embeddable ? m_embeddedFonts : m_nonEmbeddedFonts).insert(font->GetPostScriptName());
}

// The group's own style is looked at besides its contents, as a soft mask or alpha may be set on
// the group alone.
void Preflighter::Process(DesignGroup& object) {
    VYT_TRY {
        BaseDesignObjectsProcessor::Process(object);
        processPathStyle(std::as_const(object).GetPathStyle(), false);
    }
    VYT_CATCH
}

void Preflighter::Process(Path& object) {
    VYT_TRY {
        BaseDesignObjectsProcessor::Process(object);
        PagePreflightReport& page = m_report->GetLastPage();
        const PathStyle& style = std::as_const(object).GetPathStyle();
        if (!style.clip) {
            // contentType moves through states: 0 nothing yet, 1 a single image, 2 paths without
            // images, 3 a mix or several images. A path takes 0 to 2 and 1 to 3, and leaves 2 and
            // 3 as they are. Clip paths are kept out, and the text methods here do not touch the
            // state.
            if (page.contentType == 0)
                page.contentType = 2;
            else if (page.contentType == 1)
                page.contentType = 3;
        }
        processPathStyle(style, false);
        if (isProcessColored(style))
            page.containsProcessColoredPaths = true;
    }
    VYT_CATCH
}

void Preflighter::Process(TextRange& object) {
    VYT_TRY {
        BaseDesignObjectsProcessor::Process(object);
        PagePreflightReport& page = m_report->GetLastPage();
        const PathStyle style = object.GetPathStyle();
        processPathStyle(style, false);
        if (isProcessColored(style))
            page.containsProcessColoredTexts = true;
        const TextStyleParameters& parameters = std::as_const(object).GetStyleParameters();
        if (parameters.sourceFont) {
            // With a source font present, that font decides the type and whether embedding is
            // possible, while the name listed is that of the font in the style.
            m_fontTypes.insert(parameters.sourceFont->GetSubtypeName());
            if (parameters.font)
                addFont(parameters.font, parameters.sourceFont->CanBeEmbedded());
        } else if (parameters.font) {
            // Without a source font there is nothing to ask about embedding, so the font goes to
            // the non-embedded list.
            m_fontTypes.insert(parameters.font->GetSubtypeName());
            addFont(parameters.font, false);
        }
    }
    VYT_CATCH
}

// Lines and spans each add one to textLinesCount. A TextRange adds fonts and colours but no line.
void Preflighter::Process(TextLine& object) {
    VYT_TRY {
        BaseDesignObjectsProcessor::Process(object);
        m_report->GetLastPage().textLinesCount += 1;
    }
    VYT_CATCH
}

void Preflighter::Process(TextSpan& object) {
    VYT_TRY {
        BaseDesignObjectsProcessor::Process(object);
        PagePreflightReport& page = m_report->GetLastPage();
        const PathStyle& style = std::as_const(object).GetPathStyle();
        processPathStyle(style, false);
        if (isProcessColored(style))
            page.containsProcessColoredTexts = true;
        if (const std::shared_ptr<Font>& font = object.GetStyle().font) {
            m_fontTypes.insert(font->GetSubtypeName());
            addFont(font, font->CanBeEmbedded());
        }
        page.textLinesCount += 1;
    }
    VYT_CATCH
}

// The effective matrix places the unit square on the page, and the lengths of its two mapped edges
// are the placed size, so turning an image does not change its resolution. Each image adds its
// area in squares of 72 units: one placed at 144 by 72 adds 2.
void Preflighter::Process(RasterImage& object) {
    VYT_TRY {
        BaseDesignObjectsProcessor::Process(object);
        PagePreflightReport& page = m_report->GetLastPage();
        if (page.contentType == 0) {
            page.contentType = 1;
            // The image must already be owned by a shared_ptr for shared_from_this to work. The
            // field keeps this first image even if later content moves the page to state 3.
            page.rasterImage = std::static_pointer_cast<RasterImage>(object.shared_from_this());
        } else {
            // Any earlier image or painted path leads here, so two images alone take the page from
            // 0 to 1 to 3.
            page.contentType = 3;
        }
        processPathStyle(std::as_const(object).GetPathStyle(), false);
        if (object.GetSoftMask())
            page.containsTransparency = true;
        if (object.GetData()) {
            for (const std::shared_ptr<PDF::Filter>& filter : object.GetData()->GetFilters()) {
                // Null entries in the filter list are passed over before their type is asked.
                // Filters can be chained, so the loop goes on after a match and one image may set
                // both flags.
                if (!filter)
                    continue;
                if (filter->GetType() == PDF::FilterType::DCTDecode)
                    page.usesJPEG = true;
                else if (filter->GetType() == PDF::FilterType::JPXDecode)
                    page.usesJPEG2000 = true;
            }
        }

        const Matrix matrix = calcEffectiveMatrixForCurrentObject();
        float x00, y00, x10, y10, x01, y01;
        matrix.Transform(0, 0, x00, y00);
        matrix.Transform(1, 0, x10, y10);
        matrix.Transform(0, 1, x01, y01);
        const float placedWidth = static_cast<float>(std::hypot(double(x10) - x00, double(y10) - y00));
        const float placedHeight = static_cast<float>(std::hypot(double(x01) - x00, double(y01) - y00));
        const RasterImageDescriptor& descriptor = object.GetDescriptor();
        const float width = static_cast<float>(descriptor.width);
        const float height = static_cast<float>(descriptor.height);
        const float rx = placedWidth > 0 ? width * 72.0f / placedWidth : 0.0f;
        const float ry = placedHeight > 0 ? height * 72.0f / placedHeight : 0.0f;
        if (rx > 0 && ry > 0)
            page.totalImagesArea += (height / ry) * (width / rx);

        // An image of no placed extent has no resolution: it leaves the
        // minimums alone rather than resetting them.
        const float resolution = std::min(rx, ry);
        if (resolution > 0) {
            // One-bit images have a minimum of their own, and 0 means none recorded yet. An image
            // of 600 by 300 samples placed at 144 by 144 has 300 across and 150 down; the lower,
            // 150, is compared with the minimum.
            float& tracked =
                descriptor.bitsPerComponent == 1 ? page.minBitmapImagesResolution : page.minColorImagesResolution;
            if (tracked == 0 || tracked > resolution)
                tracked = resolution;
        }
    }
    VYT_CATCH
}

// AddPage must come before GetLastPage, which throws on an empty list. The font sets belong to the
// whole walk: if they were not emptied here, one page's fonts would show up in the next page's
// report.
bool Preflighter::Enter(DesignPage& object) {
    VYT_TRY {
        BaseDesignObjectsProcessor::Enter(object);
        m_report->AddPage();
        PagePreflightReport& page = m_report->GetLastPage();
        if (const std::shared_ptr<DesignPageLayout>& layout = object.GetLayout()) {
            // The boxes the page has: a default layout's getters would
            // make up an art box from the trim box.
            Rect media, bleed, trim, crop, art;
            if (auto* stored = dynamic_cast<DefaultDesignPageLayout*>(layout.get())) {
                media = stored->GetMediaBox();
                bleed = stored->GetStoredBleedBox();
                trim = stored->GetStoredTrimBox();
                crop = stored->GetCropBox();
                art = stored->GetStoredArtBox();
            } else {
                media = layout->GetMediaBox();
                bleed = layout->GetBleedBox();
                trim = layout->GetTrimBox();
                crop = layout->GetCropBox();
                art = layout->GetArtBox();
            }
            // Only bleed and trim fall back to the media box. Crop and art are stored as read, so
            // they may be empty.
            if (bleed.IsEmpty())
                bleed = media;
            if (trim.IsEmpty())
                trim = media;
            page.width = media.Width();
            page.height = media.Height();
            page.mediaBox = media;
            page.bleedBox = bleed;
            page.trimBox = trim;
            page.cropBox = crop;
            page.artBox = art;
        }
        const std::shared_ptr<DesignGroup>& group = object.GetGroup();
        page.isEmpty = group && group->IsEmpty();
        m_fontTypes.clear();
        m_embeddedFonts.clear();
        m_nonEmbeddedFonts.clear();
        return true;
    }
    VYT_CATCH
}

// Runs once the page's objects have been processed, when the font sets are complete. The analyzer
// is made anew for each page, so colour names do not carry over from one page to the next.
void Preflighter::Leave(DesignPage& object) {
    VYT_TRY {
        PagePreflightReport& page = m_report->GetLastPage();
        page.fontTypes = joined(m_fontTypes);
        page.nonEmbeddedFonts = joined(m_nonEmbeddedFonts);
        ColorsAnalizer analyzer;
        object.Apply(analyzer);
        page.colorMode = static_cast<int>(analyzer.GetColorMode());
        page.colorSpaces = joined(analyzer.GetColorSpaceNames());
        page.spotColors = joined(analyzer.GetSpotColorNames());
        BaseDesignObjectsProcessor::Leave(object);
    }
    VYT_CATCH
}

// The encrypted flag needs the property to exist and to be exactly "true"; a missing property or
// any other text gives false.
void Preflighter::Leave(Design& object) {
    VYT_TRY {
        const DesignInfo& info = object.GetInfo();
        m_report->creator = info.creator;
        auto encrypted = info.properties.find("%IsEncrypted");
        m_report->isEncrypted = encrypted != info.properties.end() && encrypted->second == "true";
        BaseDesignObjectsProcessor::Leave(object);
    }
    VYT_CATCH
}

} // namespace ZRN
