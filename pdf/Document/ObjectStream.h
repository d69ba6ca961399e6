#pragma once

#include "pdf/Document/DocumentObject.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace PDF {

class DataSource;
class IndirectObject;
class Stream;

// An object stream (Type /ObjStm) of a file: gives the objects stored in it
// by their index. The stream is decoded and its index read once, on the
// first look-up; a failed load is not repeated.
class ObjectStream : public DocumentObject {
    friend class ObjectAccess;

public:
    static constexpr ObjectType Type = ObjectType::ObjectStream;
    static std::shared_ptr<ObjectStream> Create(Document* document, const std::shared_ptr<Stream>& stream);
    ~ObjectStream() override;

    // The object at that index as an indirect object with the number the
    // stream lists for it and generation 0; empty on any failure (logged).
    std::shared_ptr<IndirectObject> ParseObject(int index);

    bool IsKindOf(ObjectType type) const override;

protected:
    ObjectStream(Document* document, const std::shared_ptr<Stream>& stream);

private:
    void LoadIndex();

    std::shared_ptr<Stream> m_stream;
    std::shared_ptr<DataSource> m_decoded;
    // Object number and offset from First, in stream order.
    std::vector<std::pair<int32_t, int32_t>> m_index;
    int32_t m_first = 0;
};

} // namespace PDF
