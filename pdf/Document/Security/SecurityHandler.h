#pragma once

#include "pdf/Document/DocumentObject.h"

#include <cstdint>
#include <istream>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace PDF {

class CryptFilter;
class Dictionary;

// The standard security handler of an encrypted PDF file, revisions 2 to 4
// (RC4 40 to 128 bits, AES-128): builds the file key from a password, checks
// it, and decrypts strings and streams object by object. Reading only.
// Decryption rekeys crypt filters shared by all objects, so calls must not
// overlap.
class SecurityHandler : public DocumentObject {
    friend class ObjectAccess;

public:
    static constexpr ObjectType Type = ObjectType::SecurityHandler;
    static std::shared_ptr<SecurityHandler> Create(Document* document, const std::shared_ptr<Dictionary>& encrypt);
    ~SecurityHandler() override;

    bool IsKindOf(ObjectType type) const override;

    // False for an encryption dictionary this handler cannot decrypt with
    // any password: another filter than "Standard", or V or R 5 and above
    // (AES-256).
    static bool IsSupported(const Dictionary& encrypt);

    void SetUserPassword(const std::string& password);
    void SetOwnerPassword(const std::string& password);

    // Reads the encryption dictionary, builds and checks the keys, and sets
    // up the crypt filters. Throws on any failure, a wrong password included.
    void Build();
    // Builds the key digest from the passwords and checks it against U.
    void GenerateKeyData();
    // The file key of `length` bytes.
    void GenerateKey(int32_t length, std::vector<uint8_t>& key) const;

    bool IsUserPasswordValid() const { return m_userPasswordValid; }
    bool IsOwnerPasswordValid() const { return m_ownerPasswordValid; }
    // False when EncryptMetadata is false (crypt filters only): streams of
    // type Metadata are then stored in the clear and must not be decrypted.
    bool IsMetadataEncrypted() const { return m_encryptMetadata || m_V < 4; }

    // False when strings (streams) are not encrypted: the caller keeps the
    // bytes as read.
    bool DecryptString(int32_t number, int32_t generation, const std::vector<uint8_t>& input,
                       std::vector<uint8_t>& output);
    bool DecryptStream(int32_t number, int32_t generation, std::istream& input, std::ostream& output,
                       int64_t count);

private:
    SecurityHandler(Document* document, const std::shared_ptr<Dictionary>& encrypt);

    void readDictionary();
    void buildCryptFilters();
    // Checks the password given and unwraps the file key of an AES-256 file.
    void generateAES256Key();
    // Key length in bytes of a crypt-filter dictionary.
    int32_t cryptFilterKeyLength(const Dictionary& filter) const;
    // Key length in bytes of the file key, from V, Length and the crypt filters.
    int32_t fileKeyLength() const;
    std::vector<uint8_t> readID() const;
    void generateRC4ObjectKey(int32_t number, int32_t generation, const std::vector<uint8_t>& fileKey,
                              std::vector<uint8_t>& key) const;
    void generateAESObjectKey(int32_t number, int32_t generation, const std::vector<uint8_t>& fileKey,
                              std::vector<uint8_t>& key) const;
    std::shared_ptr<CryptFilter> findCryptFilter(const std::string& name) const;
    // Keys the filter for one object; the returned length is the filter's own,
    // to be restored afterwards.
    int32_t keyFilterForObject(CryptFilter& filter, int32_t number, int32_t generation) const;

    std::shared_ptr<Dictionary> m_encrypt;
    std::string m_filter;
    std::string m_userPassword;
    std::string m_ownerPassword;
    bool m_ownerPasswordValid = false;
    bool m_userPasswordValid = false;
    bool m_userPasswordGiven = false;
    bool m_ownerPasswordGiven = false;
    std::map<std::string, std::shared_ptr<CryptFilter>> m_cryptFilters;
    std::shared_ptr<CryptFilter> m_streamFilter;
    std::shared_ptr<CryptFilter> m_stringFilter;
    std::vector<uint8_t> m_keyDigest;
    std::vector<uint8_t> m_O = std::vector<uint8_t>(32, 0);
    std::vector<uint8_t> m_U = std::vector<uint8_t>(32, 0);
    std::vector<uint8_t> m_OE;
    std::vector<uint8_t> m_UE;
    // The file key of an AES-256 file, with which every object is decrypted.
    std::vector<uint8_t> m_fileKey;
    int32_t m_P = -4;
    int32_t m_R = 0;
    int32_t m_V = 0;
    int32_t m_keyLength = 5;
    bool m_encryptMetadata = true;
};

} // namespace PDF
