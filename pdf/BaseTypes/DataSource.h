#pragma once

#include "pdf/BaseTypes/Object.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace PDF {

class Filter;

// The bytes of one PDF stream with the list of filters that describes their
// encoding, in the order in which decoding undoes them. An entry flagged
// encoded is already applied to the stored bytes; one that is not is still to
// be applied when the stream is written, and belongs ahead of the applied ones.
class DataSource : public Object {
public:
    static constexpr ObjectType Type = ObjectType::DataSource;
    // Open-mode bits as the system numbers them.
    static constexpr int ModeRead = 1;
    static constexpr int ModeWrite = 2;
    static constexpr int ModeBinary = 32;

    ~DataSource() override;

    int GetObjectNumber() const { return m_objectNumber; }
    void SetObjectNumber(int number) { m_objectNumber = number; }
    int GetMode() const { return m_mode; }

    // Appends a copy of the entry (its parameters copied too).
    void AddFilter(const std::shared_ptr<Filter>& filter);
    const std::vector<std::shared_ptr<Filter>>& GetFilters() const { return m_filters; }
    // Takes the list; the entries are shared with the caller's.
    void SetFilters(const std::vector<std::shared_ptr<Filter>>& filters);
    // A non-empty list whose entries are all applied to the stored bytes.
    bool IsFullyEncoded() const;

    // The input, rewound to the first byte on every call.
    std::istream& GetInputStream();
    // The output, where the last write ended.
    std::ostream& GetOutputStream();
    // Replaces the destination's bytes with a copy of these.
    void CopyDataTo(const std::shared_ptr<DataSource>& destination);

    virtual int64_t GetSize() const;
    virtual void ReleaseInput();
    virtual void RewindInput();
    // Writes every data byte to the stream.
    virtual void CopyDataTo(std::ostream& output);
    // MD5 of the bytes, 32 upper-case hexadecimal digits.
    virtual std::string GetDigest();
    // All data bytes in one buffer: a memory source hands out its own, any
    // other source reads them into `scratch`.
    virtual const std::vector<uint8_t>& ReadBytes(std::vector<uint8_t>& scratch);

    using Object::Copy;
    bool IsKindOf(ObjectType type) const override;
    std::string ToString() const override;
    std::shared_ptr<Object> Copy(const std::shared_ptr<Document>& document) const override;

protected:
    DataSource(int mode, int64_t size);

    // Streams owned by the subclass; empty when it has none.
    virtual std::istream* CreateInputStream();
    virtual std::ostream* CreateOutputStream();
    // Forgets the cached input once the subclass has deleted it.
    void forgetInputStream() { m_input = nullptr; }
    std::istream* cachedInputStream() const { return m_input; }
    // Copies the filter list (entries copied), the object number, mode and size.
    void copyMembersTo(DataSource& target) const;

    int64_t m_size;

private:
    int m_objectNumber = -1;
    std::vector<std::shared_ptr<Filter>> m_filters;
    int m_mode;
    std::istream* m_input = nullptr;
    std::ostream* m_output = nullptr;
};

} // namespace PDF
