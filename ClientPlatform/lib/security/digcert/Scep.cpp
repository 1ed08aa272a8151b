#include "security/digcert/Scep.h"

#include "security/digcert/CertList.h"
#include "security/digcert/CertRequest.h"
#include "security/digcert/DcLog.h"
#include "security/digcert/EnrollResult.h"
#include "security/digcert/HttpTransport.h"
#include "security/digcert/PemConvert.h"
#include "security/digcert/Pkcs7Certs.h"
#include "security/digcert/RsaKey.h"
#include "security/digcert/ScepAttributes.h"
#include "security/digcert/ScepTransaction.h"
#include "security/digcert/UrlEncode.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <thread>

namespace {

std::mutex g_initLock;
bool g_initialized = false;
std::atomic<dc_sleep_fn> g_sleep {nullptr};

constexpr int32_t kDefaultPendingRetries = 20;
constexpr uint32_t kDefaultPollSeconds = 300;

// Both buffers of a transport call, freed with the object.
struct Exchange {
    unsigned char* reply = nullptr;
    int length = 0;
    char* contentType = nullptr;
    ~Exchange()
    {
        OPENSSL_free(reply);
        OPENSSL_free(contentType);
    }
};

// Sends through the caller's transport or the built-in one; the reply is
// NUL-terminated. 0 or -1.
int Send(dc_transport_fn transport, const char* url, const char* proxy, const char* operation, const char* message,
         Exchange& exchange)
{
    if (!transport)
        transport = dc_http_transport;
    if (transport(url, proxy, operation, message, &exchange.reply, &exchange.length, &exchange.contentType) != 0 ||
        !exchange.reply || exchange.length < 0) {
        dc_log(3, "Unable to send %s request", operation);
        return -1;
    }
    auto* terminated = static_cast<unsigned char*>(OPENSSL_realloc(exchange.reply, static_cast<size_t>(exchange.length) + 1));
    if (!terminated) {
        dc_log(1, "Memory allocation failure");
        return -1;
    }
    terminated[exchange.length] = 0;
    exchange.reply = terminated;
    return 0;
}

// True when the content type, or the reply itself when the transport gave
// none, contains the text.
bool HasContentType(const Exchange& exchange, const char* type)
{
    if (exchange.contentType)
        return strstr(exchange.contentType, type) != nullptr;
    return memmem(exchange.reply, static_cast<size_t>(exchange.length), type, strlen(type)) != nullptr;
}

bool Initialized()
{
    std::lock_guard<std::mutex> lock(g_initLock);
    return g_initialized;
}

const EVP_MD* DigestNamed(const char* name)
{
    if (name && strcmp(name, "sha1") == 0)
        return EVP_sha1();
    if (name && strcmp(name, "sha256") == 0)
        return EVP_sha256();
    return EVP_md5();
}

// Triple DES unless Blowfish is asked for. Single DES is not offered: the
// envelope carries the challenge password.
EVP_CIPHER* CipherNamed(const char* name)
{
    const char* algorithm = name && strcmp(name, "blowfish") == 0 ? "BF-CBC" : "DES-EDE3-CBC";
    EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, algorithm, nullptr);
    if (!cipher)
        dc_log(1, "Cipher %s is not available", algorithm);
    return cipher;
}

int ReadKey(const DC_ENROLL_PARAMS& params, ScepTransaction& t)
{
    if (params.privateKey) {
        if (pemToKey(params.privateKey, -1, &t.privateKey) != 0) {
            dc_log(1, "Unable to read Private Key");
            return -1;
        }
        return 0;
    }
    char* keyText = static_cast<char*>(OPENSSL_zalloc(DC_KEY_TEXT_SIZE));
    if (!keyText) {
        dc_log(1, "Memory allocation failure");
        return -1;
    }
    int rc = 0;
    if (generateRSAKey(params.keyLength, keyText, nullptr) != 0) {
        dc_log(1, "Unable to generate RSA Keys");
        rc = -1;
    } else if (pemToKey(keyText, -1, &t.privateKey) != 0) {
        dc_log(1, "Unable to load RSA Private Key");
        rc = -1;
    }
    OPENSSL_clear_free(keyText, DC_KEY_TEXT_SIZE);
    t.keyGenerated = rc == 0;
    return rc;
}

