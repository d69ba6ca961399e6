/*
 * Prepares a design for output in place, step by step as its objects are entered, processed and
 * left. Entering a design or a design object records it as the current one, and layout
 * preparation, content loading and frame alignment later work through those pointers. Placeholders
 * and symbols get their content from loadContent, whose cache holds it already coloured, while an
 * image reference colours its own content and marks itself as done. Both ways end in
 * colorizeObject, which needs a current design.
 */
#include "imaging/Processor/Resolver.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "common/String/String.h"
#include "imaging/ColorManagement/ColorInstance.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/Design/DesignPage.h"
#include "imaging/Design/DesignPageLayout.h"
#include "imaging/Design/ImageLoader.h"
#include "imaging/Design/ImagePlaceholder.h"
#include "imaging/FontManagement/FontManager.h"
#include "imaging/Objects/ImageReference.h"
#include "imaging/Objects/Text/JustificationProcessor.h"
#include "imaging/Objects/Text/SymbolSpan.h"
#include "imaging/Objects/Text/TextDiv.h"
#include "imaging/Objects/Text/TextLine.h"
#include "imaging/Objects/Text/TextParagraph.h"
#include "imaging/Objects/Text/TextRange.h"
#include "imaging/Objects/Text/TextResolver.h"
#include "imaging/Processor/ProcessColorizer.h"
#include "imaging/Processor/ResolveContext.h"
#include "imaging/Processor/SpotColorizer.h"
#include "imaging/Processor/Thresholder.h"

#include <sys/stat.h>

namespace ZRN {

namespace {

// The empty path, which is what a variable without a value gives, is refused before the system is
// asked.
bool fileExists(const std::string& path) {
    struct stat status;
    return !path.empty() && ::stat(path.c_str(), &status) == 0;
}

// ASCII letters compared without regard to case: a locale must not decide
// whether a symbol is loaded again.
bool samePathIgnoringCase(const std::u16string& a, const std::u16string& b) {
    // Folding turns one UTF-16 unit into one unit, so strings of different lengths cannot match.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i], y = b[i];
        if (x >= u'a' && x <= u'z')
            x = static_cast<char16_t>(x - u'a' + u'A');
        if (y >= u'a' && y <= u'z')
            y = static_cast<char16_t>(y - u'a' + u'A');
        if (x != y)
            return false;
    }
    return true;
}

// Gets a shared pointer through the design's own weak reference, so it joins the existing owners;
// a shared_ptr made from the raw pointer would start a second count and delete the design twice.
// It throws for a null design and also for one that no shared_ptr owns.
std::shared_ptr<Design> sharedDesign(Design* design) {
    std::shared_ptr<BaseObject> owner = design ? design->weak_from_this().lock() : nullptr;
    if (!owner)
        VYT_THROW("Null current design");
    return std::static_pointer_cast<Design>(owner);
}

} // namespace

Resolver::Resolver(ResolveContext* context) : m_context(context) {}

// Managers the context already has take precedence, and the design's are only a fallback. A second
// design entered with the same context therefore keeps using the managers found first.
bool Resolver::Enter(Design& object) {
    VYT_TRY {
        m_design = &object;
        if (!m_context->GetColorManager())
            m_context->SetColorManager(object.GetColorManager());
        if (!m_context->GetFontManager())
            m_context->SetFontManager(object.GetFontManager());
        return true;
    }
    VYT_CATCH
}

// The object entered last is the one whose matrix Leave(TextDiv) changes.
bool Resolver::Enter(DesignObject& object) {
    m_designObject = &object;
    return true;
}

// A page without a layout is an error even outside a design, while a missing design only skips the
// preparation.
void Resolver::Process(DesignPage& object) {
    VYT_TRY {
        const std::shared_ptr<DesignPageLayout>& layout = object.GetLayout();
        if (!layout)
            VYT_THROW("Null page layout");
        if (m_design)
            layout->PrepareLayout(m_design);
    }
    VYT_CATCH
}

// Variables and tags have to be replaced before Leave justifies the frame, because justification
// works on the text as it stands then.
void Resolver::Process(TextDiv& object) {
    VYT_TRY {
        TextResolver(m_context).ResolveReplace(object, false);
    }
    VYT_CATCH
}

// The binding in pendingText is left in place here, so a later pass asks the context again. An
// empty value is set too and clears the text.
void Resolver::Process(TextRange& object) {
    VYT_TRY {
        const icu::UnicodeString& variable = object.GetStyleParameters().pendingText;
        if (!variable.isEmpty())
            object.SetText(m_context->GetVariableValue(variable));
    }
    VYT_CATCH
}

