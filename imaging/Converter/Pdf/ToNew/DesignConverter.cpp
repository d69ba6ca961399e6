/*
 * Runs the export of a design, or of one of its pages, to a new PDF document. A collector first
 * gathers the used resources into the shared context, then the document is created, then fonts and
 * the other resources are written, and the pages come last because their content refers to those
 * objects. Patterns, forms and soft masks can depend on each other in any direction, so they are
 * written in repeated passes until none is left. The context keeps its tables after a run, so one
 * converter serves one export.
 */
#include "imaging/Converter/Pdf/ToNew/DesignConverter.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "imaging/ColorManagement/OutputIntent.h"
#include "imaging/Converter/Pdf/ToNew/Colors/ColorSpacesConverter.h"
#include "imaging/Converter/Pdf/ToNew/Colors/OutputIntentsConverter.h"
#include "imaging/Converter/Pdf/ToNew/Colors/PatternsConverter.h"
#include "imaging/Converter/Pdf/ToNew/Colors/ShadingsConverter.h"
#include "imaging/FontManagement/FontSerializationProperties.h"
#include "imaging/Converter/Pdf/ToNew/Fonts/FontsConverter.h"
#include "imaging/Converter/Pdf/ToNew/FormsConverter.h"
#include "imaging/Converter/Pdf/ToNew/LayerConverter.h"
#include "imaging/Converter/Pdf/ToNew/PageConverter.h"
#include "imaging/Converter/Pdf/ToNew/RasterImagesConverter.h"
#include "imaging/Converter/Pdf/ToNew/SoftMasksConverter.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignPage.h"
#include "imaging/Design/DesignSoftMaskGroup.h"
#include "imaging/ColorManagement/Patterns/Pattern.h"
#include "imaging/FontManagement/Font.h"
#include "imaging/Processor/UsedResourcesCollector.h"
#include "pdf/Document/Document.h"

#include <boost/core/demangle.hpp>
#include <boost/date_time/posix_time/conversion.hpp>
#include <boost/lexical_cast.hpp>

#include <exception>
#include <functional>
#include <set>
#include <typeinfo>
#include <vector>

