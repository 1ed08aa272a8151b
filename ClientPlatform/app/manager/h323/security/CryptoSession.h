#pragma once
// The two ways the registration is protected: encrypted key exchange (an
// authentication key for the integrity check value of every RAS message and
// an encryption key for the signalling channels' keys and private messages)
// and password-based encryption of the registration's clear token.
// Constructing a session makes it the process's current one.
#include "asn1per/Value.h"
#include "core/base/StringW.h"
#include "manager/h323/security/AESEncrypter.h"
#include "manager/h323/security/CryptoKey.h"
#include "manager/h323/security/DHKeys.h"
#include "manager/h323/security/ICVProcessor.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace H323 {

class ICryptoSession {
public:
    ICryptoSession(const Utils::CStringW& identifier, const Utils::CStringW& password);
    virtual ~ICryptoSession();
    ICryptoSession(const ICryptoSession&) = delete;
    ICryptoSession& operator=(const ICryptoSession&) = delete;

    // The session made last and still alive, or none.
    static ICryptoSession* Current();

    virtual void Rekey(const uint8_t seed[8]) = 0;
    virtual ICVProcessor* GetICVProcessor() = 0;
    virtual AESEncrypter* GetEncrypter() = 0;
    virtual int GetKind() = 0; // 1 key exchange, 0 password encryption
    virtual bool IsSessionId(const uint8_t* bytes, size_t length) = 0;
    virtual bool SetSessionId(const uint8_t* bytes, size_t length) = 0;
    virtual const uint8_t* GetSessionId() { return nullptr; }
    virtual size_t GetSessionIdLength() { return 0; }

    const Utils::CStringW& Identifier() const { return m_identifier; }

protected:
    Utils::CStringW m_identifier;
    Utils::CStringW m_password;
};

class EKECryptoSession : public ICryptoSession {
public:
    // The labels of the key derivation; the gatekeeper uses the same.
    static constexpr char kAuthenticationLabel[] = "H235AUTH"; // 8 characters
    static constexpr char kEncryptionLabel[] = "H235ENCRYPT";  // 11 characters

    // `seed` is Re || Rg. The shared secret must be valid.
    EKECryptoSession(const Utils::CStringW& identifier, const Utils::CStringW& password, const SharedSecret& secret,
                     const uint8_t seed[8], const uint8_t* sessionId, size_t sessionIdLength);

    void Rekey(const uint8_t seed[8]) override;
    ICVProcessor* GetICVProcessor() override { return &m_icv; }
    AESEncrypter* GetEncrypter() override { return m_encrypter.get(); }
    int GetKind() override { return 1; }
    bool IsSessionId(const uint8_t* bytes, size_t length) override;
    bool SetSessionId(const uint8_t* bytes, size_t length) override;
    const uint8_t* GetSessionId() override { return m_sessionId.data(); }
    size_t GetSessionIdLength() override { return m_sessionId.size(); }

    const CryptoKey& AuthenticationKey() const { return m_authenticationKey; }
    const CryptoKey& EncryptionKey() const { return m_encryptionKey; }

private:
    void DeriveKeys(const uint8_t seed[8]);

    std::vector<uint8_t> m_sessionId;
    CryptoKey m_master;
    CryptoKey m_authenticationKey{20, nullptr};
    CryptoKey m_encryptionKey{16, nullptr};
    ICVProcessor m_icv;
    std::unique_ptr<AESEncrypter> m_encrypter;
};

class PwdSymEncSession : public ICryptoSession {
public:
    static constexpr size_t kOutputSize = 256;

    PwdSymEncSession(const Utils::CStringW& identifier, const Utils::CStringW& password);
    ~PwdSymEncSession() override;

    void Rekey(const uint8_t*) override {}
    ICVProcessor* GetICVProcessor() override { return nullptr; }
    AESEncrypter* GetEncrypter() override { return nullptr; }
    int GetKind() override { return 0; }
    bool IsSessionId(const uint8_t*, size_t) override { return true; }
    bool SetSessionId(const uint8_t*, size_t) override { return true; }

    void SetAlgorithm(int algorithm) { m_algorithm = algorithm; }
    int Algorithm() const { return m_algorithm; }
    // The token encrypted with the key of the (scrambled) password's text.
    void Encrypt(const asn1per::Value& clearToken);
    // False for length > 256; else min(length, output length) bytes copied.
    bool CopyOutput(uint8_t* destination, size_t length) const;
    size_t OutputLength() const { return m_outputLength; }

private:
    int m_algorithm = 2;
    uint8_t m_output[kOutputSize] = {};
    size_t m_outputLength = 0;
};

} // namespace H323