// Text on a path returns before the check for a design object, so it needs none. For other frames
// both products are applied from the same side: if an earlier pass applied A to the matrix M,
// multiplying by the inverse of A brings back M, and the new alignment B then acts on M alone.
// Storing B at the end is what lets the next pass undo it; without that, each pass would shift the
// frame further.
void Resolver::Leave(TextDiv& object) {
    VYT_TRY {
        JustificationProcessor().ProcessDiv(object);
        if (object.GetTextOnPathIterator())
            return;
        if (!m_designObject)
            VYT_THROW("Null current design object");
        // The alignment of an earlier pass is taken out before this one goes
        // in, so that the frame is aligned once however often it is resolved.
        const Matrix alignment = object.CalcAlignmentMatrix();
        Matrix earlier = object.GetAppliedAlignment();
        Matrix& matrix = m_designObject->GetMatrix();
        if (earlier.IsInvertible())
            matrix.PreMultiply(earlier.Invert());
        matrix.PreMultiply(alignment);
        object.SetAppliedAlignment(alignment);
    }
    VYT_CATCH
}

// Visibility is decided first, so a hidden placeholder loads nothing. Then the variable name is
// found, with a script taking precedence over the plain name, and its value is taken as a file
// path. With no name at all the method goes on with the image file the placeholder already has.
// Colouring comes last, because it needs the content group.
void Resolver::Process(ImagePlaceholder& object) {
    VYT_TRY {
        if (!object.GetVisibilityVariable().empty()) {
            const bool hidden =
                m_context->GetVariableValue(CommonUtils::String::ToUnicodeString(object.GetVisibilityVariable()))
                    .isEmpty();
            // Set for both outcomes, so a placeholder hidden by an earlier pass shows again once
            // its variable has a value.
            object.SetHidden(hidden);
            if (hidden)
                return;
        }

        icu::UnicodeString name = CommonUtils::String::ToUnicodeString(object.GetVariableName());
        if (!object.GetScript().empty()) {
            // The script is tagged text whose first range, once resolved,
            // names the variable.
            name = CommonUtils::String::ToUnicodeString(object.GetScript());
            // ResolveReplace works on a whole frame, so the script is wrapped in a temporary one:
            // a range in a line, in a paragraph, in a div.
            std::shared_ptr<TextRange> range = TextRange::Create();
            range->SetText(name);
            // Resolution styles its ranges from a font: the design's default.
            std::shared_ptr<FontManager> fonts = m_context->GetFontManager();
            range->GetStyleParameters().font = fonts ? fonts->GetDefaultFont() : nullptr;
            std::shared_ptr<TextLine> line = TextLine::Create();
            line->AddChild(range);
            std::shared_ptr<TextParagraph> paragraph = TextParagraph::Create();
            paragraph->AddChild(line);
            std::shared_ptr<TextDiv> frame = TextDiv::Create();
            frame->AddChild(paragraph);
            if (range->GetStyleParameters().font) {
                TextResolver(m_context).ResolveReplace(*frame, false);
                // The result is read from the frame and not from the range made above, since the
                // resolved text may sit in another range. If the first child is not a text range,
                // the script itself remains the name.
                std::shared_ptr<TextLine> first = frame->GetFirstLine();
                if (first && !first->GetChildren().empty())
                    if (auto firstRange = std::dynamic_pointer_cast<TextRange>(first->GetChildren().front()))
                        name = firstRange->GetUnicodeText();
            } else {
                LOG_TRACE("Placeholder script [%s] taken as it stands: no font to resolve it with",
                          CommonUtils::String::UTF16ToUTF8(name).c_str());
            }
        }
        if (!name.isEmpty()) {
            const std::string file = CommonUtils::String::UTF16ToUTF8(m_context->GetVariableValue(name));
            // A variable without a value ends here as well, as its path is empty; the image file
            // and the content group are then left as they are.
            if (!fileExists(file))
                return;
            // Content loaded before stays: no variable changes in a run.
            if (file != object.GetImageFile())
                object.SetImageFile(file);
        }
        if (!m_design)
            return;
        // Content is coloured when its group is built, so once: content of
        // the file comes coloured from the cache; content set beforehand is
        // coloured in its group.
        const bool built = !object.GetContentGroup();
        const int mode = object.GetColoringMode();
        const bool fromFile = built && !object.GetLoadedContent() && !object.GetImageFile().empty();
        if (fromFile)
            object.SetLoadedContent(loadContent(object.GetImageFile(), mode, object.GetPathStyle().GetFillColor()));
        std::shared_ptr<DesignGroup> group = object.GetContentGroup(m_design, true);
        if (!group && fromFile) {
            // Tried again later, from the cache again.
            object.SetLoadedContent(nullptr);
        } else if (group && built && !fromFile && (mode == 1 || mode == 2)) {
            // The flag built was taken before the group was made, so a later pass finds the group
            // present and does not colour it again. File content is excluded because loadContent
            // has already coloured it.
            colorizeObject(group.get(), object.GetPathStyle().GetFillColor(), mode);
        }
    }
    VYT_CATCH
}

