/*
 * Turns cross-reference streams into sections of numbered entries. ParseObject runs a
 * CrossReferenceChain from the current place, and the chain comes back to ParseSection, on parsers
 * of its own, for the streams it meets; the merged trailer is then kept until GetTrailer hands it
 * out. ParseSection checks the dictionary, decodes the data and lets ParseSubsection consume it
 * range by range through one advancing pointer. Parse failures are reported and returned as empty
 * pointers.
 */
#include "pdf/Parsing/CrossReferenceStreamParser.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/CrossReference.h"
#include "pdf/Document/CrossReferenceSection.h"
#include "pdf/Document/CrossReferenceSubsection.h"
#include "pdf/Document/CrossReferenceTable.h"
#include "pdf/Filters/DataSourceDecoder.h"
#include "pdf/Parsing/CrossReferenceChain.h"
#include "pdf/Parsing/ParsingContext.h"

#include <utility>
#include <vector>

namespace PDF {

namespace {

// The big-endian value of `width` bytes; the caller checked that they are there.
uint64_t readField(const uint8_t*& data, int32_t width) {
    // The first byte ends up highest: 01 02 gives 1 * 256 + 2 = 258. A width of 0 gives 0 and
    // leaves `data` in place; beyond 8 bytes the leading ones are shifted out.
    uint64_t value = 0;
    for (int32_t i = 0; i < width; ++i)
        value = (value << 8) | *data++;
    return value;
}

} // namespace

std::shared_ptr<Object> CrossReferenceStreamParser::ParseObject(ParsingContext& context) {
    const bool binding = context.IsBindingReferences();
    context.BeginRecord();
    try {
        // Binding stays off for the whole walk. Both ways out restore the caller's setting and
        // close the record opened above, by commit or by rollback.
        context.SetBindingReferences(false);
        CrossReferenceChain chain(context);
        std::shared_ptr<CrossReferenceTable> table = chain.Read(false);
        m_trailer = chain.GetTrailer();
        context.CommitRecord();
        context.SetBindingReferences(binding);
        return table;
    } catch (...) {
        VYT_REPORT_PARSE_FAILURE(context);
        context.RollbackRecord();
        context.SetBindingReferences(binding);
        return std::shared_ptr<Object>();
    }
}

// The merged trailer is the newest stream itself, so its entries move to a fresh dictionary that
// is no stream. A second call returns empty.
std::shared_ptr<Dictionary> CrossReferenceStreamParser::GetTrailer() {
    VYT_TRY {
        if (!m_trailer)
            return std::shared_ptr<Dictionary>();
        std::shared_ptr<Dictionary> trailer = Dictionary::Create();
        trailer->Assign(*m_trailer);
        m_trailer.reset();
        return trailer;
    }
    VYT_CATCH
}

std::shared_ptr<CrossReferenceSection> CrossReferenceStreamParser::ParseSection(ParsingContext& context,
                                                                                const std::shared_ptr<Stream>& stream) {
    try {
        if (!stream)
            VYT_THROW("Null xref stream");
        auto type = ObjectCast<Name>(stream->Get("Type", true, false));
        if (!type || type->GetValue() != "XRef")
            VYT_THROW("Invalid xref object (not an XRef)");
        // Required even when "Index" supplies the ranges.
        auto size = ObjectCast<Integer>(stream->Get("Size", true, false));
        if (!size)
            VYT_THROW("Invalid xref stream dictionary (Size is not an integer)");

        // Pairs of first object number and count: an "Index" of [0 1 5 2] covers object 0, then 5
        // and 6. When "Index" is absent, empty or not an array, one range of "Size" entries starts
        // at 0.
        std::vector<std::pair<int32_t, int32_t>> ranges;
        auto index = ObjectCast<Array>(stream->Get("Index", true, false));
        if (index && index->GetSize() > 0) {
            // A last value without a partner is ignored.
            for (int i = 0; i + 1 < index->GetSize(); i += 2) {
                auto first = ObjectCast<Integer>(index->Get(i, true));
                auto count = ObjectCast<Integer>(index->Get(i + 1, true));
                if (!first || !count)
                    VYT_THROW("Invalid xref stream dictionary (Index entry is not an integer)");
                ranges.emplace_back(first->GetValue(), count->GetValue());
            }
        } else {
            ranges.emplace_back(0, size->GetValue());
        }

        auto w = ObjectCast<Array>(stream->Get("W", true, false));
        if (!w || w->GetSize() != 3)
            VYT_THROW("Invalid xref subsection W array");
        int32_t widths[3];
        for (int i = 0; i < 3; ++i) {
            auto width = ObjectCast<Integer>(w->Get(i, true));
            if (!width || width->GetValue() < 0)
                VYT_THROW("Invalid xref subsection W array entry");
            widths[i] = width->GetValue();
        }
        // Entries of no bytes would let any count through without data.
        if (int64_t(widths[0]) + widths[1] + widths[2] == 0)
            VYT_THROW("Invalid xref subsection W array");

        // Without a data source the buffer stays empty, and the subsections come out without
        // entries rather than failing.
        auto decoded = MemoryDataSource::Create();
        if (stream->GetDataSource())
            DataSourceDecoder().Decode(stream->GetDataSource(), decoded);
        const std::vector<uint8_t>& bytes = decoded->GetData();
        // Both pointers look into the buffer that `decoded` owns, so it must stay alive and
        // unchanged until the last subsection is read.
        const uint8_t* data = bytes.data();
        const uint8_t* end = data + bytes.size();

        std::shared_ptr<CrossReferenceSection> section = CrossReferenceSection::Create();
        // The ranges must be taken in order, since each continues where the last one stopped. With
        // widths 1, 2, 1 a first range of one entry uses bytes 0 to 3, and the next starts at byte
        // 4.
        for (const auto& range : ranges)
            ParseSubsection(*section, range.first, range.second, data, end, widths);
        return section;
    } catch (...) {
        VYT_REPORT_PARSE_FAILURE(context);
        return std::shared_ptr<CrossReferenceSection>();
    }
}

void CrossReferenceStreamParser::ParseSubsection(CrossReferenceSection& section, int32_t first, int32_t count,
                                                 const uint8_t*& data, const uint8_t* end,
                                                 const int32_t widths[3]) {
    std::shared_ptr<CrossReferenceSubsection> subsection = CrossReferenceSubsection::Create(first, count);
    const int64_t entrySize = int64_t(widths[0]) + widths[1] + widths[2];
    // readField checks no bounds, so room for a whole entry is checked first. With 10 bytes left
    // and 4-byte entries, two are read and 2 bytes remain.
    for (int32_t index = 0; index < count && end - data >= entrySize; ++index) {
        // A type field of no width means type 1, an entry in use at an offset.
        const uint64_t type = widths[0] == 0 ? 1 : readField(data, widths[0]);
        const uint64_t second = readField(data, widths[1]);
        const uint64_t third = readField(data, widths[2]);
        std::shared_ptr<CrossReference> entry;
        switch (type) {
        case 0:
            entry = CrossReference::Create(static_cast<int64_t>(second), static_cast<int32_t>(third), false);
            break;
        case 1:
            entry = CrossReference::Create(static_cast<int64_t>(second), static_cast<int32_t>(third), true);
            break;
        // An object held in an object stream: `second` is the number of that stream and `third`
        // the index within it, not an offset and a generation.
        case 2:
            entry = CrossReference::Create(static_cast<int32_t>(second), static_cast<int32_t>(third));
            break;
        // The exception ends in ParseSection's catch, so one unknown type loses the whole section,
        // not just this entry.
        default:
            VYT_THROW("Invalid xref entry type");
        }
        // Added as unsigned because `first` comes from the file, and a signed sum past the 32-bit
        // limit would be undefined.
        entry->SetObjectNumber(static_cast<int32_t>(static_cast<uint32_t>(first) + static_cast<uint32_t>(index)));
        subsection->AddEntry(entry, false);
    }
    section.AddSubsection(subsection);
}

} // namespace PDF
