/*
 * Turns a source's bytes into their stored form by running an encoder for each filter not yet
 * flagged as encoded, the last listed first. Encode streams the result to the caller; Encoded runs
 * Encode into a memory buffer, moves the bytes into a new source and copies the filter list with
 * the encoded flag set. Both throw on a null source.
 */
#include "pdf/Filters/DataSourceEncoder.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/DataSource.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/BaseTypes/MemoryStreamBuffer.h"
#include "pdf/Filters/Encoder.h"
#include "pdf/Filters/Filter.h"

#include <ostream>

namespace PDF {

void DataSourceEncoder::Encode(const std::shared_ptr<DataSource>& source, std::ostream& output) {
    VYT_TRY {
        if (!source)
            VYT_THROW("Null data source");
        std::vector<std::shared_ptr<Filter>> selected;
        for (const auto& filter : source->GetFilters()) {
            if (!filter->IsEncoded())
                selected.push_back(filter);
        }
        if (selected.empty()) {
            // With nothing left to apply, the bytes go out as they are, already encoded or never
            // filtered.
            source->CopyDataTo(output);
            return;
        }

        std::vector<std::shared_ptr<Encoder>> encoders;
        for (const auto& filter : selected) {
            // The encoders are all looked up before the source is read, so a missing one fails
            // while the output is still untouched.
            std::shared_ptr<Encoder> encoder = CreateEncoder(filter->GetType());
            if (!encoder)
                VYT_THROW("No encoder for filter '%s' type %i", Filter::NameFromType(filter->GetType()).c_str(),
                          static_cast<int>(filter->GetType()));
            encoders.push_back(encoder);
        }

        std::vector<uint8_t> scratch, current;
        const std::vector<uint8_t>* input = &source->ReadBytes(scratch);
        for (size_t i = encoders.size(); i-- > 0;) {
            // The first pending filter runs last and writes straight to the output. With pending
            // filters A and B, B encodes into the intermediate buffer, then A encodes that buffer
            // into the output.
            if (i == 0) {
                encoders[i]->Encode(input->data(), input->size(), output, selected[i]->GetParameters());
                break;
            }
            MemoryStreamBuffer intermediate;
            std::ostream stage(&intermediate);
            encoders[i]->Encode(input->data(), input->size(), stage, selected[i]->GetParameters());
            std::vector<uint8_t> next;
            intermediate.Swap(next);
            // The input may point at current, so the new bytes replace it only after the encoder
            // has finished reading.
            current.swap(next);
            input = &current;
        }
    }
    VYT_CATCH
}

std::shared_ptr<MemoryDataSource> DataSourceEncoder::Encoded(const std::shared_ptr<DataSource>& source) {
    VYT_TRY {
        if (!source)
            VYT_THROW("Null data source");
        std::shared_ptr<MemoryDataSource> encoded = MemoryDataSource::Create();
        MemoryStreamBuffer bytes;
        std::ostream output(&bytes);
        Encode(source, output);
        if (!output)
            VYT_THROW("Can't encode stream data");
        std::vector<uint8_t> data;
        bytes.Swap(data);
        encoded->SwapData(data);
        for (const auto& filter : source->GetFilters())
            encoded->AddFilter(Filter::Create(filter->GetType(), true, filter->GetParameters()));
        return encoded;
    }
    VYT_CATCH
}

} // namespace PDF
