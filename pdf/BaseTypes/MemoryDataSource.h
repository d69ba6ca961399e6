#pragma once

#include "pdf/BaseTypes/DataSource.h"
#include "pdf/BaseTypes/MemoryStreamBuffer.h"

#include <istream>
#include <ostream>

namespace CommonUtils {
class BitStream;
}

namespace PDF {

// Stream bytes held in memory, readable and writable: everything the system
// produces or decodes. Reading moves only the read position; writes continue
// where the last write ended, so successive writes append. The content is
// replaced only by SwapData, SwapWithBitStream and CopyDataTo into the source.
class MemoryDataSource : public DataSource {
    friend class ObjectAccess;

public:
    static constexpr ObjectType Type = ObjectType::MemoryDataSource;
    static std::shared_ptr<MemoryDataSource> Create();
    ~MemoryDataSource() override;

    // The bytes themselves, for walking without a stream.
    const std::vector<uint8_t>& GetData() const { return m_buffer.GetData(); }
    // Exchanges the bytes with the vector, without copying.
    void SwapData(std::vector<uint8_t>& data);
    // Exchanges the bytes with the bit stream's, which is rewound.
    void SwapWithBitStream(CommonUtils::BitStream& stream);

    int64_t GetSize() const override;
    void RewindInput() override;
    using DataSource::CopyDataTo;
    void CopyDataTo(std::ostream& output) override;
    std::string GetDigest() override;
    const std::vector<uint8_t>& ReadBytes(std::vector<uint8_t>& scratch) override;

    using DataSource::Copy;
    bool IsKindOf(ObjectType type) const override;
    // A new source with a copy of the bytes and of the filter entries.
    std::shared_ptr<Object> Copy() const override;

protected:
    MemoryDataSource();
    std::istream* CreateInputStream() override;
    std::ostream* CreateOutputStream() override;

private:
    MemoryStreamBuffer m_buffer;
    std::istream m_input;
    std::ostream m_output;
};

} // namespace PDF
