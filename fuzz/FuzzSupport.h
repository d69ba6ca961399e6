#pragma once

// Shared pieces of the fuzz targets: a log opened once per process, the
// leading input bytes spent on parameters, and decoding into a sink that
// keeps nothing but stops at the decoded-size cap.

#include "common/Log/Log.h"
#include "pdf/Filters/DataSourceDecoder.h"
#include "pdf/Filters/Decoder.h"
#include "pdf/Filters/FilterParameters.h"
#include "pdf/Filters/LimitedStreamBuffer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <unistd.h>

namespace VytFuzz {

// The decoded-size cap of the fuzz runs: large enough for every real seed,
// small enough that a bomb stops long before the memory limit.
constexpr uint64_t DecodedCap = uint64_t(64) << 20;

// Failures are logged; the log must exist before the first one. Also sets
// the decoded-size cap of the fuzz runs, which decoders check themselves.
inline void EnsureLog() {
    static const bool ready = [] {
        PDF::DataSourceDecoder::SetDecodedSizeLimit(DecodedCap);
        const char* base = std::getenv("TMPDIR");
        std::string directory = std::string(base && *base ? base : "/tmp") + "/vyt-fuzz-" + std::to_string(getpid());
        CommonUtils::Log::Init(directory, "fuzz.log");
        return true;
    }();
    (void)ready;
}

// Hands out leading bytes as small numbers; zero once the input is spent.
class Input {
public:
    Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    uint8_t Byte() {
        if (m_size == 0)
            return 0;
        --m_size;
        return *m_data++;
    }
    // A value in [low, high].
    int Range(int low, int high) { return low + Byte() % (high - low + 1); }
    const uint8_t* Data() const { return m_data; }
    size_t Size() const { return m_size; }

private:
    const uint8_t* m_data;
    size_t m_size;
};

// Counts what is written and drops it.
class NullBuffer : public std::streambuf {
protected:
    std::streamsize xsputn(const char_type*, std::streamsize count) override { return count; }
    int_type overflow(int_type ch) override { return traits_type::not_eof(ch); }
};

// Runs one decoder over the bytes; a thrown failure is a clean outcome.
inline void Decode(PDF::FilterType type, const uint8_t* data, size_t size,
                   const std::shared_ptr<PDF::FilterParameters>& parameters) {
    EnsureLog();
    std::shared_ptr<PDF::Decoder> decoder = PDF::CreateDecoder(type);
    if (!decoder)
        std::abort();
    NullBuffer sink;
    PDF::LimitedStreamBuffer limited(&sink, DecodedCap);
    std::ostream output(&limited);
    output.exceptions(std::ios::badbit);
    try {
        decoder->Decode(data, size, output, parameters);
    } catch (const std::exception&) {
    }
}

} // namespace VytFuzz
