#pragma once

#include "pdf/BaseTypes/Dictionary.h"

namespace PDF {

class DataSource;

// A stream: its dictionary and the data source holding its bytes.
class Stream : public Dictionary {
    friend class ObjectAccess;

public:
    static constexpr ObjectType Type = ObjectType::Stream;
    // Takes over the dictionary's entries (leaving it empty) as they are:
    // "Length", "Filter" and "DecodeParms" of a stream read from a file stay.
    static std::shared_ptr<Stream> Create(const std::shared_ptr<Dictionary>& dictionary,
                                          const std::shared_ptr<DataSource>& source);
    static std::shared_ptr<Stream> Create();
    ~Stream() override;

    const std::shared_ptr<DataSource>& GetDataSource() const { return m_source; }
    // Attaches the source and rewrites "Length", "Filter" and "DecodeParms"
    // to describe it: every filter entry is named, and "DecodeParms" is one
    // dictionary for one filter, or an array parallel to "Filter" (null for
    // entries without parameters); it is left out when no entry has any.
    void SetDataSource(const std::shared_ptr<DataSource>& source);
    // Replaces "Length" by the object (a reference to an indirect integer),
    // carrying the old length over.
    void ReplaceLength(const std::shared_ptr<Object>& length);

    bool IsKindOf(ObjectType type) const override;
    std::string ToString() const override;
    void View() const override;
    std::shared_ptr<Object> Copy() const override;
    // The copy becomes a new indirect object of the document; the result is
    // its reference.
    std::shared_ptr<Object> Copy(const std::shared_ptr<Document>& document) const override;

protected:
    Stream();

private:
    std::shared_ptr<Stream> copy(const std::shared_ptr<Document>* document) const;

    std::shared_ptr<DataSource> m_source;
};

} // namespace PDF
