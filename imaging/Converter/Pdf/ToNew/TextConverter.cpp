#include "imaging/Converter/Pdf/ToNew/TextConverter.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "imaging/Converter/Pdf/ToNew/ContentMarksWriter.h"
#include "imaging/Converter/Pdf/ToNew/Context.h"
#include "imaging/Converter/Pdf/ToNew/ObjectsConverter.h"
#include "imaging/Converter/Pdf/ToNew/PathStyleConverter.h"
#include "imaging/Converter/Pdf/ToNew/RasterImagesConverter.h"
#include "imaging/Converter/Pdf/ToNew/Utils.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/Design/UsedDesignResources.h"
#include "imaging/FontManagement/Font.h"
#include "imaging/FontManagement/FontEncodingInstance.h"
#include "imaging/FontManagement/FontSerializationProperties.h"
#include "imaging/FontManagement/PDFFont.h"
#include "imaging/Objects/Text.h"
#include "imaging/Objects/Text/DivToTextConverter.h"
#include "imaging/Objects/Text/JustificationProcessor.h"
#include "imaging/Objects/Text/TextDiv.h"
#include "imaging/Objects/Text/TextToDivConverter.h"
#include "imaging/Objects/TextSpan.h"
#include "imaging/Processor/UsedResourcesCollector.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/HexString.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/Real.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/Document/Content.h"
#include "pdf/Document/Font.h"
#include "pdf/Document/IResourceProvider.h"

#include <unicode/utf16.h>

#include <set>
#include <string>
#include <vector>

namespace ZRN {
namespace ConverterToPDFNew {

namespace {

// The operand of Tj or TJ being built: strings of code bytes split where an
// adjustment stands.
class ShownCodes {
public:
    void AddAdjustment(float adjustment) {
        if (adjustment == 0)
            return;
        flush();
        m_array->Add(PDF::Real::Create(adjustment * 1000));
        m_adjusted = true;
    }
    void AddBytes(const uint8_t* bytes, size_t count) {
        m_gathered.append(reinterpret_cast<const char*>(bytes), count);
        m_all.append(reinterpret_cast<const char*>(bytes), count);
    }
    bool HasByte(uint8_t byte) const { return m_all.find(static_cast<char>(byte)) != std::string::npos; }
    void Write(PDF::Content& content) {
        if (!m_adjusted) {
            content.AddOperation("Tj", PDF::HexString::Create(std::move(m_all)));
            return;
        }
        flush();
        content.AddOperation("TJ", m_array);
    }

private:
    void flush() {
        if (m_gathered.empty())
            return;
        m_array->Add(PDF::HexString::Create(std::move(m_gathered)));
        m_gathered.clear();
    }

