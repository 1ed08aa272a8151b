#pragma once
// One SCEP PKIOperation transaction: its state, the request message it
// sends (pkiMessage) and the checks of the reply (CertRep).
#include <cstdint>
#include <openssl/evp.h>
#include <openssl/x509.h>

struct ScepTransaction {
    ScepTransaction() = default;
    ScepTransaction(const ScepTransaction&) = delete;
    ScepTransaction& operator=(const ScepTransaction&) = delete;
    ~ScepTransaction();

    uint32_t operation = 0;
    char transId[33] = {};
    unsigned char senderNonce[16] = {};
    int senderNonceLength = 0;
    const EVP_MD* digest = nullptr;
    EVP_CIPHER* cipher = nullptr;
    X509* caCert = nullptr;
    X509* caEncryptionCert = nullptr;
    X509* signerCert = nullptr;
    EVP_PKEY* privateKey = nullptr;
    X509_REQ* request = nullptr;
    unsigned char* issuerAndSubject = nullptr;
    int issuerAndSubjectLength = 0;
    char* payload = nullptr;
    int payloadLength = 0;
    int32_t retries = 0;
    int32_t pkiStatus = -1;
    int32_t failInfo = -1;
    unsigned char* reply = nullptr;
    int replyLength = 0;
    // Whether this transaction made the key and the request.
    bool keyGenerated = false;
    bool requestBuilt = false;

    // Frees the payload and the reply, ahead of the next poll.
    void dropExchange();
};

// Fills issuerAndSubject: the CA certificate's issuer and the request's
// subject. 0 or -1.
int buildIssuerAndSubject(ScepTransaction& transaction);
// A new sender nonce, and the request as a Base64 PKCS#7 signed message
// around the enveloped inner request, into payload. 0 or -1.
int buildPkiMessage(ScepTransaction& transaction);
// Checks the reply as a CertRep of this transaction, in order, and keeps
// its status and failInfo; on SUCCESS the reply becomes the decrypted
// certificates-only message. 0 or -1.
int decodeCertRep(ScepTransaction& transaction);
