/*
 * Keeps stream data in one memory buffer that both an input and an output stream work on. The
 * streams live as long as the object, so opening one just returns its address. Methods that
 * replace or rewind the data also clear the stream flags, while hashing and copying out read the
 * buffer directly and leave the read position alone.
 */
#include "pdf/BaseTypes/MemoryDataSource.h"

#include "common/Data/BitStream.h"
#include "common/Exception.h"
#include "common/MD5.h"
#include "pdf/BaseTypes/ObjectAllocator.h"

namespace PDF {

// Both streams take the buffer's address, so m_buffer must stay declared before them.
MemoryDataSource::MemoryDataSource()
    : DataSource(ModeRead | ModeWrite | ModeBinary, 0), m_input(&m_buffer), m_output(&m_buffer) {}

MemoryDataSource::~MemoryDataSource() = default;

std::shared_ptr<MemoryDataSource> MemoryDataSource::Create() {
    VYT_TRY {
        return MakeObject<MemoryDataSource>();
    }
    VYT_CATCH
}

bool MemoryDataSource::IsKindOf(ObjectType type) const {
    return type == Type || DataSource::IsKindOf(type);
}

std::istream* MemoryDataSource::CreateInputStream() {
    return &m_input;
}

std::ostream* MemoryDataSource::CreateOutputStream() {
    return &m_output;
}

// Counted from the buffer each time, since the size given to the base class is a fixed 0.
int64_t MemoryDataSource::GetSize() const {
    return static_cast<int64_t>(m_buffer.GetData().size());
}

void MemoryDataSource::RewindInput() {
    VYT_TRY {
        m_buffer.RewindRead();
        m_input.clear();
    }
    VYT_CATCH
}

// Flags left from the old bytes, such as end of file, would block use of the new ones.
void MemoryDataSource::SwapData(std::vector<uint8_t>& data) {
    VYT_TRY {
        m_buffer.Swap(data);
        m_input.clear();
        m_output.clear();
    }
    VYT_CATCH
}

void MemoryDataSource::SwapWithBitStream(CommonUtils::BitStream& stream) {
    // The bytes go round in three exchanges. With AB here and CD in the bit stream, the empty
    // vector first receives CD, then trades it for AB, and finally hands AB to the bit stream.
    VYT_TRY {
        std::vector<uint8_t> bytes;
        stream.assign(bytes);
        SwapData(bytes);
        stream.assign(bytes);
    }
    VYT_CATCH
}

void MemoryDataSource::CopyDataTo(std::ostream& output) {
    VYT_TRY {
        const std::vector<uint8_t>& data = m_buffer.GetData();
        if (data.empty())
            return;
        output.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        if (output.fail())
            VYT_THROW("Write stream error");
    }
    VYT_CATCH
}

std::string MemoryDataSource::GetDigest() {
    VYT_TRY {
        CommonUtils::MD5 hasher;
        const std::vector<uint8_t>& data = m_buffer.GetData();
        hasher.updateAll(data.data(), data.size());
        return hasher.getHash();
    }
    VYT_CATCH
}

// The scratch vector is not needed, as the bytes are already in memory. The result refers to the
// live buffer and changes with it.
const std::vector<uint8_t>& MemoryDataSource::ReadBytes(std::vector<uint8_t>&) {
    return m_buffer.GetData();
}

std::shared_ptr<Object> MemoryDataSource::Copy() const {
    // SwapData takes a vector it can modify, so the bytes are copied to a local first. It also
    // puts the copy's write position at the end, where further writes append.
    VYT_TRY {
        std::shared_ptr<MemoryDataSource> copy = Create();
        copyMembersTo(*copy);
        std::vector<uint8_t> bytes = m_buffer.GetData();
        copy->SwapData(bytes);
        return copy;
    }
    VYT_CATCH
}

} // namespace PDF
