/*
 * Copies a PDF font's dictionary, with whatever it refers to, into the output document and
 * registers the copy as a font. Convert starts copyIndirect on the dictionary; from there
 * copyIndirect, copyFontDictionary and copyValue call each other down through the entries. The
 * context's record of copied objects ties this together: it lets an object reached twice be
 * written once, and it ends cycles through dictionaries and arrays. Streams are recorded later
 * than those, so m_streamsInProgress guards them meanwhile.
 */
#include "imaging/Converter/Pdf/ToNew/Fonts/PDFFontsConverter.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "imaging/Converter/Pdf/ToNew/Context.h"
#include "imaging/FontManagement/PDFFont.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/DataSource.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/CrossReferenceTable.h"
#include "pdf/Document/Document.h"
#include "pdf/Document/Font.h"

namespace ZRN {
namespace ConverterToPDFNew {

// Converting a second font with the same source dictionary finds the recorded copy and registers
// another font that refers to it.
void PDFFontsConverter::Convert(PDFFont& font) {
    VYT_TRY {
        std::shared_ptr<PDF::Dictionary> source = font.GetFontDictionary();
        if (!source)
            VYT_THROW("Can't obtain font dictionary");
        // Through the export's record of copies, like every object the font
        // refers to: a Type 3 font whose resources name the font again then
        // refers to this very copy.
        std::shared_ptr<PDF::Object> copy = copyIndirect(source);
        m_context->document->AddFont(PDF::Font::Create(m_context->document.get(), PDF::FontType::Unknown,
                                                       font.GetName(), font.GetGlobalResourceID(), copy));
    }
    VYT_CATCH
}

// Calls itself for nested dictionaries, so the special keys are recognised at any depth, and
// dictionaries other than descriptors stay inside their parent.
std::shared_ptr<PDF::Dictionary> PDFFontsConverter::copyFontDictionary(const PDF::Dictionary& source) {
    VYT_TRY {
        auto result = PDF::Dictionary::Create();
        for (const auto& entry : source.GetEntries()) {
            const std::string& key = entry.first;
            const std::shared_ptr<PDF::Object>& value = entry.second;
            // Tested before Dictionary because a stream is a dictionary too; the other way round,
            // its entries would be copied and its data lost.
            if (PDF::ObjectCast<PDF::Stream>(value)) {
                result->Set(key, copyValue(value));
            } else if (auto dictionary = PDF::ObjectCast<PDF::Dictionary>(value)) {
                // A font descriptor must be an indirect object.
                if (key == "FontDescriptor")
                    result->Set(key, copyIndirect(dictionary));
                else
                    result->Set(key, copyFontDictionary(*dictionary));
            } else if (key == "Widths") {
                // Widths ends up as an indirect object whether the source held it in place or
                // behind a reference, and fonts that refer to the same array share one copy.
                auto reference = PDF::ObjectCast<PDF::Reference>(value);
                result->Set(key, copyIndirect(reference ? reference->GetObject() : value));
            } else if (key == "DescendantFonts" && PDF::ObjectCast<PDF::Array>(value)) {
                // The array is written in place while each descendant becomes an indirect object,
                // as PDF requires. Elements that are not dictionaries are left out.
                auto fonts = PDF::ObjectCast<PDF::Array>(value);
                auto copies = PDF::Array::Create();
                for (int i = 0; i < fonts->GetSize(); ++i) {
                    if (auto descendant = PDF::ObjectCast<PDF::Dictionary>(fonts->Get(i, true)))
                        copies->Add(copyIndirect(descendant));
                }
                result->Set(key, copies);
            } else {
                result->Set(key, copyValue(value));
            }
        }
        return result;
    }
    VYT_CATCH
}

// References are followed and made anew, because the source file's object numbers mean nothing in
// the output.
std::shared_ptr<PDF::Object> PDFFontsConverter::copyValue(const std::shared_ptr<PDF::Object>& value) {
    VYT_TRY {
        if (!value)
            return nullptr;
        if (auto reference = PDF::ObjectCast<PDF::Reference>(value))
            return copyIndirect(reference->GetObject());
        if (PDF::ObjectCast<PDF::Stream>(value))
            return copyIndirect(value);
        if (auto dictionary = PDF::ObjectCast<PDF::Dictionary>(value))
            return copyFontDictionary(*dictionary);
        if (auto array = PDF::ObjectCast<PDF::Array>(value)) {
            auto copy = PDF::Array::Create();
            // Elements are fetched unresolved, so a reference in the array reaches copyIndirect
            // and its target isn't written out in place.
            for (int i = 0; i < array->GetSize(); ++i)
                copy->Add(copyValue(array->Get(i, false)));
            return copy;
        }
        return value->Copy();
    }
    VYT_CATCH
}

// Looks the source object up by its address and returns a new reference on each call, so no two
// entries share one. Null stays null.
std::shared_ptr<PDF::Object> PDFFontsConverter::copyIndirect(const std::shared_ptr<PDF::Object>& object) {
    VYT_TRY {
        if (!object)
            return nullptr;
        if (std::shared_ptr<PDF::Reference> written = m_context->GetCopiedObject(object.get()))
            return PDF::Reference::Create(*written);
        PDF::CrossReferenceTable& objects = *m_context->document->GetCrossReferenceTable();
        std::shared_ptr<PDF::Reference> reference;
        if (auto stream = PDF::ObjectCast<PDF::Stream>(object)) {
            // A stream is added once its dictionary is complete (adding it
            // gives it an indirect length); until then a way back to it ends
            // in nothing.
            if (!m_streamsInProgress.insert(object.get()).second) {
                // Example: stream A has a dictionary whose resources point to A. The inner call
                // finds A already in the set and returns null, so the recursion stops.
                LOG_WARNING("A font stream refers back to itself: the reference is left out");
                return nullptr;
            }
            std::shared_ptr<PDF::Dictionary> entries = copyFontDictionary(*stream);
            // From here the record made below takes over: later references to this stream get the
            // finished copy.
            m_streamsInProgress.erase(object.get());
            std::shared_ptr<PDF::DataSource> data;
            if (stream->GetDataSource())
                data = PDF::ObjectCast<PDF::DataSource>(stream->GetDataSource()->Copy());
            reference = objects.AddObject(PDF::Stream::Create(entries, data));
            m_context->AddCopiedObject(object, reference);
        } else if (auto dictionary = PDF::ObjectCast<PDF::Dictionary>(object)) {
            // Recorded before its entries are copied, so that a way back to
            // it ends at this object.
            auto copy = PDF::Dictionary::Create();
            reference = objects.AddObject(copy);
            m_context->AddCopiedObject(object, reference);
            std::shared_ptr<PDF::Dictionary> entries = copyFontDictionary(*dictionary);
            // Fills the object that was already added, so references handed out during the copying
            // lead to the complete dictionary.
            copy->Assign(*entries);
        } else if (auto array = PDF::ObjectCast<PDF::Array>(object)) {
            // Added and recorded while still empty, like a dictionary, so an element that leads
            // back to the array finds it.
            auto copy = PDF::Array::Create();
            reference = objects.AddObject(copy);
            m_context->AddCopiedObject(object, reference);
            for (int i = 0; i < array->GetSize(); ++i)
                copy->Add(copyValue(array->Get(i, false)));
        } else {
            // A number or name behind a reference is written in place.
            return copyValue(object);
        }
        return PDF::Reference::Create(*reference);
    }
    VYT_CATCH
}

} // namespace ConverterToPDFNew
} // namespace ZRN
