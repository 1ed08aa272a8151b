// The enrolment client against the SCEP responder of this folder.
#include "ScepResponder.h"

#include "security/digcert/CertList.h"
#include "security/digcert/EnrollResult.h"
#include "security/digcert/HttpTransport.h"
#include "security/digcert/PemConvert.h"
#include "security/digcert/RsaKey.h"
#include "security/digcert/Scep.h"

#include "testing/RequirePeer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <string>
#include <vector>

namespace {

using ScepTesting::LogLines;

constexpr const char* kChallenge = "Chall3nge-Secret";

class ScepEnrollTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(init_digcert(), 0);
        s_skip = ScepTesting::MissingResponderPackages();
        if (!s_skip.empty())
            QELTO_PEER_MISSING() << s_skip;
        s_responder = new ScepTesting::Responder;
        std::string error;
        if (!s_responder->Start(error))
            s_startError = error;
        char key[DC_KEY_TEXT_SIZE];
        ASSERT_EQ(generateRSAKey(2048, key, nullptr), 0);
        s_key = key;
    }
    static void TearDownTestSuite()
    {
        delete s_responder;
        s_responder = nullptr;
    }
    void SetUp() override
    {
        if (!s_skip.empty())
            QELTO_PEER_MISSING();
        ASSERT_TRUE(s_startError.empty()) << s_startError;
        s_sleeps.clear();
        dc_set_poll_sleep(RecordSleep);
    }
    void TearDown() override { dc_set_poll_sleep(nullptr); }

    // Parameters as the certificate management fills them, with the test's key.
    DC_ENROLL_PARAMS Params(const std::string& mode)
    {
        m_url = s_responder->Url(mode);
        DC_ENROLL_PARAMS params {};
        params.url = m_url.c_str();
        params.privateKey = s_key.c_str();
        params.subject = "/O=Test/CN=station-1";
        params.challengePassword = kChallenge;
        params.caCert = s_responder->CaPem().c_str();
        params.digest = "sha256";
        return params;
    }

    static void RecordSleep(uint32_t seconds) { s_sleeps.push_back(seconds); }

    static std::string s_skip;
    static std::string s_startError;
    static ScepTesting::Responder* s_responder;
    static std::string s_key;
    static std::vector<uint32_t> s_sleeps;
    std::string m_url;
};

std::string ScepEnrollTest::s_skip;
std::string ScepEnrollTest::s_startError;
ScepTesting::Responder* ScepEnrollTest::s_responder = nullptr;
std::string ScepEnrollTest::s_key;
std::vector<uint32_t> ScepEnrollTest::s_sleeps;

struct ResultHolder {
    DC_ENROLL_RESULT* result = nullptr;
    ~ResultHolder() { freeEnrollResult(&result); }
};

// True when the certificate text carries the key's public half.
bool CertFitsKey(const char* certText, const char* keyText)
{
    X509* cert = nullptr;
    EVP_PKEY* key = nullptr;
    bool fits = pemToCert(certText, -1, &cert) == 0 && pemToKey(keyText, -1, &key) == 0 &&
                EVP_PKEY_eq(X509_get0_pubkey(cert), key) == 1;
    X509_free(cert);
    EVP_PKEY_free(key);
    return fits;
}

TEST_F(ScepEnrollTest, GetCACertContentTypes)
{
    struct Case {
        const char* mode;
        int rc;
        uint32_t count;
        const char* logged;
    };
    const Case cases[] = {
        {"ca-ra", 0, 2, nullptr},
        {"ra-ca-certs", 0, 2, nullptr},
        {"ca-single", 0, 1, nullptr},
        {"html", -1, 0, "wrong MIME content type:text/html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        LogLines log;
        std::string url = s_responder->Url(c.mode);
        DC_CA_PARAMS params {url.c_str(), nullptr, nullptr, nullptr};
        DC_CERT* list = nullptr;
        EXPECT_EQ(getca(&params, &list, nullptr), c.rc);
        if (c.rc == 0) {
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->count, c.count);
            std::string all;
            for (uint32_t i = 0; i < list->count; ++i)
                all += list->certs[i];
            EXPECT_NE(all.find(s_responder->CaPem()), std::string::npos);
            if (c.count == 2) {
                EXPECT_NE(all.find(s_responder->RaPem()), std::string::npos);
            }
        } else {
            EXPECT_EQ(list, nullptr);
            EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        }
        freeDCCert(&list);
    }
    EXPECT_NE(s_responder->Log().find("operation=GetCACert&message=CAIdentifier HTTP/1.0"), std::string::npos);
}

