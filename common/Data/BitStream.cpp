/*
 * Reads and writes values of any width up to 32 bits, and longer blocks, in a byte buffer, most
 * significant bit first. Reading and writing keep separate positions, both counted in bits. A read
 * first claims its bits through advanceRead, which checks the end, and then fetches them with
 * peekBits; writes end in putBits, which grows the buffer. The bytes are either borrowed from the
 * caller through attach or owned in m_data, and a write to borrowed bytes copies them first.
 */
#include "common/Data/BitStream.h"

#include "common/Exception.h"

#include <algorithm>
#include <cstring>

namespace CommonUtils {

namespace {

// Gives 0x1F for 5 bits and 0 for none. 32 is handled apart because shifting a 32-bit value by its
// full width is undefined.
inline uint32_t lowMask(unsigned bits) {
    return bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1u);
}

} // namespace

// The mode checks are written out in each operation so that the exception
// names the operation the caller used.
#define VYT_REQUIRE_READABLE() \
    if (!(m_mode & Read)) VYT_THROW("Stream must be opened for reading")
#define VYT_REQUIRE_WRITABLE() \
    if (!(m_mode & Write)) VYT_THROW("Stream must be opened for writing")

BitStream::BitStream(int mode) : m_mode(mode) {}

// Borrows the bytes without copying, so the caller must keep them alive and in place while the
// stream reads them. Null data counts as empty, and an empty buffer is at its end at once.
void BitStream::attach(const uint8_t* data, size_t size) {
    VYT_TRY {
        m_isAttached = true;
        m_attached = data;
        m_attachedSize = data ? size : 0;
        m_readPos = 0;
        m_overrun = false;
        m_end = m_attachedSize == 0;
    }
    VYT_CATCH
}

// Takes the bytes by swapping, so the caller's vector gets the stream's former contents. After an
// attach, m_data is cleared first, so that nothing left from earlier is handed over.
void BitStream::assign(std::vector<uint8_t>& data) {
    VYT_TRY {
        if (m_isAttached)
            m_data.clear();
        m_isAttached = false;
        m_attached = nullptr;
        m_attachedSize = 0;
        m_data.swap(data);
        m_readPos = 0;
        m_writePos = 0;
        m_overrun = false;
        m_end = m_data.empty();
    }
    VYT_CATCH
}

// Maps the full range of one depth onto that of another, rounding down: 10 in 4 bits becomes 10 *
// 255 / 15 = 170 in 8, and 128 in 8 bits becomes 7 in 4. The product of two 32-bit numbers needs
// the 64-bit type.
uint32_t BitStream::Rescale(uint32_t value, unsigned from, unsigned to) {
    uint64_t fromMax = lowMask(from);
    uint64_t toMax = lowMask(to);
    if (fromMax == 0)
        return 0;
    return static_cast<uint32_t>(static_cast<uint64_t>(value) * toMax / fromMax);
}

// Claims bits for a read, all or none. With 2 bytes and the position at 12, claiming 4 succeeds
// and sets m_end; claiming 5 leaves the position at 12 and sets m_overrun as well.
bool BitStream::advanceRead(uint64_t bits) {
    uint64_t total = static_cast<uint64_t>(getSize()) * 8;
    if (m_readPos + bits > total) {
        m_end = true;
        m_overrun = true;
        return false;
    }
    if (m_readPos + bits == total)
        m_end = true;
    m_readPos += bits;
    return true;
}

// Doesn't check the end, so the range must first have passed advanceRead. For 6 bits at position 5
// it gathers two bytes, drops the 5 bits below the wanted ones and masks off those above. 32 bits
// at offset 7 span five bytes, hence the 64-bit value.
uint32_t BitStream::peekBits(uint64_t position, unsigned bits) const {
    const uint8_t* data = getData();
    size_t index = static_cast<size_t>(position >> 3);
    unsigned offset = static_cast<unsigned>(position & 7);
    unsigned needed = offset + bits;
    unsigned byteCount = (needed + 7) / 8;
    uint64_t value = 0;
    for (unsigned i = 0; i < byteCount; ++i)
        value = (value << 8) | data[index + i];
    value >>= byteCount * 8 - needed;
    return static_cast<uint32_t>(value) & lowMask(bits);
}

