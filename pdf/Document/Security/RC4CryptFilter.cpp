/*
 * Runs RC4 over streams and byte vectors with the key held by the base class. Each call builds a
 * new Cipher from GetKey, so the keystream starts afresh, and the key must be set beforehand.
 * Streams go through runStream block by block, vectors through Cipher::Run at once; exceptions are
 * logged and passed on.
 */
#include "pdf/Document/Security/RC4CryptFilter.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "pdf/BaseTypes/ObjectAllocator.h"
#include "pdf/Document/Security/Cipher.h"

namespace PDF {

// Starts with a 5-byte (40-bit) key of zeros until a key is set.
RC4CryptFilter::RC4CryptFilter() : CryptFilter(5) {}

std::shared_ptr<RC4CryptFilter> RC4CryptFilter::Create() {
    VYT_TRY {
        return MakeObject<RC4CryptFilter>();
    }
    VYT_CATCH
}

bool RC4CryptFilter::IsKindOf(ObjectType type) const {
    return type == Type || CryptFilter::IsKindOf(type);
}

void RC4CryptFilter::Encrypt(std::istream& input, std::ostream& output, int) {
    VYT_TRY {
        try {
            Cipher cipher(Cipher::Algorithm::RC4, true, GetKey());
            runStream(cipher, input, output, -1);
        } catch (const std::exception& e) {
            LOG_ERROR("Exception: %s", e.what());
            throw;
        }
    }
    VYT_CATCH
}

void RC4CryptFilter::Decrypt(std::istream& input, std::ostream& output, int64_t count) {
    VYT_TRY {
        try {
            // Built even when there is nothing to decrypt, so an unusable key throws for an empty
            // stream as well.
            Cipher cipher(Cipher::Algorithm::RC4, false, GetKey());
            // A negative count would make runStream read to the end of the input; here it decrypts
            // nothing.
            if (count > 0)
                runStream(cipher, input, output, count);
        } catch (const std::exception& e) {
            LOG_ERROR("Exception: %s", e.what());
            throw;
        }
    }
    VYT_CATCH
}

void RC4CryptFilter::Encrypt(const std::vector<uint8_t>& input, std::vector<uint8_t>& output) {
    VYT_TRY {
        try {
            // The result is assigned only once complete, so input and output may be the same
            // vector, and a failure leaves output as it was.
            output = Cipher::Run(Cipher::Algorithm::RC4, true, GetKey(), input.data(), input.size());
        } catch (const std::exception& e) {
            LOG_ERROR("Exception: %s", e.what());
            throw;
        }
    }
    VYT_CATCH
}

void RC4CryptFilter::Decrypt(const std::vector<uint8_t>& input, std::vector<uint8_t>& output) {
    VYT_TRY {
        try {
            output = Cipher::Run(Cipher::Algorithm::RC4, false, GetKey(), input.data(), input.size());
        } catch (const std::exception& e) {
            LOG_ERROR("Exception: %s", e.what());
            throw;
        }
    }
    VYT_CATCH
}

} // namespace PDF
