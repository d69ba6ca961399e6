/*
 * Runs a source's stored bytes through a chain of decoders into a destination. Filters that are
 * not encoded or are listed in kept are left out of the chain; with none left, the bytes are
 * copied as they are. Otherwise each decoder's output becomes the next one's input, and the last
 * writes straight to the destination. The input is released as soon as its bytes have been read.
 */
#include "pdf/Filters/DataSourceDecoder.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/DataSource.h"
#include "pdf/BaseTypes/MemoryStreamBuffer.h"
#include "pdf/Filters/Decoder.h"
#include "pdf/Filters/Filter.h"
#include "pdf/Filters/LimitedStreamBuffer.h"

#include <algorithm>
#include <ostream>

namespace PDF {

namespace {

// Shared by all decoders in the process and read anew for each filter. It caps the output of each
// stage separately, not their sum.
uint64_t decodedSizeLimit = DataSourceDecoder::DefaultDecodedSizeLimit;

} // namespace

void DataSourceDecoder::SetDecodedSizeLimit(uint64_t bytes) {
    decodedSizeLimit = bytes;
}

uint64_t DataSourceDecoder::GetDecodedSizeLimit() {
    return decodedSizeLimit;
}

void DataSourceDecoder::Decode(const std::shared_ptr<DataSource>& source,
                               const std::shared_ptr<DataSource>& destination, const std::vector<FilterType>& kept) {
    VYT_TRY {
        if (!source || !destination)
            VYT_THROW("Null data source");
        std::vector<std::shared_ptr<Filter>> selected;
        for (const auto& filter : source->GetFilters()) {
            if (filter->IsEncoded() && std::find(kept.begin(), kept.end(), filter->GetType()) == kept.end())
                selected.push_back(filter);
        }
        source->RewindInput();
        if (selected.empty()) {
            // Let the file go once copied, as after decoding below: a source
            // kept open holds a descriptor and its buffer for as long as the
            // document lives, one per page of a file whose content streams
            // are not filtered.
            source->CopyDataTo(destination->GetOutputStream());
            source->ReleaseInput();
            return;
        }

        std::vector<std::shared_ptr<Decoder>> decoders;
        for (const auto& filter : selected) {
            // All decoders are made before the source is read, so an unknown kind late in the list
            // cannot leave half-decoded output behind.
            std::shared_ptr<Decoder> decoder = CreateDecoder(filter->GetType());
            if (!decoder)
                VYT_THROW("Unknown filter '%s' type %i", Filter::NameFromType(filter->GetType()).c_str(),
                          static_cast<int>(filter->GetType()));
            decoders.push_back(decoder);
        }

        std::vector<uint8_t> scratch, current;
        const std::vector<uint8_t>* input = &source->ReadBytes(scratch);
        source->ReleaseInput();
        std::streambuf* destinationBuffer = destination->GetOutputStream().rdbuf();
        for (size_t i = 0; i < decoders.size(); ++i) {
            // With two filters, the first pass fills the intermediate buffer and the second writes
            // to the destination; with one, the only pass is already the last.
            bool last = i + 1 == decoders.size();
            MemoryStreamBuffer intermediate;
            // Wraps intermediate results too, so an oversized stage is stopped even if a later one
            // would shrink the data.
            LimitedStreamBuffer limited(last ? destinationBuffer : &intermediate, decodedSizeLimit);
            std::ostream output(&limited);
            // A stream normally catches what its buffer throws and merely sets badbit. With this
            // mask the exception is rethrown, so passing the limit ends the decoding instead of
            // cutting the output short.
            output.exceptions(std::ios::badbit);
            decoders[i]->Decode(input->data(), input->size(), output, selected[i]->GetParameters());
            if (!last) {
                std::vector<uint8_t> next;
                // Takes the bytes over before the intermediate buffer goes out of scope at the end
                // of the pass. The old input can be dropped now, as the decoder has finished with
                // it.
                intermediate.Swap(next);
                current.swap(next);
                // From the second stage on, the input is the previous stage's output rather than
                // the source's bytes.
                input = &current;
            }
        }
    }
    VYT_CATCH
}

} // namespace PDF