// The result is right-aligned: 12 bits give two bytes, the first holding the upper 4 bits and the
// second the other 8. If too few bits remain, out is left as it was.
void BitStream::readBlock(unsigned bits, std::vector<uint8_t>& out) {
    VYT_TRY {
        VYT_REQUIRE_READABLE();
        if (bits == 0) {
            out.clear();
            return;
        }
        uint64_t position = m_readPos;
        if (!advanceRead(bits))
            return;
        size_t byteCount = (bits + 7) / 8;
        out.resize(byteCount);
        if ((position & 7) == 0 && (bits & 7) == 0) {
            std::memcpy(out.data(), getData() + (position >> 3), byteCount);
            return;
        }
        unsigned firstWidth = bits - 8 * static_cast<unsigned>(byteCount - 1);
        out[0] = static_cast<uint8_t>(peekBits(position, firstWidth));
        position += firstWidth;
        for (size_t i = 1; i < byteCount; ++i, position += 8)
            out[i] = static_cast<uint8_t>(peekBits(position, 8));
    }
    VYT_CATCH
}

// Returns 0 once the data have run out. m_overrun is sticky: after a failed 8-bit read with 4 bits
// left, a 4-bit read that would fit returns 0 too. A target of 0 means no rescaling.
uint32_t BitStream::readValue(unsigned bits, unsigned target) {
    VYT_TRY {
        VYT_REQUIRE_READABLE();
        if (bits == 0)
            return 0;
        if (bits > 32)
            VYT_THROW("%i is too big", static_cast<int>(bits));
        uint64_t position = m_readPos;
        if (!advanceRead(bits) || m_overrun)
            return 0;
        uint32_t value = peekBits(position, bits);
        if (target != 0 && target != bits)
            value = Rescale(value, bits, target);
        return value;
    }
    VYT_CATCH
}

// Divides by the largest value of the depth, so all ones give exactly 1; in 8 bits, 128 gives
// about 0.502.
float BitStream::readFloatValue(unsigned bits) {
    VYT_TRY {
        VYT_REQUIRE_READABLE();
        if (bits == 0)
            return 0.0f;
        double value = readValue(bits, 0);
        double maximum = bits >= 32 ? 4294967295.0 : static_cast<double>(lowMask(bits));
        return static_cast<float>(value / maximum);
    }
    VYT_CATCH
}

size_t BitStream::read(size_t count, unsigned bits, std::vector<float>& out) {
    VYT_TRY {
        VYT_REQUIRE_READABLE();
        out.resize(count);
        for (size_t i = 0; i < count; ++i)
            out[i] = readFloatValue(bits);
        return 0;
    }
    VYT_CATCH
}

// Repacks count values from one depth to another, tightly and with zero bits filling the last
// byte: three 4-bit values at target 8 take 3 bytes, but 2 bytes when kept at 4. Values past the
// end come out as zeros, so out has its full size either way.
size_t BitStream::read(size_t count, unsigned bits, std::vector<uint8_t>& out, unsigned target) {
    VYT_TRY {
        VYT_REQUIRE_READABLE();
        if (bits > 32)
            VYT_THROW("%i is too big", static_cast<int>(bits));
        unsigned width = target ? target : bits;
        uint64_t totalBits = static_cast<uint64_t>(count) * width;
        // Same depth, byte-aligned and all there: a plain copy.
        if (width == bits && (m_readPos & 7) == 0 && (totalBits & 7) == 0 &&
            m_readPos + totalBits <= static_cast<uint64_t>(getSize()) * 8 && !m_overrun) {
            size_t byteCount = static_cast<size_t>(totalBits / 8);
            out.resize(byteCount);
            if (byteCount)
                std::memcpy(out.data(), getData() + (m_readPos >> 3), byteCount);
            // Only after the copy, whose source address depends on m_readPos.
            advanceRead(totalBits);
            return 0;
        }
        BitStream packed(ReadWrite);
        packed.m_data.reserve(static_cast<size_t>((totalBits + 7) / 8));
        for (size_t i = 0; i < count; ++i)
            packed.writeValue(bits, readValue(bits, 0), target);
        out.swap(packed.m_data);
        out.resize(static_cast<size_t>((totalBits + 7) / 8), 0);
        return 0;
    }
    VYT_CATCH
}

void BitStream::skip(uint64_t bits) {
    VYT_TRY {
        if (!(m_mode & Read))
            return;
        advanceRead(bits);
    }
    VYT_CATCH
}

// Moves to the next byte boundary, from 13 to 16 for instance. The data are whole bytes, so this
// can reach the end but not pass it.
void BitStream::alignRead() {
    VYT_TRY {
        if (!(m_mode & Read) || (m_readPos & 7) == 0)
            return;
        advanceRead(8 - (m_readPos & 7));
    }
    VYT_CATCH
}

// Copies the borrowed bytes before the first change, so the caller's buffer is never written to.
// The read position stays valid because the contents are the same.
void BitStream::detach() {
    if (!m_isAttached)
        return;
    m_data.assign(m_attached, m_attached + m_attachedSize);
    m_isAttached = false;
    m_attached = nullptr;
    m_attachedSize = 0;
}

