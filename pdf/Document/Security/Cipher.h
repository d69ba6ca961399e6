#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;

namespace PDF {

// One keyed run of RC4 or AES-CBC (128 or 256-bit keys) through OpenSSL's
// EVP interface. AES uses the standard block padding, unless told not to, and
// the given 16-byte initialisation vector, or zero bytes without one. A cipher lives for one operation: the
// crypt filters make a new one for every string or stream, since each is
// keyed differently.
class Cipher {
public:
    enum class Algorithm { RC4, AES128CBC, AES256CBC };

    // Throws "EVP_CipherInit_ex error" when the cipher is unavailable or the
    // key does not fit it (AES-128 takes exactly 16 bytes, AES-256 32).
    Cipher(Algorithm algorithm, bool encrypt, const std::vector<uint8_t>& key, const uint8_t* iv = nullptr);

    // Without padding the data must be whole blocks; no block is added or stripped.
    void SetPadding(bool padding);
    Cipher(const Cipher&) = delete;
    Cipher& operator=(const Cipher&) = delete;

    // Processes `count` input bytes; `out` must have room for count + 16
    // bytes. Returns the number of bytes written. Throws "EVP_CipherUpdate error".
    size_t Update(const uint8_t* in, size_t count, uint8_t* out);
    // Flushes the last block (AES: adds or checks and strips the padding);
    // `out` must have room for 16 bytes. Throws "EVP_CipherFinal_ex error".
    size_t Final(uint8_t* out);

    // Whole-buffer convenience: update over everything, then final.
    static std::vector<uint8_t> Run(Algorithm algorithm, bool encrypt, const std::vector<uint8_t>& key,
                                    const uint8_t* in, size_t count, const uint8_t* iv = nullptr,
                                    bool padding = true);

private:
    std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)> m_context;
};

} // namespace PDF
