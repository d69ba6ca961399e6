/*
 * Turns one design output intent into a PDF OutputIntent dictionary and adds it to the document
 * catalog. The profile is not written here: its identifier is looked up among the colour spaces
 * already recorded in the shared context, and the intent points at the same ICC stream. Colour
 * spaces therefore have to be converted before the intents. A null intent, or one with neither a
 * profile name nor a registry name, adds nothing.
 */
#include "imaging/Converter/Pdf/ToNew/Colors/OutputIntentsConverter.h"

#include "common/Exception.h"
#include "imaging/ColorManagement/ColorSpaces/ICCBasedColorSpace.h"
#include "imaging/ColorManagement/OutputIntent.h"
#include "imaging/Converter/Pdf/ToNew/Context.h"
#include "imaging/Converter/Pdf/ToNew/Utils.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/Document/Catalog.h"
#include "pdf/Document/ColorSpace.h"
#include "pdf/Document/Document.h"

#include <string>

namespace ZRN {
namespace ConverterToPDFNew {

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
            // An identifier with no recorded colour space leaves DestOutputProfile out and the
            // intent is still added.
            if (std::shared_ptr<PDF::ColorSpace> written = m_context->GetColorSpace(profileName)) {
                std::shared_ptr<PDF::Array> array = written->GetArray();
                if (!array)
                    VYT_THROW("Can't resolve color space array for output intent [%s]", profileName.c_str());
                // An ICC colour space array has the form [/ICCBased stream], so the profile is
                // element 1. A shorter array gives null here and ends in the throw below.
                std::shared_ptr<PDF::Reference> stream =
                    array->GetSize() > 1 ? PDF::ObjectCast<PDF::Reference>(array->Get(1, false)) : nullptr;
                // The element has to be an indirect reference, since it is the reference that the
                // intent shares.
                if (!stream)
                    VYT_THROW("Can't resolve profile for output intent [%s]", profileName.c_str());
                dictionary->Set("DestOutputProfile", PDF::Reference::Create(*stream));
            }
        }
        dictionary->Set("OutputConditionIdentifier", Utils::createTextString(intent->GetOutputConditionIdentifier()));
        dictionary->Set("Info", Utils::createTextString(intent->GetInfo()));
        dictionary->Set("OutputCondition", Utils::createTextString(intent->GetOutputCondition()));
        dictionary->Set("RegistryName", Utils::createTextString(registryName));
        m_context->document->GetCatalog()->AddOutputIntent(dictionary);
    }
    VYT_CATCH
}

} // namespace ConverterToPDFNew
} // namespace ZRN