// Writes the low bits of value, at most 32, splitting them at byte boundaries. Five bits 10110 at
// position 6 put 10 at the bottom of the first byte and 110 at the top of the next. The mask keeps
// neighbouring bits, so existing data can be overwritten in place.
void BitStream::putBits(uint32_t value, unsigned bits) {
    detach();
    size_t needed = static_cast<size_t>((m_writePos + bits + 7) / 8);
    if (m_data.size() < needed)
        m_data.resize(needed, 0);
    unsigned remaining = bits;
    while (remaining > 0) {
        size_t index = static_cast<size_t>(m_writePos >> 3);
        unsigned offset = static_cast<unsigned>(m_writePos & 7);
        unsigned take = std::min(8 - offset, remaining);
        uint32_t chunk = (value >> (remaining - take)) & lowMask(take);
        unsigned shift = 8 - offset - take;
        uint8_t mask = static_cast<uint8_t>(lowMask(take) << shift);
        m_data[index] = static_cast<uint8_t>((m_data[index] & ~mask) | (chunk << shift));
        m_writePos += take;
        remaining -= take;
    }
}

// Counterpart of readBlock: it writes the last bits of the block. For 12 bits of a 3-byte block it
// skips 12, then writes the low 4 bits of the second byte and the whole third.
void BitStream::writeBlock(unsigned bits, const std::vector<uint8_t>& block) {
    VYT_TRY {
        VYT_REQUIRE_WRITABLE();
        if (bits == 0)
            return;
        if (block.size() * 8 < bits)
            VYT_THROW("%i is too big", static_cast<int>(bits));
        size_t skipBits = block.size() * 8 - bits;
        size_t index = skipBits / 8;
        unsigned firstWidth = 8 - static_cast<unsigned>(skipBits % 8);
        putBits(block[index] & lowMask(firstWidth), firstWidth);
        for (++index; index < block.size(); ++index)
            putBits(block[index], 8);
    }
    VYT_CATCH
}

void BitStream::writeValue(unsigned bits, uint32_t value, unsigned target) {
    VYT_TRY {
        VYT_REQUIRE_WRITABLE();
        if (bits == 0)
            return;
        if (bits > 32 || target > 32)
            VYT_THROW("%i is too big", static_cast<int>(std::max(bits, target)));
        unsigned width = bits;
        if (target != 0) {
            // The mask keeps stray high bits from scaling beyond the target's range.
            if (target != bits)
                value = Rescale(value & lowMask(bits), bits, target);
            width = target;
        }
        putBits(value & lowMask(width), width);
    }
    VYT_CATCH
}

// Scales to 32 bits and lets writeValue narrow that to the wanted depth: 0.5 in 8 bits is stored
// as 127, and 1 as 255. Zero bits must return early, since writeValue would take a target of 0 as
// none and write all 32.
void BitStream::writeFloatValue(float value, unsigned bits) {
    VYT_TRY {
        VYT_REQUIRE_WRITABLE();
        if (bits == 0)
            return;
        double scaled = static_cast<double>(value) * 4294967295.0;
        // Out-of-range fractions saturate instead of overflowing the conversion.
        scaled = std::min(std::max(scaled, 0.0), 4294967295.0);
        writeValue(32, static_cast<uint32_t>(scaled), bits);
    }
    VYT_CATCH
}

// Returns how many of the count values were lacking: 5 asked with 3 given writes 3 and returns 2.
size_t BitStream::write(size_t count, const std::vector<float>& values, unsigned bits) {
    VYT_TRY {
        VYT_REQUIRE_WRITABLE();
        detach();
        m_data.reserve(static_cast<size_t>((m_writePos + static_cast<uint64_t>(count) * bits + 7) / 8));
        size_t available = std::min(count, values.size());
        for (size_t i = 0; i < available; ++i)
            writeFloatValue(values[i], bits);
        return count - available;
    }
    VYT_CATCH
}

// Moves to the next byte boundary, from 13 to 16 for instance. Skipped bits already in the buffer
// keep their values, and a byte added here is zero.
void BitStream::alignWrite() {
    VYT_TRY {
        if (!(m_mode & Write) || (m_writePos & 7) == 0)
            return;
        detach();
        size_t needed = static_cast<size_t>((m_writePos >> 3) + 1);
        if (m_data.size() < needed)
            m_data.resize(needed, 0);
        m_writePos = static_cast<uint64_t>(needed) * 8;
    }
    VYT_CATCH
}

} // namespace CommonUtils
