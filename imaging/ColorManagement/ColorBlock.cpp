/*
 * Fills a byte block's samples by decoding a data source into a temporary memory source and
 * swapping the bytes in last, so a failed decode leaves the old samples.
 */
#include "imaging/ColorManagement/ColorBlock.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/Filters/DataSourceDecoder.h"

namespace ZRN {

template <>
void ColorBlock<uint8_t>::LoadSamples(const std::shared_ptr<PDF::DataSource>& data) {
    VYT_TRY {
        std::vector<uint8_t> bytes;
        if (data) {
            std::shared_ptr<PDF::MemoryDataSource> decoded = PDF::MemoryDataSource::Create();
            PDF::DataSourceDecoder().Decode(data, decoded);
            decoded->SwapData(bytes);
        }
        m_samples.swap(bytes);
    }
    VYT_CATCH
}

} // namespace ZRN
