#pragma once

// Helpers for the codec tests: reference zlib compression, plain byte
// strings, and running a decoder into a string.

#include "pdf/Filters/Decoder.h"
#include "pdf/Filters/FilterParameters.h"

#include "common/Exception.h"

#include <zlib.h>

#include <sstream>
#include <string>
#include <vector>

namespace CodecTest {

using Bytes = std::vector<uint8_t>;

inline Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

inline std::string textOf(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

inline Bytes zlibCompress(const Bytes& plain) {
    uLongf size = compressBound(static_cast<uLong>(plain.size()));
    Bytes out(size);
    if (compress2(out.data(), &size, plain.data(), static_cast<uLong>(plain.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("compress2 failed");
    out.resize(size);
    return out;
}

struct DecodeResult {
    std::string output;
    std::string error;  // the message of the exception, empty when none
};

inline DecodeResult runDecoder(PDF::Decoder& decoder, const Bytes& input,
                               const std::shared_ptr<PDF::FilterParameters>& parameters = nullptr) {
    DecodeResult result;
    std::ostringstream out;
    try {
        decoder.Decode(input.data(), input.size(), out, parameters);
    } catch (const CommonUtils::Exception& e) {
        result.error = e.getMessageUtf8();
    }
    result.output = out.str();
    return result;
}

} // namespace CodecTest
