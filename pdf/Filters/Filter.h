#pragma once

#include "pdf/BaseTypes/Object.h"
#include "pdf/Filters/FilterType.h"

#include <string>

namespace PDF {

class FilterParameters;

// One entry of a data source's filter list: a filter kind, whether the stored
// bytes already carry it, and its parameters (possibly none).
class Filter : public Object {
    friend class ObjectAccess;

public:
    static constexpr ObjectType Type = ObjectType::Filter;
    static std::shared_ptr<Filter> Create(FilterType type, bool encoded);
    // Shares the parameter record.
    static std::shared_ptr<Filter> Create(FilterType type, bool encoded,
                                          const std::shared_ptr<FilterParameters>& parameters);

    FilterType GetType() const { return m_type; }
    // True: the stored bytes already carry this filter; false: it is still to
    // be applied when the stream is written.
    bool IsEncoded() const { return m_encoded; }
    const std::shared_ptr<FilterParameters>& GetParameters() const { return m_parameters; }
    // Kinds 1 to 10, the filters of the PDF standard.
    bool IsStandardType() const;

    bool IsKindOf(ObjectType type) const override;
    // A new entry with a copy of the parameters.
    std::shared_ptr<Object> Copy() const override;

    // The kind whose full name is the text, with case; Unknown otherwise.
    static FilterType TypeFromName(const std::string& name);
    // Also the inline-image abbreviations (AHx, A85, LZW, Fl, RL, CCF, DCT);
    // Unknown for the kinds that inline images cannot use.
    static FilterType TypeFromAbbreviation(const std::string& name);
    // The full name; empty for an unknown kind.
    static std::string NameFromType(FilterType type);

protected:
    Filter(FilterType type, bool encoded, std::shared_ptr<FilterParameters> parameters);

private:
    FilterType m_type;
    bool m_encoded;
    std::shared_ptr<FilterParameters> m_parameters;
};

} // namespace PDF