// The path comes from the bound variable or, without one, from the symbol's own name. A loaded
// symbol is kept when the path differs from its name only in ASCII case. The name and the symbol
// are set after loading, so if loading throws, the span keeps its old pair. A non-zero flag asks
// for mode 1, so symbols do not use mode 2.
void Resolver::Process(SymbolSpan& object) {
    VYT_TRY {
        const icu::UnicodeString& variable = object.GetStyleParameters().pendingText;
        const std::u16string path =
            variable.isEmpty() ? object.GetName() : CommonUtils::String::ToWString(m_context->GetVariableValue(variable));
        if (object.GetSymbol() && samePathIgnoringCase(path, object.GetName()))
            return;
        if (!m_design)
            VYT_THROW("Null current design");
        std::shared_ptr<BaseDesignObject> content =
            loadContent(CommonUtils::String::UTF16ToUTF8(path), object.GetFlag() != 0 ? 1 : 0,
                        object.GetStyleParameters().pathStyle.GetFillColor());
        object.SetName(path);
        object.SetSymbol(content);
    }
    VYT_CATCH
}

// Colouring changes the content in place, so the reference carries a mark that keeps a second pass
// from converting it again. The mark is set last: if colouring throws, the content does not count
// as coloured.
void Resolver::Process(ImageReference& object) {
    VYT_TRY {
        const int mode = object.GetColoringMode();
        if ((mode != 1 && mode != 2) || !object.GetContent() || object.IsContentColored())
            return;
        colorizeObject(object.GetContent().get(), object.GetPathStyle().GetFillColor(), mode);
        object.SetContentColored(true);
    }
    VYT_CATCH
}

// The cache key is reduced to what affects the result. Mode 0 with a red fill and mode 2 with the
// empty colour both become mode 0 with the empty colour, and so share one entry for the file.
std::shared_ptr<BaseDesignObject> Resolver::loadContent(const std::string& file, int mode,
                                                        const ColorInstance& color) {
    VYT_TRY {
        // Colourings that change nothing load the same content.
        const bool colored = (mode == 1 || mode == 2) && !color.IsEmpty();
        return m_loaded.Get(file, colored ? mode : 0, colored ? color : ColorInstance(), [&] {
            std::shared_ptr<BaseDesignObject> content = ImageLoader(m_design).Load(file);
            // Colouring inside the loader means the cache receives finished content; done on the
            // returned copy, it would be repeated for each placeholder or symbol that uses the
            // file.
            if (colored)
                colorizeObject(content.get(), color, mode);
            return content;
        });
    }
    VYT_CATCH
}

// The order of the two passes matters: the thresholder makes the content grey, and the colorizer
// reads that grey as a tint. Run first, the process colorizer would refuse rasters and shadings in
// other spaces. The empty colour and a null object return before the design is looked up, so they
// cause no error outside a design.
void Resolver::colorizeObject(BaseObject* object, const ColorInstance& color, int mode) {
    VYT_TRY {
        if (color.IsEmpty() || !object)
            return;
        std::shared_ptr<Design> design = sharedDesign(m_design);
        const std::shared_ptr<ColorManager>& colors = design->GetColorManager();
        Thresholder thresholder(mode, design, colors);
        object->Apply(thresholder);
        const ColorSpace::Family family = color.GetColorSpace()->GetFamily();
        if (family == ColorSpace::Family::Device || family == ColorSpace::Family::CIEBased) {
            ProcessColorizer colorizer(color, design, colors);
            object->Apply(colorizer);
        } else {
            SpotColorizer colorizer(color, design, colors);
            object->Apply(colorizer);
        }
    }
    VYT_CATCH
}

} // namespace ZRN
