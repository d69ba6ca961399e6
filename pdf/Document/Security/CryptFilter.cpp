/*
 * Holds the key that the concrete filters share and the loop that pumps a stream through a Cipher.
 * The key buffer is sized by SetKeyLength and then filled by SetKey, in that order, since the copy
 * takes its length from the buffer.
 */
#include "pdf/Document/Security/CryptFilter.h"

#include "common/Exception.h"
#include "pdf/Document/Security/Cipher.h"

#include <algorithm>

namespace PDF {

CryptFilter::CryptFilter(int32_t keyLength) : Object(ObjectType::CryptFilter), m_keyLength(0) {
    SetKeyLength(keyLength);
}

bool CryptFilter::IsKindOf(ObjectType type) const {
    return type == Type || Object::IsKindOf(type);
}

int32_t CryptFilter::GetKeyLength() const {
    return m_keyLength;
}

// Keeps m_key exactly m_keyLength bytes long; a negative length counts as zero. Going from 5 to 10
// keeps five bytes and adds five zeros.
void CryptFilter::SetKeyLength(int32_t length) {
    VYT_TRY {
        m_keyLength = std::max<int32_t>(length, 0);
        m_key.resize(static_cast<size_t>(m_keyLength), 0);
    }
    VYT_CATCH
}

// The caller must supply at least as many readable bytes as the current key length.
void CryptFilter::SetKey(const uint8_t* key) {
    VYT_TRY {
        if (key)
            std::copy(key, key + m_key.size(), m_key.begin());
    }
    VYT_CATCH
}

void CryptFilter::runStream(Cipher& cipher, std::istream& input, std::ostream& output, int64_t count) {
    VYT_TRY {
        constexpr int64_t BlockSize = 1024;
        // Two fixed buffers whatever the stream's length; a block cipher may
        // put out one block more than it was given.
        char in[BlockSize];
        uint8_t out[BlockSize + 16];
        auto write = [&](size_t produced) {
            output.write(reinterpret_cast<const char*>(out), static_cast<std::streamsize>(produced));
            if (!output)
                VYT_THROW("Write stream error");
        };
        int64_t read = 0;
        while (count < 0 || read < count) {
            // A count of 2500 is read as 1024, 1024 and 452 bytes.
            const int64_t wanted = count < 0 ? BlockSize : std::min(count - read, BlockSize);
            input.read(in, static_cast<std::streamsize>(wanted));
            const std::streamsize got = input.gcount();
            // Input that ends early is no error here; the final step still runs on what was read.
            if (got < 1)
                break;
            read += got;
            write(cipher.Update(reinterpret_cast<const uint8_t*>(in), static_cast<size_t>(got), out));
        }
        write(cipher.Final(out));
    }
    VYT_CATCH
}

} // namespace PDF
