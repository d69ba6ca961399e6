#include "imaging/Converter/Pdf/ToNew/Colors/OutputIntentsConverter.h"

#include "common/Exception.h"
#include "common/String/String.h"
#include "imaging/ColorManagement/ColorSpaces/ICCBasedColorSpace.h"
#include "imaging/ColorManagement/OutputIntent.h"
#include "imaging/Converter/Pdf/ToNew/Context.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/CharString.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/Document/Catalog.h"
#include "pdf/Document/ColorSpace.h"
#include "pdf/Document/Document.h"
#include "pdf/Document/TextString.h"

#include <unicode/unistr.h>

#include <string>

namespace ZRN {
namespace ConverterToPDFNew {

namespace {

// The model holds these texts as UTF-8; bytes that are no UTF-8 came from a
// file whose encoding import could not tell, and go back as they came.
std::shared_ptr<PDF::Object> textOf(const std::string& text) {
    icu::UnicodeString unicode = CommonUtils::String::UTF8ToUnicodeString(text);
    if (CommonUtils::String::UTF16ToUTF8(unicode) != text)
        return PDF::CharString::Create(text);
    return PDF::TextString::Create(unicode);
}

} // namespace

void OutputIntentsConverter::Convert(const std::shared_ptr<OutputIntent>& intent) {
    VYT_TRY {
        if (!intent)
            return;
        std::shared_ptr<PDF::Dictionary> dictionary = PDF::Dictionary::Create();
        dictionary->Set("Type", PDF::Name::Create("OutputIntent"));
        if (intent->IsPDFX())
            dictionary->Set("S", PDF::Name::Create("GTS_PDFX"));

        const std::shared_ptr<ICCBasedColorSpace>& profile = intent->GetDestOutputProfile();
        std::string profileName =
            profile ? profile->GetGlobalResourceID() : intent->GetOutputConditionIdentifier();
        std::string registryName = intent->GetRegistryName();
        if (profileName.empty() && registryName.empty())
            return;

        if (!profileName.empty()) {
            if (std::shared_ptr<PDF::ColorSpace> written = m_context->GetColorSpace(profileName)) {
                std::shared_ptr<PDF::Array> array = written->GetArray();
                if (!array)
                    VYT_THROW("Can't resolve color space array for output intent [%s]", profileName.c_str());
                std::shared_ptr<PDF::Reference> stream =
                    array->GetSize() > 1 ? PDF::ObjectCast<PDF::Reference>(array->Get(1, false)) : nullptr;
                if (!stream)
                    VYT_THROW("Can't resolve profile for output intent [%s]", profileName.c_str());
                dictionary->Set("DestOutputProfile", PDF::Reference::Create(*stream));
            }
        }
        dictionary->Set("OutputConditionIdentifier", textOf(intent->GetOutputConditionIdentifier()));
        dictionary->Set("Info", textOf(intent->GetInfo()));
        dictionary->Set("OutputCondition", textOf(intent->GetOutputCondition()));
        dictionary->Set("RegistryName", textOf(registryName));
        m_context->document->GetCatalog()->AddOutputIntent(dictionary);
    }
    VYT_CATCH
}

} // namespace ConverterToPDFNew
} // namespace ZRN