    std::shared_ptr<PDF::Array> m_array = PDF::Array::Create();
    std::string m_gathered;
    std::string m_all;
    bool m_adjusted = false;
};

// Tw acts only on byte 32 of a one-byte font. A composite font, or one whose
// space is another code, gets its word spacing as adjustments instead.
bool needsWordSpacingInArray(Font& font) {
    if (font.IsComposite())
        return true;
    std::vector<uint8_t> bytes;
    font.Encode(icu::UnicodeString(u' '), bytes);
    return !(bytes.size() == 1 && bytes[0] == 32);
}

// The font whose used characters the collector filled: an encoding
// instance's own font.
Font& collectedFontOf(Font& font) {
    if (auto* instance = dynamic_cast<FontEncodingInstance*>(&font))
        return collectedFontOf(*instance->GetFont());
    return font;
}

bool isSystemFont(Font& font) {
    return dynamic_cast<PDFFont*>(&collectedFontOf(font)) == nullptr;
}

void gatherStoredCodes(const TextSpan& span, ShownCodes& shown) {
    const std::vector<uint8_t>& codes = span.GetCodes();
    const std::vector<float>& offsets = span.GetCodeOffsets();
    // Offsets and codes of a damaged span may disagree in length: the codes
    // are written whole, and no offset is read past either.
    for (size_t i = 0; i < codes.size(); ++i) {
        if (i < offsets.size())
            shown.AddAdjustment(offsets[i]);
        shown.AddBytes(&codes[i], 1);
    }
}

void gatherEncodedText(const TextSpan& span, bool wordSpacingInArray, ShownCodes& shown) {
    const TextStyle& style = span.GetStyle();
    Font& font = *style.font;
    const icu::UnicodeString& text = span.GetUnicodeText();
    const std::vector<float>& offsets = span.GetCharOffsets();
    const bool checkCollected = isSystemFont(font);
    const std::set<char16_t>& collected = collectedFontOf(font).GetUsedCharacters();
    const float spaceAdjustment =
        wordSpacingInArray && style.fontSize != 0 ? -style.wordSpacing / style.fontSize : 0.0f;

    // Each character is encoded alone, so that its adjustment stays before
    // its own bytes; one without a glyph hands its adjustment on.
    float pending = 0;
    std::vector<uint8_t> bytes;
    for (int32_t i = 0; i < text.length();) {
        const UChar32 codePoint = text.char32At(i);
        const int32_t units = U16_LENGTH(codePoint);
        for (int32_t k = i; k < i + units; ++k)
            if (static_cast<size_t>(k) < offsets.size())
                pending += offsets[static_cast<size_t>(k)];
        if (checkCollected) {
            for (int32_t k = i; k < i + units; ++k)
                if (!collected.count(static_cast<char16_t>(text.charAt(k))))
                    VYT_THROW("Character U+%04X was not collected for font '%s'", static_cast<unsigned>(codePoint),
                              font.GetName().c_str());
        }
        bytes.clear();
        font.Encode(icu::UnicodeString(text, i, units), bytes);
        i += units;
        if (bytes.empty())
            continue;
        shown.AddAdjustment(pending);
        pending = 0;
        shown.AddBytes(bytes.data(), bytes.size());
        if (codePoint == u' ')
            pending += spaceAdjustment;
    }
    shown.AddAdjustment(pending);
}

} // namespace

void TextConverter::Convert(const Text& text) {
    VYT_TRY {
        if (m_context->GetOutlineFonts()) {
            convertOutlined(text);
            return;
        }
        m_context->GetCurrentResourceProvider()->AddProcSet("Text");
        std::shared_ptr<PDF::Content> content = m_context->GetCurrentContent();
        content->AddOperation("BT");
        ContentMarksWriter marks;
        for (const std::shared_ptr<TextSpan>& span : text.GetSpans()) {
            marks.Enter(*content, span->GetContentMarks());
            for (const std::shared_ptr<TextSpan>& run : span->SplitForEncoding())
                convertSpan(run);
        }
        marks.CloseAll(*content);
        content->AddOperation("ET");
    }
    VYT_CATCH
}

void TextConverter::convertOutlined(const Text& text) {
    VYT_TRY {
        FontManager* fontManager = m_context->design ? m_context->design->GetFontManager().get() : nullptr;
        std::vector<std::shared_ptr<TextDiv>> frames;
        std::vector<Matrix> matrices;
        TextToDivConverter(fontManager, 0).Convert(text, Matrix(), frames, matrices);

        std::shared_ptr<DesignGroup> group = DesignGroup::Create(0);
        // The null matrix: the group is written without cm.
        group->SetMatrix(Matrix(0, 0, 0, 0, 0, 0));
        for (size_t i = 0; i < frames.size(); ++i) {
            std::shared_ptr<DesignObject> object = DesignObject::Create(frames[i]);
            object->SetMatrix(i < matrices.size() ? matrices[i] : Matrix());
            group->AddObject(object);
        }
        ObjectsConverter converter(m_context, m_context->design);
        group->Apply(converter);
    }
    VYT_CATCH
}

void TextConverter::Convert(const TextDiv& frame) {
    VYT_TRY {
        FontSerializationProperties properties(m_context->GetOutlineFonts());
        ColorManager* colorManager = m_context->design ? m_context->design->GetColorManager().get() : nullptr;
        DivToTextConverter converter(colorManager, properties);
        const bool shadowed = frame.HasDropShadow();
        if (shadowed)
            converter.SetMatrix(m_context->textFrameMatrix);
        // Frame output draws ranges where their measurements put them: a
        // frame saved as it was loaded is laid out first, on a copy, as
        // justification lays it out (first baseline at the origin), with no
        // tag or variable resolved. A laid-out frame is drawn as it stands.
        std::shared_ptr<TextDiv> laidOut;
        if (!frame.IsLaidOut()) {
            laidOut = BaseObject::CloneAs<TextDiv>(frame, false);
            JustificationProcessor().ProcessDiv(*laidOut);
        }
        std::shared_ptr<DesignGroup> group = converter.Convert(laidOut ? *laidOut : frame);
        if (!group)
            return;

        if (shadowed) {
            // Shadow images are made by the frame output, after the export
            // wrote the design's images: write them before content names
            // them.
            UsedDesignResources used;
            UsedResourcesCollector collector(&used, true);
            group->Apply(collector);
            RasterImagesConverter images(m_context);
            for (const auto& entry : used.GetImages())
                images.ConvertDefinition(entry.second);
        }

        std::shared_ptr<PDF::Content> content = m_context->GetCurrentContent();
        content->AddOperation("q");
        m_context->PushGraphicsState(false);
        ObjectsConverter objects(m_context, m_context->design);
        group->Apply(objects);
        m_context->PopGraphicsState();
        content->AddOperation("Q");
    }
    VYT_CATCH
}

void TextConverter::convertSpan(const std::shared_ptr<const TextSpan>& span) {
    VYT_TRY {
        const PathStyle& pathStyle = span->GetPathStyle();
        if (pathStyle.fillColor.IsEmpty() && pathStyle.strokeColor.IsEmpty())
            return;
        const TextStyle& style = span->GetStyle();
        // A span without a font comes from a text object that changed state
        // and showed nothing: there is nothing to encode, nor a Tf to give.
        if (!style.font)
            return;
        PathStyleConverter(m_context).Convert(pathStyle);

        const bool stored = span->HasCodes();
        // Only a span with a space asks the font how it codes one: the
        // question must not add a code to a font already written.
        const bool hasSpace = span->GetUnicodeText().indexOf(u' ') >= 0;
        const bool wordSpacingInArray =
            !stored && hasSpace && style.wordSpacing != 0 && needsWordSpacingInArray(*style.font);
        ShownCodes shown;
        if (stored)
            gatherStoredCodes(*span, shown);
        else
            gatherEncodedText(*span, wordSpacingInArray, shown);

        TextStyle written = style;
        if (wordSpacingInArray) {
            written.wordSpacing = 0;
        } else if (!stored && !hasSpace) {
            // Without a space word spacing has nothing to act on, except a
            // byte 32 that codes another character of a one-byte font.
            const float current = m_context->GetGraphicsState().textStyle.wordSpacing;
            written.wordSpacing = !style.font->IsComposite() && shown.HasByte(32) ? 0 : current;
        }
        convertTextStyle(written);
        if (!style.continuesPrevious)
            setTransform(style.matrix);
        shown.Write(*m_context->GetCurrentContent());
    }
    VYT_CATCH
}

void TextConverter::convertTextStyle(const TextStyle& style) {
    VYT_TRY {
        Context::GraphicsState& state = m_context->GetGraphicsState();
        TextStyle& current = state.textStyle;
        std::shared_ptr<PDF::Content> content = m_context->GetCurrentContent();
        // Where the state is inherited, what it holds is not known: every
        // parameter is set once, defaults included.
        const bool all = !state.textStateKnown;
        state.textStateKnown = true;
        if (all || style.font != current.font || style.fontSize != current.fontSize) {
            setTextFont(style.font, style.fontSize);
            current.font = style.font;
            current.fontSize = style.fontSize;
        }
        const struct {
            const char* name;
            float TextStyle::*member;
        } reals[] = {{"Tc", &TextStyle::charSpacing},
                     {"Tw", &TextStyle::wordSpacing},
                     {"Tz", &TextStyle::horizontalScaling},
                     {"TL", &TextStyle::leading},
                     {"Ts", &TextStyle::rise}};
        for (const auto& entry : reals) {
            if (!all && style.*entry.member == current.*entry.member)
                continue;
            content->AddOperation(entry.name, &(style.*entry.member), 1);
            current.*entry.member = style.*entry.member;
        }
        if (all || style.renderMode != current.renderMode) {
            content->AddOperation("Tr", PDF::Integer::Create(style.renderMode));
            current.renderMode = style.renderMode;
        }
    }
    VYT_CATCH
}

void TextConverter::setTextFont(const std::shared_ptr<Font>& font, float size) {
    VYT_TRY {
        const std::string& id = font->GetGlobalResourceID();
        std::shared_ptr<PDF::Font> written = m_context->GetWrittenFont(id);
        if (!written) {
            LOG_ERROR("Can't find the font '%s' by id [%s]", font->GetName().c_str(), id.c_str());
            VYT_THROW("Can't find PDF font");
        }
        std::shared_ptr<PDF::Object> object = written->GetObject(true);
        auto reference = std::dynamic_pointer_cast<PDF::Reference>(object);
        if (!reference)
            VYT_THROW("Can't find PDF font");
        const std::string name = reference->MakeResourceName("F");
        m_context->GetCurrentResourceProvider()->AddResource(name, "Font", object);
        m_context->GetCurrentContent()->AddOperation(
            "Tf", std::vector<std::shared_ptr<PDF::Object>>{PDF::Name::Create(name), PDF::Real::Create(size)});
    }
    VYT_CATCH
}

void TextConverter::setTransform(const Matrix& matrix) {
    VYT_TRY {
        std::vector<float> values;
        matrix.ToVector(values);
        m_context->GetCurrentContent()->AddOperation("Tm", values.data(), values.size());
    }
    VYT_CATCH
}

} // namespace ConverterToPDFNew
} // namespace ZRN
