#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace PDF {

// zlib deflation at zlib's default level, fed in pieces: the compressed
// bytes are appended to a vector as they come. The bytes are the same
// however the input is cut into pieces. Failures throw with zlib's reason.
class Deflater {
public:
    Deflater();
    ~Deflater();
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    void Add(const uint8_t* data, size_t size, std::vector<uint8_t>& output);
    // Ends the compressed stream; nothing may be added after.
    void Finish(std::vector<uint8_t>& output);

private:
    struct State;
    void run(int flush, std::vector<uint8_t>& output);

    // The state of the last deflater ended, kept to be reset and reused:
    // zlib sets up a few hundred KB for every stream, and export compresses
    // one stream per page, form and pattern, mostly one after the other.
    static thread_local std::unique_ptr<State> s_idle;

    std::unique_ptr<State> m_state;
};

} // namespace PDF
