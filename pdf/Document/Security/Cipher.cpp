/*
 * Wraps OpenSSL's EVP calls for one encryption or decryption with RC4 or AES-CBC. The constructor
 * picks the algorithm, checks the key length and installs key and vector; data then goes through
 * Update as often as needed and through Final once, both using the same context. Run does that
 * whole sequence for a buffer already in memory. OpenSSL's error returns become exceptions.
 */
#include "pdf/Document/Security/Cipher.h"

#include "common/Exception.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <algorithm>
#include <climits>

namespace PDF {

namespace {

// RC4 lives in OpenSSL 3's legacy provider. It is loaded into a library
// context of our own, so the process-wide default context keeps refusing
// weak ciphers for everyone else. Both are made once and kept for the
// process's lifetime.
const EVP_CIPHER* rc4Cipher() {
    // The static is initialised once, even when several threads arrive together. A failure is kept
    // too: a null result stays null for the rest of the process, and the Cipher constructor then
    // throws for every RC4 request.
    static const EVP_CIPHER* cipher = [] {
        OSSL_LIB_CTX* context = OSSL_LIB_CTX_new();
        if (!context)
            return static_cast<EVP_CIPHER*>(nullptr);
        if (!OSSL_PROVIDER_load(context, "legacy") || !OSSL_PROVIDER_load(context, "default"))
            return static_cast<EVP_CIPHER*>(nullptr);
        return EVP_CIPHER_fetch(context, "RC4", nullptr);
    }();
    return cipher;
}

const EVP_CIPHER* cipherOf(Cipher::Algorithm algorithm) {
    switch (algorithm) {
    case Cipher::Algorithm::RC4:
        return rc4Cipher();
    case Cipher::Algorithm::AES256CBC:
        return EVP_aes_256_cbc();
    default:
        return EVP_aes_128_cbc();
    }
}

// EVP counts in int; large buffers go through in pieces.
constexpr size_t MaxPiece = size_t(1) << 30;

} // namespace

// Initialises in two steps, because the key length can only be changed once the cipher is chosen
// and must be right before the key bytes are read. Reading the length back catches a misfit: a
// 5-byte key passes for RC4 but throws for AES-128, which stays at 16.
Cipher::Cipher(Algorithm algorithm, bool encrypt, const std::vector<uint8_t>& key, const uint8_t* iv)
    : m_context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free) {
    VYT_TRY {
        EVP_CIPHER_CTX* context = m_context.get();
        if (!context)
            VYT_THROW("EVP_CipherInit_ex error");
        const int direction = encrypt ? 1 : 0;
        if (EVP_CipherInit_ex(context, cipherOf(algorithm), nullptr, nullptr, nullptr, direction) != 1)
            VYT_THROW("EVP_CipherInit_ex error");
        // RC4 takes the key length it is given; AES-128 refuses any but 16.
        EVP_CIPHER_CTX_set_key_length(context, static_cast<int>(std::min<size_t>(key.size(), INT_MAX)));
        if (key.empty() || static_cast<size_t>(EVP_CIPHER_CTX_get_key_length(context)) != key.size())
            VYT_THROW("EVP_CipherInit_ex error");
        if (EVP_CipherInit_ex(context, nullptr, nullptr, key.data(), iv, direction) != 1)
            VYT_THROW("EVP_CipherInit_ex error");
    }
    VYT_CATCH
}

void Cipher::SetPadding(bool padding) {
    VYT_TRY {
        if (EVP_CIPHER_CTX_set_padding(m_context.get(), padding ? 1 : 0) != 1)
            VYT_THROW("EVP_CipherInit_ex error");
    }
    VYT_CATCH
}

size_t Cipher::Update(const uint8_t* in, size_t count, uint8_t* out) {
    VYT_TRY {
        size_t written = 0;
        while (count > 0) {
            // The cast to int below relies on this limit; 3 GiB goes through as three pieces of 1
            // GiB.
            const size_t piece = std::min(count, MaxPiece);
            int produced = 0;
            if (EVP_CipherUpdate(m_context.get(), out + written, &produced, in, static_cast<int>(piece)) != 1)
                VYT_THROW("EVP_CipherUpdate error");
            // This can lag behind the input: AES holds back an incomplete block, and when
            // decrypting with padding also the last whole one, until more data or Final.
            written += static_cast<size_t>(produced);
            in += piece;
            count -= piece;
        }
        return written;
    }
    VYT_CATCH
}

// RC4 holds nothing back, so for it this returns 0.
size_t Cipher::Final(uint8_t* out) {
    VYT_TRY {
        int produced = 0;
        if (EVP_CipherFinal_ex(m_context.get(), out, &produced) != 1)
            VYT_THROW("EVP_CipherFinal_ex error");
        return static_cast<size_t>(produced);
    }
    VYT_CATCH
}

// The 32 spare bytes are 16 for Update and 16 for Final. Encrypting 20 bytes with AES and padding
// writes 16 in Update and 16 in Final, so the 52-byte buffer is cut to 32.
std::vector<uint8_t> Cipher::Run(Algorithm algorithm, bool encrypt, const std::vector<uint8_t>& key,
                                 const uint8_t* in, size_t count, const uint8_t* iv, bool padding) {
    VYT_TRY {
        Cipher cipher(algorithm, encrypt, key, iv);
        cipher.SetPadding(padding);
        std::vector<uint8_t> out(count + 32);
        size_t size = cipher.Update(in, count, out.data());
        size += cipher.Final(out.data() + size);
        out.resize(size);
        return out;
    }
    VYT_CATCH
}

} // namespace PDF
