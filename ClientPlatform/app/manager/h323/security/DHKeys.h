#pragma once
// The Diffie-Hellman halves of the key exchange over the 1024-bit MODP group
// of RFC 2409 (Oakley group 2, generator 2; the gatekeeper's protocol fixes
// it) with a 200-bit private exponent, and the keys made from them.
#include "manager/h323/security/CryptoKey.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

typedef struct bignum_st BIGNUM;

namespace H323 {

// The station's key pair; its key value is the station's 4-byte random Re.
class DHLocalKey : public CryptoKey {
public:
    static constexpr size_t kSize = 128; // bytes of the group's prime

    DHLocalKey();
    ~DHLocalKey() override;
    DHLocalKey(const DHLocalKey&) = delete;
    DHLocalKey& operator=(const DHLocalKey&) = delete;

    bool Usable() const { return m_private != nullptr && m_public != nullptr; }
    // The public value into `buffer`; -1 with `length` set to the needed
    // size when it is too small, else 0 with `length` the count.
    int GetPublicValue(uint8_t* buffer, size_t& length) const;
    // Re; false with `length` 4 when the buffer is smaller.
    bool GetRandom(uint8_t* buffer, size_t& length) const;
    // A new Re first, then as GetRandom.
    bool NewRandom(uint8_t* buffer, size_t& length);

    // peer^x mod p into `secret` (kSize bytes, left-padded); false when the
    // peer's value is outside 2 .. p-2 (a value of 0, 1 or p-1 forces a
    // known secret) or there is no key.
    bool ComputeSecret(const BIGNUM* peer, uint8_t secret[kSize]) const;

private:
    void DrawRandom();

    BIGNUM* m_private = nullptr;
    BIGNUM* m_public = nullptr;
    size_t m_publicLength = 0;
};

// The server's public value; its key value is the server's random Rg.
class DHRemoteKey : public CryptoKey {
public:
    DHRemoteKey(const uint8_t* publicValue, size_t length, const uint8_t random[4]);
    ~DHRemoteKey() override;
    DHRemoteKey(const DHRemoteKey&) = delete;
    DHRemoteKey& operator=(const DHRemoteKey&) = delete;

    const BIGNUM* PublicValue() const { return m_public; }

private:
    BIGNUM* m_public = nullptr;
};

// The shared secret, kSize bytes; Valid() false when the server's value was
// refused (the exchange then fails validation).
class SharedSecret : public CryptoKey {
public:
    SharedSecret(const DHLocalKey& local, const DHRemoteKey& remote);
    ~SharedSecret() override;
    SharedSecret(const SharedSecret&) = delete;
    SharedSecret& operator=(const SharedSecret&) = delete;

    bool Valid() const { return m_valid; }
    const uint8_t* Secret() const { return m_secret; }
    size_t SecretLength() const { return m_valid ? DHLocalKey::kSize : 0; }

private:
    uint8_t m_secret[DHLocalKey::kSize] = {};
    bool m_valid = false;
};

// The station's public value encrypted under SHA-1 of the password with a
// new counter-mode IV (prefix 0x3636).
class EKEKey : public CryptoKey {
public:
    EKEKey(const DHLocalKey& local, const uint8_t* password, size_t passwordLength);

    // False with `length` the needed size when the buffer is too small.
    bool GetEncryptedValue(uint8_t* buffer, size_t& length) const;
    // False with `length` 12 when the buffer is smaller than 12.
    bool GetIV(uint8_t* buffer, size_t& length) const;

private:
    std::vector<uint8_t> m_encrypted;
    uint8_t m_iv[12] = {};
};

} // namespace H323