int prepareTransaction(const DC_ENROLL_PARAMS& params, ScepTransaction& t)
{
    if (pemToCert(params.caCert, -1, &t.caCert) != 0) {
        dc_log(1, "Unable to read CA certificate");
        return -1;
    }
    if (params.caEncryptionCert && pemToCert(params.caEncryptionCert, -1, &t.caEncryptionCert) != 0) {
        dc_log(1, "Unable to read CA certificate for encryption");
        return -1;
    }
    if (ReadKey(params, t) != 0)
        return -1;
    t.digest = DigestNamed(params.digest);
    if (!(t.cipher = CipherNamed(params.cipher)))
        return -1;
    if (params.certRequest) {
        if (pemToCSR(params.certRequest, -1, &t.request) != 0) {
            dc_log(1, "Unable to read CSR");
            return -1;
        }
    } else {
        if (createCSR(t.privateKey, params.subject, params.challengePassword, t.digest, params.keyUsage, params.email,
                      &t.request) != 0) {
            dc_log(1, "Unable to create CSR");
            return -1;
        }
        t.requestBuilt = true;
    }
    if (fingerprint(t.request, t.transId) != 0) {
        dc_log(1, "Unable to create transaction ID");
        return -1;
    }
    if (params.signerCert) {
        if (pemToCert(params.signerCert, -1, &t.signerCert) != 0) {
            dc_log(1, "Unable to read Selfsigned Cert");
            return -1;
        }
    } else if (createSelfSignedCert(t.request, t.transId, t.privateKey, t.digest, &t.signerCert) != 0) {
        dc_log(1, "Unable to self sign request");
        return -1;
    }
    return 0;
}

int CheckParameters(const DC_ENROLL_PARAMS* params)
{
    if (!params || !params->url || !params->caCert) {
        dc_log(1, "URL and CA Cert must be specified");
        return -1;
    }
    if (!params->privateKey && params->keyLength != 0) {
        if (params->keyLength < DC_RSA_MIN_BITS) {
            dc_log(1, "Private Key length must have a minimum of %d", DC_RSA_MIN_BITS);
            return -1;
        }
        if (params->keyLength > DC_RSA_MAX_BITS) {
            dc_log(1, "Private Key length must have a maximum of %d", DC_RSA_MAX_BITS);
            return -1;
        }
    }
    if (!params->subject && !params->certRequest) {
        dc_log(1, "Subject must be specified, if CSR is empty");
        return -1;
    }
    return 0;
}

// The result of a finished or pending transaction: the certificate (or
// none), and the key and request when this transaction made them.
DC_ENROLL_RESULT* NewResult(ScepTransaction& t, const char* cert)
{
    return s_newEnrollResult(cert, t.keyGenerated ? t.privateKey : nullptr, t.requestBuilt ? t.request : nullptr);
}

int TakeCertificate(ScepTransaction& t, DC_ENROLL_RESULT** result)
{
    DC_CERT* list = nullptr;
    if (extractCertsFromPKCS7(t.reply, t.replyLength, &list, nullptr) != 0) {
        dc_log(1, "Unable to extract decoded certificates");
        return -1;
    }
    char* cert = nullptr;
    int rc = retrieveDCCert(list, nullptr, nullptr, t.privateKey, &cert);
    freeDCCert(&list);
    if (rc != 0) {
        dc_log(1, "Unable to retrieve certificate");
        return -1;
    }
    *result = NewResult(t, cert);
    OPENSSL_free(cert);
    if (!*result) {
        dc_log(1, "enroll:Unable to create enrollment result");
        return -1;
    }
    return 0;
}

void PollSleep(uint32_t seconds)
{
    dc_sleep_fn sleep = g_sleep.load();
    if (sleep)
        sleep(seconds);
    else
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
}

