#pragma once

#include "pdf/Filters/Decode/IPredictorDataProvider.h"
#include "pdf/Filters/Decoder.h"

#include <zlib.h>

namespace PDF {

// FlateDecode: zlib inflation, then the PNG or TIFF predictor that the
// parameters ask for. Bytes after the end of the zlib data are ignored. Data
// that ends early keeps what was inflated, with a warning; a zlib data error
// fails. Failures are logged and reported as "Decode exception".
class FlateDecoder : public Decoder, public IPredictorDataProvider {
public:
    FlateDecoder();
    ~FlateDecoder() override;

    void Decode(const uint8_t* data, size_t size, std::ostream& output,
                const std::shared_ptr<FilterParameters>& parameters) override;
    bool ReadData(std::vector<uint8_t>& block) override;

private:
    void decode(const uint8_t* data, size_t size, std::ostream& output,
                const std::shared_ptr<FilterParameters>& parameters);
    void feedInput();
    void end();

    z_stream m_stream;
    bool m_initialized = false;
    const uint8_t* m_input = nullptr;
    size_t m_remaining = 0;
    uint64_t m_produced = 0;
    // Output block size of the current decode.
    size_t m_blockSize = 0;
    bool m_finished = false;
};

} // namespace PDF