TEST_F(ScepEnrollTest, SuccessWithAGeneratedKeyAndTheRaAsRecipient)
{
    LogLines log;
    DC_ENROLL_PARAMS params = Params("success");
    params.privateKey = nullptr;
    params.keyLength = 0;
    params.caEncryptionCert = s_responder->RaPem().c_str();
    ResultHolder held;
    ASSERT_EQ(enroll(&params, &held.result, nullptr), 0) << log.Text();
    ASSERT_NE(held.result->cert, nullptr);
    ASSERT_NE(held.result->privateKey, nullptr);
    ASSERT_NE(held.result->certRequest, nullptr);
    EXPECT_TRUE(CertFitsKey(held.result->cert, held.result->privateKey));

    EVP_PKEY* key = nullptr;
    ASSERT_EQ(pemToKey(held.result->privateKey, -1, &key), 0);
    EXPECT_EQ(EVP_PKEY_get_bits(key), DC_RSA_DEFAULT_BITS);
    EVP_PKEY_free(key);
    X509* cert = nullptr;
    ASSERT_EQ(pemToCert(held.result->cert, -1, &cert), 0);
    char* subject = X509_NAME_oneline(X509_get_subject_name(cert), nullptr, 0);
    EXPECT_STREQ(subject, "/O=Test/CN=station-1");
    OPENSSL_free(subject);
    X509_free(cert);

    // The responder decrypted the request with the RA's key and saw triple DES.
    EXPECT_NE(s_responder->Log().find("cipher=tripledes_3key valid=True"), std::string::npos);
    EXPECT_FALSE(log.Contains(kChallenge));
}

TEST_F(ScepEnrollTest, SuccessWithTheCallersKeyGivesNoKeyBack)
{
    DC_ENROLL_PARAMS params = Params("success");
    params.keyLength = 4096;  // ignored when a key is given
    ResultHolder held;
    ASSERT_EQ(enroll(&params, &held.result, nullptr), 0);
    EXPECT_TRUE(CertFitsKey(held.result->cert, s_key.c_str()));
    EXPECT_EQ(held.result->privateKey, nullptr);
    EXPECT_NE(held.result->certRequest, nullptr);
}