// Sends the transaction's payload until the reply is final or the polls
// are used up.
int RunTransaction(const DC_ENROLL_PARAMS& params, ScepTransaction& t, DC_ENROLL_RESULT** result,
                   dc_transport_fn transport)
{
    const int32_t allowed = params.pendingRetries == -1 ? kDefaultPendingRetries : params.pendingRetries;
    for (;;) {
        char* message = urlEncode(t.payload);
        if (!message) {
            dc_log(3, "Unable to encode URL");
            return -1;
        }
        Exchange exchange;
        int rc = Send(transport, params.url, params.proxy, "PKIOperation", message, exchange);
        OPENSSL_free(message);
        if (rc != 0)
            return -1;
        t.reply = exchange.reply;
        t.replyLength = exchange.length;
        exchange.reply = nullptr;
        if (decodeCertRep(t) != 0)
            return -1;
        if (t.pkiStatus == SCEP_STATUS_SUCCESS)
            return TakeCertificate(t, result);
        if (t.pkiStatus == SCEP_STATUS_FAILURE) {
            const char* text = scepFailInfoText(t.failInfo);
            if (text)
                dc_log(1, "Enrollment Failure:%s", text);
            else
                dc_log(1, "Enrollment Failure:Unknown failInfo %d", t.failInfo);
            return -1;
        }
        if (t.pkiStatus != SCEP_STATUS_PENDING) {
            dc_log(1, "Enrollment Failure:Reason unknown");
            return -1;
        }
        dc_log(1, "Enrollment Status:PENDING");
        if (t.retries >= allowed) {
            if (allowed > 0)
                dc_log(5, "Too many PENDING retries, giving up.");
            *result = NewResult(t, nullptr);
            if (!*result) {
                dc_log(1, "enroll:Unable to create enrollment result for pending status");
                return -1;
            }
            return -2;
        }
        dc_log(9, "Waiting...");
        PollSleep(params.pollInterval ? params.pollInterval : kDefaultPollSeconds);
        t.dropExchange();
        ++t.retries;
        t.operation = SCEP_GETCERTINITIAL;
        if (!t.issuerAndSubject && buildIssuerAndSubject(t) != 0)
            return -1;
        dc_log(9, "Retrying %d/%d times...", t.retries, allowed);
        if (buildPkiMessage(t) != 0)
            return -1;
    }
}

} // namespace

int init_digcert()
{
    std::lock_guard<std::mutex> lock(g_initLock);
    if (g_initialized) {
        dc_log(5, "Already initialized");
        return 0;
    }
    OPENSSL_init_crypto(OPENSSL_INIT_ADD_ALL_CIPHERS | OPENSSL_INIT_ADD_ALL_DIGESTS, nullptr);
    if (registerScepAttributes() != 0) {
        dc_log(1, "Unable to create OID");
        logOpenSSLErrors(3);
        return -1;
    }
    g_initialized = true;
    return 0;
}

void cleanup_digcert()
{
    std::lock_guard<std::mutex> lock(g_initLock);
    g_initialized = false;
}

void dc_set_poll_sleep(dc_sleep_fn sleep)
{
    g_sleep.store(sleep);
}

int getca(const DC_CA_PARAMS* params, DC_CERT** list, dc_transport_fn transport)
{
    if (!params || !params->url || !list) {
        dc_log(1, "getca:URL must be specified");
        return -1;
    }
    // Encoded, so that no identifier can change the request around it.
    char* identifier = urlEncode(params->caIdentifier ? params->caIdentifier : "CAIdentifier");
    if (!identifier)
        return -1;
    Exchange exchange;
    int rc = Send(transport, params->url, params->proxy, "GetCACert", identifier, exchange);
    OPENSSL_free(identifier);
    if (rc != 0)
        return -1;
    DC_CERT* certs = nullptr;
    if (HasContentType(exchange, "application/x-x509-ca-ra-cert") ||
        HasContentType(exchange, "application/x-x509-ra-ca-certs")) {
        rc = extractCertsFromPKCS7(exchange.reply, exchange.length, &certs, nullptr);
    } else if (HasContentType(exchange, "application/x-x509-ca-cert")) {
        rc = extractCACert(exchange.reply, exchange.length, &certs);
    } else {
        dc_log(1, "wrong MIME content type:%s", exchange.contentType ? exchange.contentType : "(none)");
        return -1;
    }
    if (rc != 0)
        return -1;
    *list = certs;
    return 0;
}

int enroll(const DC_ENROLL_PARAMS* params, DC_ENROLL_RESULT** result, dc_transport_fn transport)
{
    if (CheckParameters(params) != 0 || !result)
        return -1;
    if (!Initialized()) {
        dc_log(1, "enroll:Library not initialized");
        return -1;
    }
    ScepTransaction t;
    t.operation = params->getCertInitial ? SCEP_GETCERTINITIAL : SCEP_PKCSREQ;
    if (prepareTransaction(*params, t) != 0)
        return -1;
    if (t.operation == SCEP_GETCERTINITIAL && buildIssuerAndSubject(t) != 0)
        return -1;
    if (buildPkiMessage(t) != 0)
        return -1;
    return RunTransaction(*params, t, result, transport);
}
