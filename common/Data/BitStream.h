#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace CommonUtils {

// Packed samples of 1 to 32 bits, most significant bit first, without padding
// between values. Reading and writing keep positions of their own; reading
// past the end never throws but sets the end and overrun flags.
class BitStream {
public:
    enum Mode { Read = 1, Write = 2, ReadWrite = 3 };

    explicit BitStream(int mode);

    // Reads the caller's buffer, which must outlive the reads; nothing is copied.
    void attach(const uint8_t* data, size_t size);
    // Exchanges the stream's bytes with the vector; both positions go to 0.
    void assign(std::vector<uint8_t>& data);

    // The next n bits as ceil(n / 8) bytes, right-aligned, big-endian. On
    // overrun the output and the position stay as they were.
    void readBlock(unsigned bits, std::vector<uint8_t>& out);
    // The next n bits (n <= 32), rescaled to `target` bits unless it is 0.
    // 0 once an overrun happened, until attach or assign.
    uint32_t readValue(unsigned bits, unsigned target = 0);
    // The next n bits as a fraction in [0, 1].
    float readFloatValue(unsigned bits);
    // `count` fractions; returns the count of values not read (0).
    size_t read(size_t count, unsigned bits, std::vector<float>& out);
    // `count` values of `bits` bits repacked at `target` bits (0: the same
    // depth) into ceil(count * target / 8) bytes; returns 0.
    size_t read(size_t count, unsigned bits, std::vector<uint8_t>& out, unsigned target);
    void skip(uint64_t bits);
    void alignRead();

    void writeBlock(unsigned bits, const std::vector<uint8_t>& block);
    // Writes the low n bits of the value, or the value rescaled to `target`
    // bits at that width when `target` is not 0.
    void writeValue(unsigned bits, uint32_t value, unsigned target = 0);
    // A fraction in [0, 1] at the given depth: 1.0 is the largest value.
    void writeFloatValue(float value, unsigned bits);
    // Returns the count of values not written (0).
    size_t write(size_t count, const std::vector<float>& values, unsigned bits);
    void alignWrite();

    bool isEnd() const { return m_end; }
    bool isOverrun() const { return m_overrun; }
    // Positions in bits from the start of the data.
    uint64_t getReadPosition() const { return m_readPos; }
    uint64_t getWritePosition() const { return m_writePos; }
    const uint8_t* getData() const { return m_isAttached ? m_attached : m_data.data(); }
    size_t getSize() const { return m_isAttached ? m_attachedSize : m_data.size(); }

    // floor(v * (2^to - 1) / (2^from - 1)), widths of 1 to 32 bits.
    static uint32_t Rescale(uint32_t value, unsigned from, unsigned to);

private:
    // Moves the read position by n bits when they are there; sets the flags.
    bool advanceRead(uint64_t bits);
    uint32_t peekBits(uint64_t position, unsigned bits) const;
    void putBits(uint32_t value, unsigned bits);
    void detach();

    int m_mode;
    std::vector<uint8_t> m_data;
    bool m_isAttached = false;
    const uint8_t* m_attached = nullptr;
    size_t m_attachedSize = 0;
    uint64_t m_readPos = 0;
    uint64_t m_writePos = 0;
    bool m_end = true;
    bool m_overrun = false;
};

} // namespace CommonUtils
