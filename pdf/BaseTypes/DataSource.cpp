/*
 * Supplies the common half of a stream's byte store: subclasses create the actual streams, while
 * this code checks the open mode, caches the stream pointers and moves the bytes in blocks.
 * Reading starts at GetInputStream and stops after GetSize bytes or at the end of the input,
 * whichever comes first. The cached pointers are not owned here, so a subclass that deletes its
 * input has to call forgetInputStream before the next read.
 */
#include "pdf/BaseTypes/DataSource.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/Filters/Filter.h"

#include <istream>
#include <ostream>

namespace PDF {

namespace {

constexpr size_t copyBlockSize = 64 * 1024;

} // namespace

DataSource::DataSource(int mode, int64_t size) : Object(ObjectType::DataSource), m_size(size), m_mode(mode) {}

DataSource::~DataSource() = default;

bool DataSource::IsKindOf(ObjectType type) const {
    return type == Type || Object::IsKindOf(type);
}

std::string DataSource::ToString() const {
    return std::string();
}

// The document plays no part here; the call goes on to the subclass's Copy().
std::shared_ptr<Object> DataSource::Copy(const std::shared_ptr<Document>&) const {
    VYT_TRY {
        return Copy();
    }
    VYT_CATCH
}

void DataSource::AddFilter(const std::shared_ptr<Filter>& filter) {
    VYT_TRY {
        if (!filter)
            VYT_THROW("Null filter");
        m_filters.push_back(ObjectCast<Filter>(filter->Copy()));
    }
    VYT_CATCH
}

void DataSource::SetFilters(const std::vector<std::shared_ptr<Filter>>& filters) {
    VYT_TRY {
        m_filters = filters;
    }
    VYT_CATCH
}

bool DataSource::IsFullyEncoded() const {
    if (m_filters.empty())
        return false;
    for (const auto& filter : m_filters) {
        if (!filter->IsEncoded())
            return false;
    }
    return true;
}

std::istream& DataSource::GetInputStream() {
    VYT_TRY {
        if (!(m_mode & ModeRead))
            VYT_THROW("DataSoure is write only");
        if (m_input) {
            // A cached stream stands wherever the last reader left it. The base RewindInput does
            // nothing, so a subclass that supplies an input must override it for a second read to
            // start at the first byte.
            RewindInput();
            return *m_input;
        }
        m_input = CreateInputStream();
        if (!m_input)
            VYT_THROW("Can't create input stream");
        return *m_input;
    }
    VYT_CATCH
}

std::ostream& DataSource::GetOutputStream() {
    VYT_TRY {
        if (!(m_mode & ModeWrite))
            VYT_THROW("DataSoure is read only (mode=%x)", m_mode);
        if (!m_output) {
            m_output = CreateOutputStream();
            if (!m_output)
                VYT_THROW("Can't create output stream");
        }
        return *m_output;
    }
    VYT_CATCH
}

void DataSource::CopyDataTo(const std::shared_ptr<DataSource>& destination) {
    VYT_TRY {
        if (!destination)
            VYT_THROW("Null data source");
        if (auto memory = ObjectCast<MemoryDataSource>(destination)) {
            // A memory destination gets its new content in one piece, without its output stream
            // being opened or its write mode being checked.
            std::vector<uint8_t> scratch;
            const std::vector<uint8_t>& bytes = ReadBytes(scratch);
            // If ReadBytes filled the scratch buffer, that buffer can be moved. Otherwise the
            // reference points to bytes the source itself holds, and they are copied so that the
            // source keeps them.
            std::vector<uint8_t> copy = &bytes == &scratch ? std::move(scratch) : bytes;
            memory->SwapData(copy);
            return;
        }
        CopyDataTo(destination->GetOutputStream());
    }
    VYT_CATCH
}

int64_t DataSource::GetSize() const {
    return m_size;
}

void DataSource::ReleaseInput() {}

void DataSource::RewindInput() {}

void DataSource::CopyDataTo(std::ostream& output) {
    VYT_TRY {
        std::istream& input = GetInputStream();
        int64_t remaining = GetSize();
        std::vector<char> buffer(copyBlockSize);
        while (remaining > 0 && !input.eof()) {
            // A size of 150000 is read in blocks of 65536, 65536 and 18928 bytes.
            std::streamsize wanted = static_cast<std::streamsize>(std::min<int64_t>(remaining, copyBlockSize));
            input.read(buffer.data(), wanted);
            std::streamsize got = input.gcount();
            // A read cut short by the end of the input sets both the eof and the fail state. That
            // is not an error here: the bytes that did arrive are still written, and the loop then
            // ends.
            if (input.fail() && !input.eof())
                VYT_THROW("Read stream error");
            if (got > 0) {
                output.write(buffer.data(), got);
                if (output.fail())
                    VYT_THROW("Write stream error");
                remaining -= got;
            }
        }
    }
    VYT_CATCH
}

std::string DataSource::GetDigest() {
    return std::string();
}

const std::vector<uint8_t>& DataSource::ReadBytes(std::vector<uint8_t>& scratch) {
    VYT_TRY {
        scratch.clear();
        std::istream& input = GetInputStream();
        int64_t remaining = GetSize();
        // A range that reaches beyond the end of its file stops there.
        while (remaining > 0 && !input.eof()) {
            size_t offset = scratch.size();
            size_t wanted = static_cast<size_t>(std::min<int64_t>(remaining, copyBlockSize * 16));
            scratch.resize(offset + wanted);
            input.read(reinterpret_cast<char*>(scratch.data() + offset), static_cast<std::streamsize>(wanted));
            std::streamsize got = input.gcount();
            // The buffer was grown by the wanted amount, at most 1 MB, before the read; cutting it
            // back to what arrived keeps filler zeros out of the result after a short read.
            scratch.resize(offset + static_cast<size_t>(got));
            if (input.fail() && !input.eof())
                VYT_THROW("Read stream error");
            remaining -= got;
        }
        return scratch;
    }
    VYT_CATCH
}

// A null result makes GetInputStream throw, so a readable subclass has to override this.
std::istream* DataSource::CreateInputStream() {
    return nullptr;
}

std::ostream* DataSource::CreateOutputStream() {
    return nullptr;
}

// Filters are appended, so the target's list matches this one only if it was empty before. The
// cached streams are not carried over; the target creates its own on first use.
void DataSource::copyMembersTo(DataSource& target) const {
    for (const auto& filter : m_filters)
        target.AddFilter(filter);
    target.m_objectNumber = m_objectNumber;
    target.m_mode = m_mode;
    target.m_size = m_size;
}

} // namespace PDF
