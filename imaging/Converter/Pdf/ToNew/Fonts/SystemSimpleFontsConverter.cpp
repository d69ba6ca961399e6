/*
 * Writes a font with one-byte codes as one font dictionary, or as several when the font has
 * encoding instances. Convert settles the encodings and the font kind first, then creates the
 * descriptor, and then builds a dictionary with its own Widths and Encoding for each encoding
 * table. Widths and Encoding of one dictionary come from the same table, so a code's width belongs
 * to the character that the code shows. All dictionaries of a font refer to one descriptor, and
 * they differ in the resource identifier they are registered under.
 */
#include "imaging/Converter/Pdf/ToNew/Fonts/SystemSimpleFontsConverter.h"

#include "common/Exception.h"
#include "imaging/Converter/Pdf/ToNew/Context.h"
#include "imaging/Converter/Pdf/ToNew/Fonts/FontDescriptorWriter.h"
#include "imaging/Converter/Pdf/ToNew/Utils.h"
#include "imaging/FontManagement/EncodingTable.h"
#include "imaging/FontManagement/FontEncodingInstance.h"
#include "imaging/FontManagement/SystemSimpleFont.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/Document/CrossReferenceTable.h"
#include "pdf/Document/Document.h"
#include "pdf/Document/Font.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace ZRN {
namespace ConverterToPDFNew {

namespace {

// The number of values a one-byte code can take; Widths has this many entries, and LastChar is one
// less.
const int kCodes = 256;

// Codes with their glyph names, a code written only where a run of
// consecutive codes breaks: 32 space, 33 exclam, 65 A give
// [32 /space /exclam 65 /A].
std::shared_ptr<PDF::Array> differencesOf(const std::map<uint8_t, std::string>& names) {
    auto differences = PDF::Array::Create();
    // Starting at -2 makes the first code always count as a break. With -1, a map that begins at
    // code 0 would look like a running sequence, and its names would have no starting code.
    int previous = -2;
    for (const auto& entry : names) {
        if (entry.first != previous + 1)
            differences->Add(PDF::Integer::Create(entry.first));
        differences->Add(PDF::Name::Create(Utils::encodeName(entry.second)));
        previous = entry.first;
    }
    return differences;
}

} // namespace

// PrepareEncodings comes before the instances or the encoding are read. The type is checked before
// the descriptor is created, so a font of an unsupported type throws before this method adds
// objects to the document.
void SystemSimpleFontsConverter::Convert(SystemSimpleFont& font) {
    VYT_TRY {
        font.PrepareEncodings();
        PDF::FontType kind;
        switch (font.GetType()) {
        // The kind names what the dictionary says: a CFF program is written
        // as a Type1 font.
        case FontTypeType1:
        case FontTypeCFF:
            kind = PDF::FontType::Type1;
            break;
        case FontTypeTrueType:
            kind = PDF::FontType::TrueType;
            break;
        default:
            VYT_THROW("Invalid system simple font [%s] type %i", font.GetName().c_str(), font.GetType());
        }
        std::shared_ptr<PDF::Dictionary> descriptor = createFontDescriptor(font);
        const std::shared_ptr<PDF::Document>& document = m_context->document;
        PDF::CrossReferenceTable& objects = *document->GetCrossReferenceTable();
        auto add = [&](const std::shared_ptr<PDF::Dictionary>& dictionary, const std::string& resourceId) {
            // Kind and name are the same for all fonts added here; only the dictionary and the
            // resource identifier change.
            document->AddFont(PDF::Font::Create(document.get(), kind, font.GetName(), resourceId,
                                                objects.AddObject(dictionary)));
        };

        std::vector<std::shared_ptr<FontEncodingInstance>> instances;
        font.GetEncodingInstances(instances);
        if (!instances.empty()) {
            // One descriptor, and so one program, for all instances.
            std::shared_ptr<PDF::Reference> shared = objects.AddObject(descriptor);
            for (size_t i = 0; i < instances.size(); ++i) {
                FontEncodingInstance& instance = *instances[i];
                std::shared_ptr<PDF::Dictionary> dictionary = createFontDictionary(font, *instance.GetEncodingTable());
                // Each dictionary gets a reference object of its own, all pointing to the one
                // descriptor added above.
                dictionary->Set("FontDescriptor", PDF::Reference::Create(*shared));
                // The first instance keeps its flag; the later ones are marked as not to be
                // embedded, as the shared descriptor already covers them.
                if (i > 0)
                    instance.SetCanBeEmbedded(false);
                add(dictionary, instance.GetGlobalResourceID());
            }
            // With instances present, the font's own resource identifier is not registered; only
            // those of the instances are.
            return;
        }
        const std::shared_ptr<EncodingTable>& table = font.GetEncoding();
        if (!table)
            VYT_THROW("Can't obtain encoding for system simple font [%s]", font.GetName().c_str());
        std::shared_ptr<PDF::Dictionary> dictionary = createFontDictionary(font, *table);
        dictionary->Set("FontDescriptor", objects.AddObject(descriptor));
        add(dictionary, font.GetGlobalResourceID());
    }
    VYT_CATCH
}

// Leaves FontDescriptor out, since only Convert knows whether the descriptor is shared; the caller
// must set it before adding the dictionary. Readers look up a width at code minus FirstChar, so
// with FirstChar 0 the position in Widths is the code itself.
std::shared_ptr<PDF::Dictionary> SystemSimpleFontsConverter::createFontDictionary(SystemSimpleFont& font,
                                                                                  EncodingTable& table) {
    VYT_TRY {
        auto dictionary = PDF::Dictionary::Create();
        dictionary->Set("Type", PDF::Name::Create("Font"));
        dictionary->Set("Subtype", PDF::Name::Create(font.GetSubtypeName()));
        dictionary->Set("BaseFont", PDF::Name::Create(Utils::encodeName(font.GetName())));
        dictionary->Set("FirstChar", PDF::Integer::Create(0));
        dictionary->Set("LastChar", PDF::Integer::Create(kCodes - 1));
        dictionary->Set("Widths",
                        m_context->document->GetCrossReferenceTable()->AddObject(
                            createWidthsArray(font, table, 0, kCodes - 1)));
        dictionary->Set("Encoding", createEncoding(table));
        return dictionary;
    }
    VYT_CATCH
}

// The result has 256 entries whatever the range: first and last only choose which codes are
// measured, and the others stay 0. A range of 32 to 126 would still put the width of code 65 at
// position 65. Bounds outside 0 to 255 are cut off by the loop.
std::shared_ptr<PDF::Array> SystemSimpleFontsConverter::createWidthsArray(SystemSimpleFont& font,
                                                                          EncodingTable& table, int first,
                                                                          int last) {
    VYT_TRY {
        std::vector<int> widths(kCodes, 0);
        font.SetSize(1000);
        for (int code = std::max(first, 0); code <= last && code < kCodes; ++code) {
            const icu::UnicodeString text = table.DecodeChar(static_cast<uint8_t>(code));
            // Empty text means that the table has no character for the code, and its width stays
            // 0. Other widths are rounded to whole units, such as 556.4 to 556.
            if (!text.isEmpty())
                widths[code] = static_cast<int>(std::round(font.GetCharWidth(text.charAt(0))));
        }
        return Utils::createArrayFrom(widths);
    }
    VYT_CATCH
}

// Returns either a name or a reference, and both can stand as the Encoding value. When a
// dictionary is needed, the base names are copied first and the differences laid over them: a base
// with 65 as A and a difference of 65 as Alpha gives 65 /Alpha, while codes without a difference
// keep their base name.
std::shared_ptr<PDF::Object> SystemSimpleFontsConverter::createEncoding(const EncodingTable& table) {
    VYT_TRY {
        const bool standard = table.GetName() == "StandardEncoding";
        if (!standard && !table.HasDifferences())
            return PDF::Name::Create(table.GetName());
        // Without a base, the differences name every code the table maps:
        // StandardEncoding is no base an Encoding may name (readers take it
        // for WinAnsi), and a table of the font's own then shows no code
        // through a base that its differences were meant to replace.
        std::map<uint8_t, std::string> names = table.GetBaseEncoding();
        for (const auto& difference : table.GetDifferences())
            names[difference.first] = difference.second;
        auto encoding = PDF::Dictionary::Create();
        encoding->Set("Type", PDF::Name::Create("Encoding"));
        encoding->Set("Differences", differencesOf(names));
        return m_context->document->GetCrossReferenceTable()->AddObject(encoding);
    }
    VYT_CATCH
}

// Convert calls this once per font, not once per instance, so that the instances can share the
// result.
std::shared_ptr<PDF::Dictionary> SystemSimpleFontsConverter::createFontDescriptor(SystemSimpleFont& font) {
    VYT_TRY {
        return FontDescriptorWriter(m_context, FontDescriptorWriter::Messages::Simple).createFontDescriptor(font);
    }
    VYT_CATCH
}

} // namespace ConverterToPDFNew
} // namespace ZRN