TEST_F(ScepEnrollTest, EveryReplyCheckFailsOnItsOwnCorruption)
{
    const std::pair<const char*, const char*> cases[] = {
        {"garbage", "Unable to decode PKCS#7 reply"},
        {"unsigned", "PKCS#7 reply is not signed"},
        {"bad-signature", "Error verifying signature"},
        {"bad-transid", "Transaction ID does not match"},
        {"bad-msgtype", "Wrong message type - 4"},
        {"bad-nonce", "Nonce mismatch"},
        {"no-status", "Unable to retrieve PKI status"},
        {"empty-success", "Zero length payload in PKCS#7 and pki_status != PENDING"},
        {"http-error", "HTTP reply code 503"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        LogLines log;
        DC_ENROLL_PARAMS params = Params(c.first);
        ResultHolder held;
        EXPECT_EQ(enroll(&params, &held.result, nullptr), -1);
        EXPECT_EQ(held.result, nullptr);
        EXPECT_TRUE(log.Contains(c.second)) << log.Text();
    }
}

TEST_F(ScepEnrollTest, ARepliesSignedByAnotherCaFails)
{
    LogLines log;
    DC_ENROLL_PARAMS params = Params("success");
    params.caCert = s_responder->RaPem().c_str();
    ResultHolder held;
    EXPECT_EQ(enroll(&params, &held.result, nullptr), -1);
    EXPECT_TRUE(log.Contains("Error verifying signature")) << log.Text();
}

TEST_F(ScepEnrollTest, FailureNamesTheFailInfo)
{
    const std::pair<const char*, const char*> cases[] = {
        {"0", "Enrollment Failure:Unrecognized or unsupported algorithm ident"},
        {"1", "Enrollment Failure:Integrity check failed"},
        {"2", "Enrollment Failure:Transaction not permitted or supported"},
        {"3", "Enrollment Failure:Message time field was not sufficiently close to the system time"},
        {"4", "Enrollment Failure:No certificate could be identified matching the provided criteria"},
        {"7", "Enrollment Failure:Unknown failInfo 7"},
        {"1/absent", "Enrollment Failure:Integrity check failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        LogLines log;
        DC_ENROLL_PARAMS params = Params(std::string("failure/") + c.first);
        ResultHolder held;
        EXPECT_EQ(enroll(&params, &held.result, nullptr), -1);
        EXPECT_TRUE(log.Contains(c.second)) << log.Text();
        EXPECT_EQ(log.Contains("Unknown PKI fail information"), std::string(c.first) == "7");
    }
}

TEST_F(ScepEnrollTest, PendingWithoutRetriesReturnsKeyAndRequestThenAPollIssues)
{
    DC_ENROLL_PARAMS params = Params("pending");
    params.privateKey = nullptr;
    ResultHolder pending;
    ASSERT_EQ(enroll(&params, &pending.result, nullptr), -2);
    EXPECT_EQ(pending.result->cert, nullptr);
    ASSERT_NE(pending.result->privateKey, nullptr);
    ASSERT_NE(pending.result->certRequest, nullptr);
    EXPECT_TRUE(s_sleeps.empty());

    // A later run continues the transaction with the stored key and request.
    std::string key = pending.result->privateKey;
    std::string request = pending.result->certRequest;
    params.privateKey = key.c_str();
    params.certRequest = request.c_str();
    params.subject = nullptr;
    params.getCertInitial = 1;
    ResultHolder issued;
    ASSERT_EQ(enroll(&params, &issued.result, nullptr), 0);
    EXPECT_TRUE(CertFitsKey(issued.result->cert, key.c_str()));
    EXPECT_EQ(issued.result->privateKey, nullptr);
    EXPECT_EQ(issued.result->certRequest, nullptr);
    EXPECT_NE(s_responder->Log().find("messageType=20"), std::string::npos);
}

TEST_F(ScepEnrollTest, PendingRetriesAreBounded)
{
    struct Case {
        const char* mode;
        int32_t retries;
        uint32_t interval;
        int rc;
        std::vector<uint32_t> sleeps;
        bool givesUp;
    };
    const Case cases[] = {
        {"pending", 2, 0, 0, {300}, false},
        {"pending-always", 3, 7, -2, {7, 7, 7}, true},
        {"pending-always", -1, 1, -2, std::vector<uint32_t>(20, 1), true},
        {"pending-always", 0, 1, -2, {}, false},
        {"pending-always/absent", 1, 1, -2, {1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.retries));
        s_sleeps.clear();
        LogLines log;
        DC_ENROLL_PARAMS params = Params(c.mode);
        params.pendingRetries = c.retries;
        params.pollInterval = c.interval;
        ResultHolder held;
        EXPECT_EQ(enroll(&params, &held.result, nullptr), c.rc);
        EXPECT_EQ(s_sleeps, c.sleeps);
        EXPECT_EQ(log.Contains("Too many PENDING retries, giving up."), c.givesUp);
        ASSERT_NE(held.result, nullptr);
        EXPECT_EQ(held.result->cert != nullptr, c.rc == 0);
    }
}

TEST_F(ScepEnrollTest, ParameterChecksFailBeforeAnyTraffic)
{
    static std::atomic<int> sends {0};
    auto counting = [](const char*, const char*, const char*, const char*, unsigned char**, int*, char**) {
        ++sends;
        return -1;
    };
    struct Case {
        const char* name;
        void (*change)(DC_ENROLL_PARAMS&);
        const char* logged;
    };
    const Case cases[] = {
        {"no url", [](DC_ENROLL_PARAMS& p) { p.url = nullptr; }, "URL and CA Cert must be specified"},
        {"no CA", [](DC_ENROLL_PARAMS& p) { p.caCert = nullptr; }, "URL and CA Cert must be specified"},
        {"short key", [](DC_ENROLL_PARAMS& p) { p.privateKey = nullptr; p.keyLength = 512; },
         "Private Key length must have a minimum of 1024"},
        {"long key", [](DC_ENROLL_PARAMS& p) { p.privateKey = nullptr; p.keyLength = 4096; },
         "Private Key length must have a maximum of 2048"},
        {"no subject", [](DC_ENROLL_PARAMS& p) { p.subject = nullptr; }, "Subject must be specified, if CSR is empty"},
        {"bad CA", [](DC_ENROLL_PARAMS& p) { p.caCert = "not a certificate"; }, "Unable to read CA certificate"},
        {"bad key", [](DC_ENROLL_PARAMS& p) { p.privateKey = "-----BEGIN PRIVATE KEY-----\n"; },
         "Unable to read Private Key"},
        {"bad request", [](DC_ENROLL_PARAMS& p) { p.certRequest = "x"; }, "Unable to read CSR"},
        {"bad signer", [](DC_ENROLL_PARAMS& p) { p.signerCert = "x"; }, "Unable to read Selfsigned Cert"},
        // Blowfish lives in OpenSSL's legacy provider, which is not loaded.
        {"blowfish", [](DC_ENROLL_PARAMS& p) { p.cipher = "blowfish"; }, "Cipher BF-CBC is not available"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogLines log;
        DC_ENROLL_PARAMS params = Params("success");
        c.change(params);
        ResultHolder held;
        sends = 0;
        EXPECT_EQ(enroll(&params, &held.result, counting), -1);
        EXPECT_EQ(sends, 0);
        EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
    }
}

// Percent-decodes a query value.
std::string PercentDecode(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

TEST_F(ScepEnrollTest, TheCallersTransportCarriesTheEncodedPayload)
{
    static std::string seenOperation;
    static std::string seenMessage;
    auto recording = [](const char* url, const char* proxy, const char* operation, const char* message,
                        unsigned char** reply, int* length, char** type) {
        seenOperation = operation;
        seenMessage = message;
        return dc_http_transport(url, proxy, operation, message, reply, length, type);
    };
    DC_ENROLL_PARAMS params = Params("success");
    ResultHolder held;
    ASSERT_EQ(enroll(&params, &held.result, recording), 0);
    EXPECT_EQ(seenOperation, "PKIOperation");
    EXPECT_EQ(seenMessage.find_first_of("\n+/= "), std::string::npos);
    std::string payload = PercentDecode(seenMessage);
    ASSERT_FALSE(payload.empty());
    EXPECT_EQ(payload.back(), '\n');
    // Base64 lines of 64 characters, the last one shorter or equal.
    size_t start = 0;
    size_t end;
    while ((end = payload.find('\n', start)) != std::string::npos) {
        if (end + 1 < payload.size())
            EXPECT_EQ(end - start, 64u);
        else
            EXPECT_LE(end - start, 64u);
        start = end + 1;
    }
}

TEST_F(ScepEnrollTest, TheBuiltInTransportGoesThroughAProxy)
{
    std::string proxy = "localhost:" + std::to_string(s_responder->Port());
    DC_CA_PARAMS params {"http://scep.invalid/ca-single/pkiclient.exe", proxy.c_str(), "My CA&x", nullptr};
    DC_CERT* list = nullptr;
    ASSERT_EQ(getca(&params, &list, nullptr), 0);
    EXPECT_EQ(list->count, 1u);
    freeDCCert(&list);
    EXPECT_NE(s_responder->Log().find("GET http://scep.invalid/ca-single/pkiclient.exe?operation=GetCACert&"
                                      "message=My%20CA%26x HTTP/1.0"),
              std::string::npos)
        << s_responder->Log();
}

// A reply that never ends is refused once it passes the transport's bound,
// for the CA certificates and for an enrolment alike.
TEST_F(ScepEnrollTest, TheBuiltInTransportRefusesAnEndlessReply)
{
    LogLines log;
    const std::string url = s_responder->Url("endless");
    const auto start = std::chrono::steady_clock::now();
    DC_CA_PARAMS caParams {url.c_str(), nullptr, nullptr, nullptr};
    DC_CERT* list = nullptr;
    EXPECT_EQ(getca(&caParams, &list, nullptr), -1);
    EXPECT_EQ(list, nullptr);
    DC_ENROLL_PARAMS params = Params("endless");
    ResultHolder held;
    EXPECT_EQ(enroll(&params, &held.result, nullptr), -1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_TRUE(log.Contains("HTTP reply longer than " + std::to_string(DC_HTTP_MAX_REPLY) + " bytes")) << log.Text();
    EXPECT_NE(s_responder->Log().find("operation=PKIOperation"), std::string::npos);
}

} // namespace
