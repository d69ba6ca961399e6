#pragma once

#include "common/IHashProcessor.h"

#include <cstdint>
#include <string>

namespace CommonUtils {

struct MD5Context {
    uint32_t count[2];   // message length in bits, low word first
    uint32_t state[4];
    uint8_t buffer[64];
};

void MD5Init(MD5Context* context);
// A length below 1 does nothing.
void MD5Update(MD5Context* context, const void* data, int length);
// Does not clear the context.
void MD5Final(MD5Context* context, uint8_t digest[16]);
void MD5Transform(MD5Context* context, const uint8_t block[64]);

// RFC 1321 message digest; the hash text is 32 upper-case hexadecimal digits.
class MD5 : public IHashProcessor {
public:
    MD5();
    void reset() override;
    void update(const void* data, int length) override;
    std::string getHash() override;
    void getDigest(uint8_t digest[16]);

    // Convenience for whole buffers larger than an int can count.
    void updateAll(const void* data, size_t length);

private:
    MD5Context m_context;
};

} // namespace CommonUtils
