/*
 * Encrypts and decrypts data with AES in CBC mode, the key's length choosing the variant. When
 * decrypting, the first 16 bytes are taken off as the vector and only the rest goes through the
 * cipher. Errors are logged here and then thrown on.
 */
#include "pdf/Document/Security/AESCryptFilter.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "pdf/BaseTypes/ObjectAllocator.h"
#include "pdf/Document/Security/Cipher.h"

namespace PDF {

namespace {

constexpr int64_t VectorSize = 16;

// The key's length picks the cipher: 16 bytes for AES-128, 32 for AES-256.
Cipher::Algorithm algorithmFor(const std::vector<uint8_t>& key) {
    // Any length other than 32 falls to AES-128.
    return key.size() == 32 ? Cipher::Algorithm::AES256CBC : Cipher::Algorithm::AES128CBC;
}

} // namespace

AESCryptFilter::AESCryptFilter() : CryptFilter(16) {}

std::shared_ptr<AESCryptFilter> AESCryptFilter::Create() {
    VYT_TRY {
        return MakeObject<AESCryptFilter>();
    }
    VYT_CATCH
}

bool AESCryptFilter::IsKindOf(ObjectType type) const {
    return type == Type || CryptFilter::IsKindOf(type);
}

void AESCryptFilter::Encrypt(std::istream& input, std::ostream& output, int) {
    VYT_TRY {
        try {
            Cipher cipher(algorithmFor(GetKey()), true, GetKey());
            runStream(cipher, input, output, -1);
        } catch (const std::exception& e) {
            LOG_ERROR("Exception: %s", e.what());
            throw;
        }
    }
    VYT_CATCH
}

// The data's first 16 bytes are the initialisation vector of the rest.
void AESCryptFilter::Decrypt(std::istream& input, std::ostream& output, int64_t count) {
    VYT_TRY {
        try {
            // An empty range is no error here and writes nothing, whereas the buffer version below
            // throws on empty input.
            if (count <= 0)
                return;
            uint8_t vector[VectorSize];
            // The read never goes past `count`: with a count of 10 it takes 10 bytes, and the
            // check that follows throws.
            input.read(reinterpret_cast<char*>(vector), std::min(count, VectorSize));
            if (input.gcount() < VectorSize)
                VYT_THROW("Invalid data");
            // A vector without ciphertext stands for nothing.
            if (count == VectorSize || input.peek() == std::char_traits<char>::eof())
                return;
            Cipher cipher(algorithmFor(GetKey()), false, GetKey(), vector);
            // The vector is already consumed, so a count of 48 leaves 32 bytes to decrypt.
            runStream(cipher, input, output, count - VectorSize);
        } catch (const std::exception& e) {
            LOG_ERROR("Exception: %s", e.what());
            throw;
        }
    }
    VYT_CATCH
}

void AESCryptFilter::Decrypt(const std::vector<uint8_t>& input, std::vector<uint8_t>& output) {
    VYT_TRY {
        try {
            if (input.size() < static_cast<size_t>(VectorSize))
                VYT_THROW("Invalid data");
            // Only a vector: the output is emptied so that nothing from an earlier use stays in
            // it.
            if (input.size() == static_cast<size_t>(VectorSize)) {
                output.clear();
                return;
            }
            // The vector is read in place from the start of the input, and the ciphertext begins
            // 16 bytes later.
            output = Cipher::Run(algorithmFor(GetKey()), false, GetKey(), input.data() + VectorSize,
                                 input.size() - VectorSize, input.data());
        } catch (const std::exception& e) {
            LOG_ERROR("Exception: %s", e.what());
            throw;
        }
    }
    VYT_CATCH
}

} // namespace PDF
