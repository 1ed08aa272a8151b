#pragma once
// The records the certificate lists hold, and the certificate kinds.
#include <cstdint>
#include <openssl/types.h>
#include <openssl/x509.h>
#include <string>

// Certificate kinds. Every certificate received without a kind is ANY.
enum eCmtCertType : uint32_t {
    CMT_TYPE_IKE = 1,
    CMT_TYPE_SIP = 2,
    CMT_TYPE_8021X = 4,
    CMT_TYPE_ANY = 255,
};

// The kind's name ("ANY", "IKE", "SIP", "8021X"), or null for another value.
const char* cmt_type_name(uint32_t type);
// The kinds in table order, and their number.
extern const uint32_t kCmtCertTypes[];
extern const int kCmtCertTypeCount;

// One own certificate with its private key. Owns every part; an empty text
// means none.
struct CMT_MYCERT {
    CMT_MYCERT() = default;
    CMT_MYCERT(const CMT_MYCERT&) = delete;
    CMT_MYCERT& operator=(const CMT_MYCERT&) = delete;
    ~CMT_MYCERT();

    uint32_t type = CMT_TYPE_ANY;
    std::string url;
    std::string caId;
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    STACK_OF(X509)* chain = nullptr;
};

// An enrolment the certificate authority answered with "pending". Owns its
// key: the one generated for the request.
struct CMT_PENDREQ {
    CMT_PENDREQ() = default;
    CMT_PENDREQ(const CMT_PENDREQ&) = delete;
    CMT_PENDREQ& operator=(const CMT_PENDREQ&) = delete;
    ~CMT_PENDREQ();

    std::string url;
    std::string proxy;
    std::string subject;  // as requested, keywords untranslated
    std::string caId;
    uint32_t type = 0;
    EVP_PKEY* key = nullptr;
    int renew = 0;
};

// True when both keys are given and hold the same public key. Two different
// RSA keys never match.
bool cmt_keys_match(const EVP_PKEY* first, const EVP_PKEY* second);

// The name in OpenSSL's one-line form, at most 255 characters.
std::string cmt_oneline(const X509_NAME* name);
