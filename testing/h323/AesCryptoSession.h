#pragma once
// A signalling crypto session for the H.245 tests: only its AES encrypter,
// over a fixed key, which the test gatekeeper's fast-start answers share to
// protect the SRTP keys they carry.
#include "manager/h323/security/CryptoSession.h"

namespace TestPeers {

class CAesCryptoSession : public H323::ICryptoSession {
public:
    CAesCryptoSession() : ICryptoSession(L"gatekeeper", L"password"), m_encrypter(H323::CryptoKey(16, Key())) {}

    static const uint8_t* Key()
    {
        static const uint8_t key[20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        return key;
    }

    void Rekey(const uint8_t*) override {}
    H323::ICVProcessor* GetICVProcessor() override { return nullptr; }
    H323::AESEncrypter* GetEncrypter() override { return &m_encrypter; }
    int GetKind() override { return 1; }
    bool IsSessionId(const uint8_t*, size_t) override { return false; }
    bool SetSessionId(const uint8_t*, size_t) override { return false; }

private:
    H323::AESEncrypter m_encrypter;
};

} // namespace TestPeers