namespace ZRN {
namespace ConverterToPDFNew {

namespace {

// The length is passed explicitly, in UTF-16 units, so a zero character inside the text does not
// cut it short.
icu::UnicodeString unicodeOf(const std::u16string& text) {
    return icu::UnicodeString(text.data(), static_cast<int32_t>(text.size()));
}

} // namespace

DesignConverter::DesignConverter(int outputType) : m_Context(outputType) {}

// Output type 2 gets no intents, whatever the option says. The collector and convertUsedColors
// both ask here, so that they agree.
bool DesignConverter::writesOutputIntents() const {
    return m_Context.writeOutputIntents && m_Context.outputType != 2;
}

// The design has to be owned by a shared pointer already, as shared_from_this needs an owner. The
// trailer size is updated last, when the objects of all pages exist.
std::shared_ptr<PDF::Document> DesignConverter::Convert(Design& design) {
    VYT_TRY {
        m_Context.design = std::static_pointer_cast<Design>(design.shared_from_this());
        UsedResourcesCollector collector(&m_Context.GetUsedResources(), writesOutputIntents());
        design.Apply(collector);
        createPDFDocument(design);
        const bool anyFonts = m_Context.GetUsedResources().HasFonts();
        LOG_TRACE("m_Context.GetOutlineFonts()=%i m_Context.GetUsedResources().GetAnyFontsUsed()=%i",
                  int(m_Context.GetOutlineFonts()), int(anyFonts));
        if (anyFonts)
            convertUsedFonts();
        convertResources(design);
        for (const std::shared_ptr<DesignPage>& page : design.GetPagesByOrder(m_Context.outputType)) {
            // With keepEmptyPages set, the collected resources are not asked and every page is
            // written.
            if (m_Context.keepEmptyPages || !m_Context.GetUsedResources().GetPage(page->GetId()).IsEmpty())
                PageConverter(&m_Context).Convert(*page);
            else
                LOG_TRACE("Page %i is empty. Skipped.", page->GetId());
        }
        m_Context.document->UpdateTrailerSize();
        return m_Context.document;
    }
    VYT_CATCH
}

// Collects from the one page, so resources used only elsewhere are not written. An empty page
// gives an empty pointer when empty pages are not kept, so callers have to check the result. That
// test comes before fonts and resources are converted, which saves their work.
std::shared_ptr<PDF::Document> DesignConverter::ConvertSinglePage(Design& design, DesignPage& page) {
    VYT_TRY {
        std::shared_ptr<Design> shared = std::static_pointer_cast<Design>(design.shared_from_this());
        m_Context.design = shared;
        UsedResourcesCollector collector(shared, &m_Context.GetUsedResources(), page.GetId(), writesOutputIntents());
        page.Apply(collector);
        createPDFDocument(design);
        if (!m_Context.keepEmptyPages && m_Context.GetUsedResources().GetPage(page.GetId()).IsEmpty())
            return std::shared_ptr<PDF::Document>();
        if (m_Context.GetUsedResources().HasFonts())
            convertUsedFonts();
        convertResources(design);
        PageConverter(&m_Context).Convert(page);
        m_Context.document->UpdateTrailerSize();
        return m_Context.document;
    }
    VYT_CATCH
}

// The order matters. Output intents inside the colour step need the colour spaces, and shading
// patterns in the contents step look their shading up in the document.
void DesignConverter::convertResources(Design& design) {
    VYT_TRY {
        convertLayers();
        convertUsedColors(design);
        convertUsedImages();
        convertUsedShadings();
        convertUsedContents();
    }
    VYT_CATCH
}

// Fills in the document information and stores the document in the context at the very end. A
// throw on a bad property leaves the context's document as it was.
std::shared_ptr<PDF::Document> DesignConverter::createPDFDocument(Design& design) {
    VYT_TRY {
        std::shared_ptr<PDF::Document> document = PDF::Document::Create();
        document->Initialize();
        const DesignInfo info = design.GetInfo();
        document->SetAuthor(unicodeOf(info.author));
        document->SetTitle(unicodeOf(info.title));
        document->SetCreator(unicodeOf(info.creator));
        document->SetTrapped(info.trapped);
        document->SetCreationDate(boost::posix_time::from_time_t(info.creationDate));
        document->SetModDate(boost::posix_time::from_time_t(info.modificationDate));
        for (const auto& property : info.properties) {
            // Keys that begin with % are internal: %Version is used here, the others and an empty
            // key are skipped. The rest become entries of the information dictionary.
            const std::string& key = property.first;
            if (key == "%Version") {
                int version = 0;
                // The whole text has to be an integer: "7" sets minor version 7, while "1.7" or an
                // empty value throws.
                if (!boost::conversion::try_lexical_convert(property.second, version))
                    VYT_THROW("Design property %%Version is not a number: '%s'", property.second.c_str());
                document->SetMinorVersion(version);
            } else if (!key.empty() && key[0] != '%') {
                document->SetInfoString(key, icu::UnicodeString::fromUTF8(property.second));
            }
        }
        m_Context.document = document;
        return document;
    }
    VYT_CATCH
}

// Writes the fonts that the content will select by name. The fonts are taken into a local map
// first, so the loop does not depend on the context's collection while converters work with the
// context.
void DesignConverter::convertUsedFonts() {
    VYT_TRY {
        auto properties = std::make_shared<FontSerializationProperties>(m_Context.outlineFonts);
        FontsConverter converter(&m_Context, properties);
        const UsedDesignResources::FontMap fonts = m_Context.GetUsedResources().GetAllFonts();
        LOG_TRACE("Try to convert %i fonts", int(fonts.size()));
        for (const auto& entry : fonts) {
            Font& font = *entry.second;
            const bool canEmbed = properties->CanEmbed(font);
            const bool canOutline = properties->CanOutline(font);
            LOG_TRACE("Font [%s] type='%s' emb=%i outl=%i", font.GetName().c_str(),
                      boost::core::demangle(typeid(font).name()).c_str(), int(canEmbed), int(canOutline));
            // In outline mode a font is written only when it cannot be outlined but can be
            // embedded. A font that allows both is thus skipped in outline mode and written
            // otherwise. One that allows neither is skipped in both.
            const bool write = properties->IsOutlineMode() ? !canOutline && canEmbed : canEmbed;
            if (!write)
                continue;
            LOG_TRACE("Convert %s", entry.first.c_str());
            // The font calls back into the converter, so its own class decides how it is written.
            font.Apply(converter);
        }
    }
    VYT_CATCH
}

void DesignConverter::convertLayers() {
    VYT_TRY {
        if (!m_Context.design->GetLayers().empty())
            LayerConverter(&m_Context).Convert();
    }
    VYT_CATCH
}

// Colour spaces are written on every export, intents only where the output takes them. They come
// second because each intent finds its profile among the colour spaces recorded by the loop above.
void DesignConverter::convertUsedColors(Design& design) {
    VYT_TRY {
        ColorSpacesConverter colorSpaces(&m_Context);
        for (const auto& entry : m_Context.GetUsedResources().GetAllColorSpaces())
            colorSpaces.ConvertDefinition(entry.second);
        if (!writesOutputIntents())
            return;
        OutputIntentsConverter intents(&m_Context);
        for (const std::shared_ptr<OutputIntent>& intent : design.GetOutputIntents())
            intents.Convert(intent);
    }
    VYT_CATCH
}

void DesignConverter::convertUsedImages() {
    VYT_TRY {
        RasterImagesConverter images(&m_Context);
        for (const auto& entry : m_Context.GetUsedResources().GetImages())
            images.ConvertDefinition(entry.second);
    }
    VYT_CATCH
}

// Has to run before convertUsedContents, where shading patterns refer to shadings by identifier.
void DesignConverter::convertUsedShadings() {
    VYT_TRY {
        ShadingsConverter shadings(&m_Context);
        for (const auto& entry : m_Context.GetUsedResources().GetAllShadings())
            shadings.ConvertDefinition(entry.second);
    }
    VYT_CATCH
}

// Queues one writer for each pattern, form and mask and runs the queue until it is empty. If a
// pattern needs a mask queued behind it, the first pass fails the pattern and writes the mask, and
// the second pass writes the pattern. Two items that each need the other both fail, and the pass
// ends in a throw.
void DesignConverter::convertUsedContents() {
    VYT_TRY {
        // A tiling cell may draw a form or paint under a soft mask, a form
        // may paint with a pattern or under a mask, a mask may draw a form or
        // a pattern: no fixed order of the three kinds fits every design.
        struct Pending {
            std::function<void()> write;
        };
        std::vector<Pending> pending;
        for (const auto& entry : m_Context.GetUsedResources().GetAllPatterns()) {
            // The lambda holds its own shared pointer, so the pattern lives until its last
            // attempt, which may come several passes later.
            std::shared_ptr<Pattern> pattern = entry.second;
            pending.push_back({[this, pattern] { PatternsConverter(&m_Context).ConvertDefinition(pattern); }});
        }
        // A form used many times is written once, in the order first met. A
        // soft mask's form is the mask's, which content can draw as well.
        const UsedDesignResources::SoftMaskMap masks = m_Context.GetUsedResources().GetAllSoftMasks();
        std::set<const DesignGroup*> listed;
        for (const auto& entry : masks)
            listed.insert(entry.second.get());
        for (const std::shared_ptr<DesignGroup>& form : m_Context.GetUsedResources().GetAllForms()) {
            // Forms drawn by content written before their turn are written
            // already (ObjectsConverter writes them on the way).
            if (form && listed.insert(form.get()).second)
                pending.push_back({[this, form] {
                                       // Asked when the writer runs, not when it is queued, since
                                       // an item earlier in the queue may have written the form in
                                       // between.
                                       if (!m_Context.GetGroup(form.get()))
                                           FormsConverter(&m_Context).Convert(*form);
                                   }});
        }
        for (const auto& entry : masks) {
            // Masks are queued behind patterns and forms, but the retries make the result
            // independent of that order.
            std::shared_ptr<DesignSoftMaskGroup> mask = entry.second;
            pending.push_back({[this, mask] { SoftMasksConverter(&m_Context).Convert(mask); }});
        }
        // Each writer registers nothing when it fails, so one that fails for
        // want of another kind (a pattern, a mask) is tried again once the
        // others are written. That is no error and is not logged; a failure
        // that no pass resolves ends the conversion with its own message.
        while (!pending.empty()) {
            std::vector<Pending> failed;
            // Starts empty in each pass, so the message that ends the conversion comes from the
            // last pass, when everything that could be written was there.
            std::exception_ptr firstFailure;
            for (Pending& item : pending) {
                try {
                    // Only the project's own exception means a failure to retry. Any other type
                    // leaves the loop at once.
                    item.write();
                } catch (const CommonUtils::Exception&) {
                    if (!firstFailure)
                        firstFailure = std::current_exception();
                    // The item is moved out, so its place in the old queue is hollow. From here on
                    // that queue is used for its size alone.
                    failed.push_back(std::move(item));
                }
            }
            // A pass that wrote nothing would repeat itself forever. Otherwise the queue shrinks
            // by at least one item, so n items take at most n passes. The queue is not empty here,
            // so equal sizes mean that a failure was stored.
            if (failed.size() == pending.size())
                std::rethrow_exception(firstFailure);
            pending.swap(failed);
        }
    }
    VYT_CATCH
}

} // namespace ConverterToPDFNew
} // namespace ZRN
