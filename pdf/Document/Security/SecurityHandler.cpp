/*
 * Turns a password and an encryption dictionary into keys, then decrypts strings and streams one
 * object at a time. Passwords are set first; Build then reads the dictionary, derives and checks
 * the file key and creates the crypt filters, and until then the decrypt calls return false. Below
 * revision 5 each object gets a key made from the file key, its number and its generation; from
 * revision 5 on one file key serves all objects. The filters are shared state: each decrypt call
 * rekeys one and puts its key length back on leaving.
 */
#include "pdf/Document/Security/SecurityHandler.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/Boolean.h"
#include "pdf/BaseTypes/CharString.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/HexString.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/ObjectAllocator.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/Document/Document.h"
#include "pdf/Document/Security/AES256KeyAlgorithms.h"
#include "pdf/Document/Security/AESCryptFilter.h"
#include "pdf/Document/Security/RC4CryptFilter.h"
#include "pdf/Document/Security/StandardKeyAlgorithms.h"

#include <algorithm>

namespace PDF {

namespace {

// Keys are taken from a 16-byte digest, and RC4 keys of the standard are at
// least 40 bits long.
int32_t clampKeyLength(int32_t length) {
    // A length of 0 or 4 becomes 5, and 32 becomes 16.
    return std::clamp<int32_t>(length, 5, 16);
}

// The bytes of a literal or hexadecimal string; false for any other value.
bool stringBytes(const std::shared_ptr<Object>& value, std::vector<uint8_t>& bytes) {
    if (auto literal = ObjectCast<CharString>(value)) {
        bytes.assign(literal->GetBytes().begin(), literal->GetBytes().end());
        return true;
    }
    if (auto hex = ObjectCast<HexString>(value)) {
        bytes.assign(hex->GetBytes().begin(), hex->GetBytes().end());
        return true;
    }
    // The buffer is left untouched here, so a caller that reuses it must test the result before
    // reading it.
    return false;
}

// Puts a crypt filter's own key length back after one object's use, also
// when decryption fails, so that the next object's key is derived right.
class KeyLengthRestorer {
public:
    // Takes the length the filter had before it was keyed for the object, not its present one.
    KeyLengthRestorer(CryptFilter& filter, int32_t length) : m_filter(filter), m_length(length) {}
    // Resizing the key can throw, and an exception leaving a destructor while another is in flight
    // would end the process, so it is swallowed.
    ~KeyLengthRestorer() {
        try {
            m_filter.SetKeyLength(m_length);
        } catch (...) {
        }
    }

private:
    CryptFilter& m_filter;
    int32_t m_length;
};

} // namespace

// Only stores its arguments; the dictionary is not read or checked until Build.
SecurityHandler::SecurityHandler(Document* document, const std::shared_ptr<Dictionary>& encrypt)
    : DocumentObject(document), m_encrypt(encrypt) {}

SecurityHandler::~SecurityHandler() = default;

std::shared_ptr<SecurityHandler> SecurityHandler::Create(Document* document, const std::shared_ptr<Dictionary>& encrypt) {
    VYT_TRY {
        return MakeObject<SecurityHandler>(document, encrypt);
    }
    VYT_CATCH
}

bool SecurityHandler::IsKindOf(ObjectType type) const {
    return type == Type || DocumentObject::IsKindOf(type);
}

// Looks at the version numbers alone and needs no password. A missing Filter, V or R below 5 does
// not count against the file here; Build throws if Filter or R is absent. V 5 with R 6 passes,
// while V 5 with R 4 and V 4 with R 5 do not.
bool SecurityHandler::IsSupported(const Dictionary& encrypt) {
    VYT_TRY {
        auto filter = ObjectCast<Name>(encrypt.Get("Filter", true, false));
        if (filter && filter->GetValue() != "Standard")
            return false;
        // AES-256 is V 5 with revision 5 or 6; later versions are unknown.
        auto V = ObjectCast<Integer>(encrypt.Get("V", true, false));
        auto R = ObjectCast<Integer>(encrypt.Get("R", true, false));
        if (V && V->GetValue() >= 5)
            return V->GetValue() == 5 && R && (R->GetValue() == 5 || R->GetValue() == 6);
        return !R || R->GetValue() < 5;
    }
    VYT_CATCH
}

// The flag is kept apart from the text because an empty password is a valid one, and many files
// open with it. Call this before Build, which throws when neither password was given.
void SecurityHandler::SetUserPassword(const std::string& password) {
    VYT_TRY {
        m_userPassword = password;
        m_userPasswordGiven = true;
    }
    VYT_CATCH
}

// When both passwords are given, this one is used and the user password is not tried.
void SecurityHandler::SetOwnerPassword(const std::string& password) {
    VYT_TRY {
        m_ownerPassword = password;
        m_ownerPasswordGiven = true;
    }
    VYT_CATCH
}

// The order matters: readDictionary fills the fields the other two steps work from, and the
// password is checked before any filter exists, so after a wrong password there is nothing to
// decrypt with.
void SecurityHandler::Build() {
    VYT_TRY {
        try {
            readDictionary();
            GenerateKeyData();
            buildCryptFilters();
        } catch (const std::exception& e) {
            LOG_ERROR("Exception: %s", e.what());
            throw;
        }
    }
    VYT_CATCH
}

// Copies the entries into members and checks their sizes, so that the key algorithms can rely on
// them: O and U hold 32 bytes below revision 5 and at least 48 from it on. A shorter U is filled
// up with zeros. The key length comes last because it depends on m_V.
void SecurityHandler::readDictionary() {
    VYT_TRY {
        if (!m_encrypt)
            VYT_THROW("Filter key is absent");
        auto filter = ObjectCast<Name>(m_encrypt->Get("Filter", true, false));
        if (!filter)
            VYT_THROW("Filter key is absent");
        m_filter = filter->GetValue();
        if (m_filter != "Standard")
            VYT_THROW("Unsupported Filter key value");

        auto R = ObjectCast<Integer>(m_encrypt->Get("R", true, false));
        if (!R)
            VYT_THROW("R key is absent");
        m_R = R->GetValue();
        auto P = ObjectCast<Integer>(m_encrypt->Get("P", true, false));
        if (!P)
            VYT_THROW("P key is absent");
        m_P = P->GetValue();

        auto O = m_encrypt->Get("O", true, false);
        if (!O)
            VYT_THROW("O key is absent");
        // AES-256 keeps a hash and two salts in O and U, and the wrapped
        // file key in OE and UE.
        const bool aes256 = m_R >= 5;
        std::vector<uint8_t> bytes;
        if (!stringBytes(O, bytes) || (aes256 ? bytes.size() < 48 : bytes.size() != 32))
            VYT_THROW("Invalid O key value");
        m_O = bytes;
        if (aes256) {
            // The bytes go straight into m_OE and m_UE through the pointers. Each must hold at
            // least the 32 bytes of a wrapped AES-256 key.
            for (auto key : {std::make_pair("OE", &m_OE), std::make_pair("UE", &m_UE)}) {
                auto value = m_encrypt->Get(key.first, true, false);
                if (!stringBytes(value, *key.second) || key.second->size() < 32)
                    VYT_THROW("Invalid %s key value", key.first);
            }
        }

        // From revision 3 on only the first 16 bytes of U are compared, and
        // some writers store no more than those.
        auto U = m_encrypt->Get("U", true, false);
        if (!U)
            VYT_THROW("U key is absent");
        if (!stringBytes(U, bytes) || (aes256 ? bytes.size() < 48 : !(bytes.size() == 32 || (m_R >= 3 && bytes.size() >= 16))))
            VYT_THROW("Invalid U key value");
        if (!aes256)
            bytes.resize(32, 0);
        m_U = bytes;

        if (auto V = ObjectCast<Integer>(m_encrypt->Get("V", true, false)))
            m_V = V->GetValue();
        // AES-256 (V 5) comes with revision 5 or 6 only, and they with it.
        if ((m_V >= 5) != aes256)
            VYT_THROW("Invalid V key value");
        if (auto encryptMetadata = ObjectCast<Boolean>(m_encrypt->Get("EncryptMetadata", true, false)))
            m_encryptMetadata = encryptMetadata->GetValue();
        m_keyLength = fileKeyLength();
    }
    VYT_CATCH
}

// Uses m_V, so that must be read first. V 1 has a fixed 5 bytes and V 5 a fixed 32; for other
// versions such as 2 and 3, Length is in bits: 128 gives 16 bytes, and a missing Length gives 5.
int32_t SecurityHandler::fileKeyLength() const {
    VYT_TRY {
        if (m_V == 1)
            return 5;
        if (m_V == 5)
            return 32;
        if (m_V == 4) {
            // The key the streams are decrypted with is the one U checks.
            auto filters = ObjectCast<Dictionary>(m_encrypt->Get("CF", true, false));
            // Streams come first and strings second. A name without an entry in CF, such as the
            // standard's Identity, is passed over, so a file that encrypts only its strings gets
            // its length from StrF. If neither leads to an entry, the length is 16.
            for (const char* key : {"StmF", "StrF"}) {
                auto name = ObjectCast<Name>(m_encrypt->Get(key, true, false));
                if (!filters || !name)
                    continue;
                if (auto filter = ObjectCast<Dictionary>(filters->Get(name->GetValue(), true, false)))
                    return cryptFilterKeyLength(*filter);
            }
            return 16;
        }
        auto length = ObjectCast<Integer>(m_encrypt->Get("Length", true, false));
        return length ? clampKeyLength(length->GetValue() / 8) : 5;
    }
    VYT_CATCH
}

// The AES methods fix the length whatever Length says. Otherwise the filter's own Length counts
// first, then the one of the encryption dictionary, then 16.
int32_t SecurityHandler::cryptFilterKeyLength(const Dictionary& filter) const {
    VYT_TRY {
        auto method = ObjectCast<Name>(filter.Get("CFM", true, false));
        if (method && method->GetValue() == "AESV2")
            return 16;
        if (method && method->GetValue() == "AESV3")
            return 32;
        // Writers disagree on the unit: 40 and more can only be bits.
        if (auto length = ObjectCast<Integer>(filter.Get("Length", true, false))) {
            // So 128 and 16 both give 16 bytes, and 40 and 5 both give 5.
            const int32_t value = length->GetValue();
            return clampKeyLength(value >= 40 ? value / 8 : value);
        }
        if (auto length = ObjectCast<Integer>(m_encrypt->Get("Length", true, false)))
            return clampKeyLength(length->GetValue() / 8);
        return 16;
    }
    VYT_CATCH
}

// Creates the filters and picks the ones for streams and strings. Without a CF dictionary, or when
// StmF or StrF names no entry in it, the pointer stays null, which the decrypt methods take to
// mean that the data is not encrypted.
void SecurityHandler::buildCryptFilters() {
    VYT_TRY {
        if (m_V >= 1 && m_V <= 3) {
            // Streams and strings share this one filter object, so keying it for a string also
            // changes it for streams.
            auto filter = RC4CryptFilter::Create();
            filter->SetKeyLength(m_keyLength);
            m_cryptFilters[std::string()] = filter;
            m_streamFilter = filter;
            m_stringFilter = filter;
            return;
        }
        if (m_V != 4 && m_V != 5)
            VYT_THROW("Invalid V key value");

        auto filters = ObjectCast<Dictionary>(m_encrypt->Get("CF", true, false));
        if (!filters)
            return;
        for (const auto& entry : filters->GetEntries()) {
            auto dictionary = ObjectCast<Dictionary>(filters->Get(entry.first, true, false));
            if (!dictionary)
                VYT_THROW("Invalid CF key value");
            // A missing CFM counts as None, which is refused below. This holds for each CF entry,
            // even one that neither StmF nor StrF names.
            auto method = ObjectCast<Name>(dictionary->Get("CFM", true, false));
            const std::string methodName = method ? method->GetValue() : "None";
            std::shared_ptr<CryptFilter> filter;
            if (methodName == "V2")
                filter = RC4CryptFilter::Create();
            else if (methodName == "AESV2" || methodName == "AESV3")
                filter = AESCryptFilter::Create();
            else
                VYT_THROW("Unsupported CFM key value");
            // This is the filter's own length, from which keyFilterForObject starts for each
            // object. It may differ between the stream and the string filter.
            filter->SetKeyLength(cryptFilterKeyLength(*dictionary));
            m_cryptFilters[entry.first] = filter;
        }
        if (auto name = ObjectCast<Name>(m_encrypt->Get("StmF", true, false)))
            m_streamFilter = findCryptFilter(name->GetValue());
        if (auto name = ObjectCast<Name>(m_encrypt->Get("StrF", true, false)))
            m_stringFilter = findCryptFilter(name->GetValue());
    }
    VYT_CATCH
}

// Returns the first element of the trailer's ID array, which goes into the key digest and the
// check of U below revision 5. Without it those keys cannot be built, so a missing document,
// trailer or ID throws.
std::vector<uint8_t> SecurityHandler::readID() const {
    VYT_TRY {
        std::shared_ptr<Dictionary> trailer = GetDocument() ? GetDocument()->GetTrailer() : nullptr;
        if (!trailer)
            VYT_THROW("Can't obtain Document Trailer");
        auto ids = ObjectCast<Array>(trailer->Get("ID", true, false));
        if (!ids)
            VYT_THROW("Can't obtain ID array");
        // Written as a hexadecimal string by most, as a literal one by some.
        std::vector<uint8_t> id;
        if (!stringBytes(ids->Get(0, true), id))
            VYT_THROW("Can't obtain ID data");
        return id;
    }
    VYT_CATCH
}

// Needs the fields set by readDictionary. Below revision 5 both kinds of password end in the same
// check: the user password gives a digest, the digest a file key, and that key must match U.
void SecurityHandler::GenerateKeyData() {
    VYT_TRY {
        try {
            if (m_R >= 5) {
                generateAES256Key();
                return;
            }
            const std::vector<uint8_t> id = readID();
            if (m_ownerPasswordGiven) {
                // The owner password does not yield the file key directly: it recovers the user
                // password from O, replacing one the caller may have set. A wrong owner password
                // gives a wrong user password and so fails at the check of U.
                m_userPassword = StandardKeyAlgorithms::UserPasswordFromOwner(m_ownerPassword, m_O, m_R, m_keyLength);
                m_userPasswordGiven = true;
            }
            if (!m_userPasswordGiven)
                VYT_THROW("Missing password");
            // The digest is kept rather than a finished key, because GenerateKey later makes file
            // keys from it in whatever length a filter asks for.
            m_keyDigest = StandardKeyAlgorithms::KeyDigest(m_userPassword, m_O, m_P, id, m_R, m_encryptMetadata);
            std::vector<uint8_t> fileKey;
            GenerateKey(m_keyLength, fileKey);
            // Throws when the key does not match, so the valid flags below are set only after a
            // successful check.
            StandardKeyAlgorithms::CheckUserKey(fileKey, m_U, id, m_R);
            m_userPasswordValid = true;
            m_ownerPasswordValid = !m_ownerPassword.empty();
            LOG_TRACE("All the keys are valid");
        } catch (const std::exception& e) {
            LOG_ERROR("Exception: %s", e.what());
            throw;
        }
    }
    VYT_CATCH
}

// AES-256 files need no identifier: the password is checked against O or U
// and the file key is unwrapped from OE or UE.
void SecurityHandler::generateAES256Key() {
    VYT_TRY {
        if (m_ownerPasswordGiven) {
            // U is passed as well because in AES-256 files the owner's hashes also cover it. With
            // an owner password given, a failure here is final: the user password is not tried
            // instead.
            m_fileKey = AES256KeyAlgorithms::OwnerFileKey(m_ownerPassword, m_O, m_U, m_OE, m_R);
            m_ownerPasswordValid = true;
        } else {
            if (!m_userPasswordGiven)
                VYT_THROW("Missing password");
            m_fileKey = AES256KeyAlgorithms::UserFileKey(m_userPassword, m_U, m_UE, m_R);
        }
        m_userPasswordValid = true;
        LOG_TRACE("All the keys are valid");
    }
    VYT_CATCH
}

// Works only after GenerateKeyData has filled m_fileKey or m_keyDigest.
void SecurityHandler::GenerateKey(int32_t length, std::vector<uint8_t>& key) const {
    VYT_TRY {
        try {
            // The unwrapped key is returned whole and the requested length is ignored, since
            // AES-256 has just one key size.
            if (m_R >= 5) {
                key = m_fileKey;
                return;
            }
            key = StandardKeyAlgorithms::FileKey(m_keyDigest, m_R, length);
        } catch (const std::exception& e) {
            LOG_ERROR("Exception: %s", e.what());
            throw;
        }
    }
    VYT_CATCH
}

// The result can be longer than the file key: the standard adds 5 bytes up to a limit of 16, so 5
// bytes become 10 and 16 stay 16.
void SecurityHandler::generateRC4ObjectKey(int32_t number, int32_t generation, const std::vector<uint8_t>& fileKey,
                                           std::vector<uint8_t>& key) const {
    VYT_TRY {
        key = StandardKeyAlgorithms::RC4ObjectKey(fileKey, number, generation);
    }
    VYT_CATCH
}

// Separate from the RC4 variant because the standard mixes extra bytes into the digest for AES, so
// the same object gets a different key.
void SecurityHandler::generateAESObjectKey(int32_t number, int32_t generation, const std::vector<uint8_t>& fileKey,
                                           std::vector<uint8_t>& key) const {
    VYT_TRY {
        key = StandardKeyAlgorithms::AESObjectKey(fileKey, number, generation);
    }
    VYT_CATCH
}

// Returns null for an unknown name instead of throwing; buildCryptFilters stores that null, and
// the data is then left as read.
std::shared_ptr<CryptFilter> SecurityHandler::findCryptFilter(const std::string& name) const {
    auto it = m_cryptFilters.find(name);
    return it == m_cryptFilters.end() ? std::shared_ptr<CryptFilter>() : it->second;
}

// Makes a file key of the filter's own length, turns it into the object's key below revision 5,
// and loads that into the filter. With an RC4 filter of 5 bytes the filter then holds a 10-byte
// key, and 5 is returned. Left at 10, the next object would start from a 10-byte file key and
// decrypt to garbage. SetKeyLength has to come before SetKey, which copies as many bytes as the
// key is long.
int32_t SecurityHandler::keyFilterForObject(CryptFilter& filter, int32_t number, int32_t generation) const {
    VYT_TRY {
        const int32_t length = filter.GetKeyLength();
        std::vector<uint8_t> fileKey;
        GenerateKey(length, fileKey);
        std::vector<uint8_t> objectKey;
        if (m_R >= 5)
            objectKey = fileKey;
        else if (filter.IsKindOf(AESCryptFilter::Type))
            generateAESObjectKey(number, generation, fileKey, objectKey);
        else
            generateRC4ObjectKey(number, generation, fileKey, objectKey);
        filter.SetKeyLength(static_cast<int32_t>(objectKey.size()));
        filter.SetKey(objectKey.data());
        return length;
    }
    VYT_CATCH
}

// The filter is keyed while the restorer's argument is evaluated, and its length is put back on
// every way out after that. The casts are needed because the vector versions of Decrypt belong to
// the concrete filters, not to CryptFilter. A return of false leaves output untouched.
bool SecurityHandler::DecryptString(int32_t number, int32_t generation, const std::vector<uint8_t>& input,
                                    std::vector<uint8_t>& output) {
    VYT_TRY {
        if (!m_stringFilter)
            return false;
        KeyLengthRestorer restorer(*m_stringFilter, keyFilterForObject(*m_stringFilter, number, generation));
        if (auto aes = ObjectCast<AESCryptFilter>(m_stringFilter))
            aes->Decrypt(input, output);
        else if (auto rc4 = ObjectCast<RC4CryptFilter>(m_stringFilter))
            rc4->Decrypt(input, output);
        return true;
    }
    VYT_CATCH
}

// Decrypt is virtual for streams, so no cast is needed. Output is written block by block, so an
// exception can leave part of the data already written.
bool SecurityHandler::DecryptStream(int32_t number, int32_t generation, std::istream& input, std::ostream& output,
                                    int64_t count) {
    VYT_TRY {
        if (!m_streamFilter)
            return false;
        KeyLengthRestorer restorer(*m_streamFilter, keyFilterForObject(*m_streamFilter, number, generation));
        m_streamFilter->Decrypt(input, output, count);
        return true;
    }
    VYT_CATCH
}

} // namespace PDF
