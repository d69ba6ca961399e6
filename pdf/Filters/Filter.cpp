/*
 * Builds filter list entries and translates between filter kinds and their names. The three
 * lookups scan one shared table, so a kind added there becomes known to all of them at once. An
 * entry has no setters: a different kind or encoded state means creating another one.
 */
#include "pdf/Filters/Filter.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/ObjectAllocator.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/Filters/FilterParameters.h"

namespace PDF {

namespace {

struct KindName {
    FilterType type;
    const char* name;
    const char* abbreviation;  // null: not accepted in inline images
};

// No two rows share a kind or a name, so the first match in a scan is the only one.
const KindName kindNames[] = {
    {FilterType::ASCIIHexDecode, "ASCIIHexDecode", "AHx"},
    {FilterType::ASCII85Decode, "ASCII85Decode", "A85"},
    {FilterType::LZWDecode, "LZWDecode", "LZW"},
    {FilterType::FlateDecode, "FlateDecode", "Fl"},
    {FilterType::RunLengthDecode, "RunLengthDecode", "RL"},
    {FilterType::CCITTFaxDecode, "CCITTFaxDecode", "CCF"},
    {FilterType::JBIG2Decode, "JBIG2Decode", nullptr},
    {FilterType::DCTDecode, "DCTDecode", "DCT"},
    {FilterType::JPXDecode, "JPXDecode", nullptr},
    {FilterType::Crypt, "Crypt", nullptr},
    {FilterType::Base64, "Base64", nullptr},
};

} // namespace

Filter::Filter(FilterType type, bool encoded, std::shared_ptr<FilterParameters> parameters)
    : Object(ObjectType::Filter), m_type(type), m_encoded(encoded), m_parameters(std::move(parameters)) {}

std::shared_ptr<Filter> Filter::Create(FilterType type, bool encoded) {
    VYT_TRY {
        return MakeObject<Filter>(type, encoded, nullptr);
    }
    VYT_CATCH
}

std::shared_ptr<Filter> Filter::Create(FilterType type, bool encoded,
                                       const std::shared_ptr<FilterParameters>& parameters) {
    VYT_TRY {
        return MakeObject<Filter>(type, encoded, parameters);
    }
    VYT_CATCH
}

bool Filter::IsStandardType() const {
    // Relies on the enum's numbering: Unknown (0) and Base64 (11) fall just outside the range.
    int kind = static_cast<int>(m_type);
    return kind >= 1 && kind <= 10;
}

bool Filter::IsKindOf(ObjectType type) const {
    return type == Type || Object::IsKindOf(type);
}

// The record is copied too, so changing the copy's parameters leaves this entry alone, unlike
// Create, which shares what it is given. The cast is needed because Copy returns the base Object
// type.
std::shared_ptr<Object> Filter::Copy() const {
    VYT_TRY {
        std::shared_ptr<FilterParameters> parameters;
        if (m_parameters)
            parameters = ObjectCast<FilterParameters>(m_parameters->Copy());
        return Create(m_type, m_encoded, parameters);
    }
    VYT_CATCH
}

FilterType Filter::TypeFromName(const std::string& name) {
    for (const KindName& kind : kindNames) {
        if (name == kind.name)
            return kind.type;
    }
    return FilterType::Unknown;
}

// "Fl" and "FlateDecode" both give FlateDecode here, while TypeFromName knows only the second.
// "JBIG2Decode" gives Unknown, since its row has no abbreviation.
FilterType Filter::TypeFromAbbreviation(const std::string& name) {
    for (const KindName& kind : kindNames) {
        if (kind.abbreviation && (name == kind.name || name == kind.abbreviation))
            return kind.type;
    }
    return FilterType::Unknown;
}

std::string Filter::NameFromType(FilterType type) {
    for (const KindName& kind : kindNames) {
        if (kind.type == type)
            return kind.name;
    }
    return std::string();
}

} // namespace PDF
