#include "security/digcert/CertRequest.h"
#include "security/digcert/EnrollResult.h"
#include "security/digcert/PemConvert.h"
#include "security/digcert/RsaKey.h"

#include "TestCerts.h"
#include "testing/LogCapture.h"
#include "testing/pattern/TextPattern.h"

#include <gtest/gtest.h>

#include <ctime>
#include <sstream>

using namespace TestCerts;

namespace {

// One RSA key of the default length for the whole suite, as the texts
// generateRSAKey gives and as an object.
class KeysAndRequestsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_privateText = new char[DC_KEY_TEXT_SIZE];
        s_publicText = new char[DC_KEY_TEXT_SIZE];
        ASSERT_EQ(generateRSAKey(0, s_privateText, s_publicText), 0);
        ASSERT_EQ(pemToKey(s_privateText, -1, &s_key), 0);
    }
    static void TearDownTestSuite()
    {
        EVP_PKEY_free(s_key);
        delete[] s_privateText;
        delete[] s_publicText;
    }

    static Req NewRequest(const char* subject, EVP_PKEY* key = s_key)
    {
        X509_REQ* request = nullptr;
        EXPECT_EQ(createCSR(key, subject, nullptr, EVP_sha256(), nullptr, nullptr, &request), 0) << subject;
        return Req(request);
    }

    // Every line of the key text long enough to be key material.
    static std::vector<std::string> SecretLines(const std::string& pem)
    {
        std::vector<std::string> lines;
        std::istringstream in(pem);
        std::string line;
        while (std::getline(in, line))
            if (line.find("-----") == std::string::npos && line.size() > 16)
                lines.push_back(line);
        return lines;
    }

    static char* s_privateText;
    static char* s_publicText;
    static EVP_PKEY* s_key;
    LogCapture log;
};
char* KeysAndRequestsTest::s_privateText = nullptr;
char* KeysAndRequestsTest::s_publicText = nullptr;
EVP_PKEY* KeysAndRequestsTest::s_key = nullptr;

TEST_F(KeysAndRequestsTest, KeyLengths)
{
    // The default (0) is 2,048 bits; the private key is PKCS#1, the public
    // key the one of the private key.
    EXPECT_EQ(EVP_PKEY_get_bits(s_key), 2048);
    EXPECT_EQ(std::string(s_privateText).rfind("-----BEGIN RSA PRIVATE KEY-----", 0), 0u);
    BIO* bio = BIO_new_mem_buf(s_publicText, -1);
    Key publicKey(PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr));
    BIO_free(bio);
    ASSERT_TRUE(publicKey);
    EXPECT_EQ(EVP_PKEY_eq(publicKey.get(), s_key), 1);

    // An explicit length keeps the range 1,024 to 2,048.
    char text[DC_KEY_TEXT_SIZE];
    ASSERT_EQ(generateRSAKey(1024, text, nullptr), 0);
    EVP_PKEY* key = nullptr;
    ASSERT_EQ(pemToKey(text, -1, &key), 0);
    EXPECT_EQ(EVP_PKEY_get_bits(key), 1024);
    EVP_PKEY_free(key);
    for (int bits : {512, 1023, 2049, 4096, -1}) {
        text[0] = 'x';
        EXPECT_EQ(generateRSAKey(bits, text, nullptr), -1) << bits;
        EXPECT_EQ(text[0], 'x') << bits;
    }
    EXPECT_TRUE(log.Contains("Length out of range (1024-2048)"));
    EXPECT_EQ(generateRSAKey(2048, nullptr, nullptr), -1);
}

TEST_F(KeysAndRequestsTest, RequestCarriesSubjectPasswordAndExtensions)
{
    X509_REQ* made = nullptr;
    ASSERT_EQ(createCSR(s_key, "/C=US/O=Example/CN=phone1", "s3cret-Challenge", EVP_sha256(),
                        "digitalSignature,keyEncipherment", "user@example.test", &made),
              0);
    Req request(made);
    EXPECT_EQ(X509_REQ_verify(request.get(), s_key), 1);
    EXPECT_EQ(X509_REQ_get_version(request.get()), 0);
    char* subject = X509_NAME_oneline(X509_REQ_get_subject_name(request.get()), nullptr, 0);
    EXPECT_STREQ(subject, "/C=US/O=Example/CN=phone1");
    OPENSSL_free(subject);
    int index = X509_REQ_get_attr_by_NID(request.get(), NID_pkcs9_challengePassword, -1);
    ASSERT_GE(index, 0);
    ASN1_TYPE* password = X509_ATTRIBUTE_get0_type(X509_REQ_get_attr(request.get(), index), 0);
    ASSERT_EQ(ASN1_TYPE_get(password), V_ASN1_PRINTABLESTRING);
    STACK_OF(X509_EXTENSION)* extensions = X509_REQ_get_extensions(request.get());
    ASSERT_EQ(sk_X509_EXTENSION_num(extensions), 2);
    auto* usage = static_cast<ASN1_BIT_STRING*>(X509V3_get_d2i(extensions, NID_key_usage, nullptr, nullptr));
    ASSERT_NE(usage, nullptr);
    EXPECT_EQ(ASN1_BIT_STRING_get_bit(usage, 0), 1);
    EXPECT_EQ(ASN1_BIT_STRING_get_bit(usage, 1), 0);
    EXPECT_EQ(ASN1_BIT_STRING_get_bit(usage, 2), 1);
    ASN1_BIT_STRING_free(usage);
    auto* names = static_cast<GENERAL_NAMES*>(X509V3_get_d2i(extensions, NID_subject_alt_name, nullptr, nullptr));
    ASSERT_EQ(sk_GENERAL_NAME_num(names), 1);
    EXPECT_EQ(sk_GENERAL_NAME_value(names, 0)->type, GEN_EMAIL);
    GENERAL_NAMES_free(names);
    sk_X509_EXTENSION_pop_free(extensions, X509_EXTENSION_free);
    EXPECT_FALSE(log.Contains("s3cret-Challenge"));

    // Without usage and address there is no extension request.
    Req plain = NewRequest("/CN=plain");
    EXPECT_EQ(X509_REQ_get_attr_by_NID(plain.get(), NID_ext_req, -1), -1);
    EXPECT_EQ(X509_REQ_get_attr_by_NID(plain.get(), NID_pkcs9_challengePassword, -1), -1);
}

TEST_F(KeysAndRequestsTest, RequestFailures)
{
    struct Case {
        const char* subject;
        const char* keyUsage;
        const char* email;
        const char* logLine;
    } cases[] = {
        {"CN=phone1", nullptr, nullptr, "Unable to extract Subject"},
        {"/CN=phone1", "notAUsage", nullptr, "Key Usage: Invalid format"},
        // A comma must not smuggle in a name of another kind.
        {"/CN=phone1", nullptr, "user@example.test,DNS:evil.test", "Email format invalid:"},
        {"/CN=phone1", nullptr, "no-at-sign", "Email format invalid:no-at-sign"},
    };
    for (const Case& c : cases) {
        X509_REQ* request = nullptr;
        EXPECT_EQ(createCSR(s_key, c.subject, nullptr, EVP_sha256(), c.keyUsage, c.email, &request), -1);
        EXPECT_EQ(request, nullptr);
        EXPECT_TRUE(log.Contains(c.logLine)) << c.logLine;
    }
}

TEST_F(KeysAndRequestsTest, FingerprintDependsOnTheKeyAlone)
{
    Req first = NewRequest("/CN=one");
    Req second = NewRequest("/O=Other/CN=two");
    Key otherKey = NewKey();
    Req third = NewRequest("/CN=one", otherKey.get());
    char a[DC_FINGERPRINT_LENGTH + 1], b[DC_FINGERPRINT_LENGTH + 1], c[DC_FINGERPRINT_LENGTH + 1];
    ASSERT_EQ(fingerprint(first.get(), a), 0);
    ASSERT_EQ(fingerprint(second.get(), b), 0);
    ASSERT_EQ(fingerprint(third.get(), c), 0);
    EXPECT_TRUE(TextPattern::Match(a, "[0-9A-F]{32}")) << a;
    EXPECT_STREQ(a, b);
    EXPECT_STRNE(a, c);
    EXPECT_EQ(fingerprint(nullptr, a), -1);
    EXPECT_TRUE(log.Contains("fingerprint:Error getting public key from request"));
}

TEST_F(KeysAndRequestsTest, SelfSignedCertificate)
{
    Req request = NewRequest("/O=Example/CN=scep-signer");
    X509* made = nullptr;
    const time_t before = time(nullptr);
    ASSERT_EQ(createSelfSignedCert(request.get(), "0A1B2C3D4E5F60718293A4B5C6D7E8F9", s_key, EVP_sha256(), &made), 0);
    const time_t after = time(nullptr);
    Cert cert(made);
    EXPECT_EQ(X509_get_version(cert.get()), X509_VERSION_3);
    EXPECT_EQ(X509_verify(cert.get(), s_key), 1);
    EXPECT_EQ(X509_NAME_cmp(X509_get_subject_name(cert.get()), X509_REQ_get_subject_name(request.get())), 0);
    EXPECT_EQ(X509_NAME_cmp(X509_get_issuer_name(cert.get()), X509_get_subject_name(cert.get())), 0);
    BIGNUM* serial = ASN1_INTEGER_to_BN(X509_get0_serialNumber(cert.get()), nullptr);
    char* hex = BN_bn2hex(serial);
    EXPECT_STREQ(hex, "0A1B2C3D4E5F60718293A4B5C6D7E8F9");
    OPENSSL_free(hex);
    BN_free(serial);
    // Valid from a day before to 525,600 seconds after it was made.
    time_t notBefore = 0, notAfter = 0;
    struct tm tm {};
    ASSERT_EQ(ASN1_TIME_to_tm(X509_get0_notBefore(cert.get()), &tm), 1);
    notBefore = timegm(&tm);
    ASSERT_EQ(ASN1_TIME_to_tm(X509_get0_notAfter(cert.get()), &tm), 1);
    notAfter = timegm(&tm);
    EXPECT_GE(notAfter, before + 525600);
    EXPECT_LE(notAfter, after + 525600);
    EXPECT_GE(notBefore, before - 86400);
    EXPECT_LE(notBefore, after - 86400);

    for (const char* id : {"", "not-hex", "12 34"}) {
        made = nullptr;
        EXPECT_EQ(createSelfSignedCert(request.get(), id, s_key, EVP_sha256(), &made), -1) << id;
        EXPECT_EQ(made, nullptr);
    }
    EXPECT_TRUE(log.Contains("Unable to get serial number (BIGNUM issue)"));
}

TEST_F(KeysAndRequestsTest, PemRoundTrips)
{
    Req request = NewRequest("/CN=round-trip");
    X509* made = nullptr;
    ASSERT_EQ(createSelfSignedCert(request.get(), "01", s_key, EVP_sha256(), &made), 0);
    Cert cert(made);

    char* text = nullptr;
    int length = 0;
    ASSERT_EQ(certToPEM(cert.get(), &text, &length), 0);
    EXPECT_EQ(static_cast<size_t>(length), strlen(text));
    X509* parsed = nullptr;
    ASSERT_EQ(pemToCert(text, length, &parsed), 0);
    EXPECT_EQ(X509_cmp(parsed, cert.get()), 0);
    X509_free(parsed);
    parsed = nullptr;
    EXPECT_EQ(pemToCert(text, length / 2, &parsed), -1);  // cut short
    EXPECT_EQ(parsed, nullptr);
    OPENSSL_free(text);

    ASSERT_EQ(csrToPEM(request.get(), &text, &length), 0);
    X509_REQ* parsedRequest = nullptr;
    ASSERT_EQ(pemToCSR(text, -1, &parsedRequest), 0);
    EXPECT_EQ(X509_REQ_verify(parsedRequest, s_key), 1);
    X509_REQ_free(parsedRequest);
    OPENSSL_free(text);

    // Keys go out as unencrypted PKCS#8.
    ASSERT_EQ(keyToPEM(s_key, &text, &length), 0);
    EXPECT_EQ(std::string(text).rfind("-----BEGIN PRIVATE KEY-----", 0), 0u);
    EVP_PKEY* parsedKey = nullptr;
    ASSERT_EQ(pemToKey(text, length, &parsedKey), 0);
    EXPECT_EQ(EVP_PKEY_eq(parsedKey, s_key), 1);
    EVP_PKEY_free(parsedKey);
    OPENSSL_clear_free(text, static_cast<size_t>(length));

    // An encrypted key fails without asking for a password; so does text
    // that is no PEM at all.
    BIO* bio = BIO_new(BIO_s_mem());
    ASSERT_EQ(PEM_write_bio_PKCS8PrivateKey(bio, s_key, EVP_aes_256_cbc(), nullptr, 0, nullptr,
                                            const_cast<char*>("password")),
              1);
    char* encrypted = nullptr;
    long encryptedLength = BIO_get_mem_data(bio, &encrypted);
    parsedKey = nullptr;
    EXPECT_EQ(pemToKey(encrypted, static_cast<int>(encryptedLength), &parsedKey), -1);
    EXPECT_EQ(parsedKey, nullptr);
    BIO_free(bio);
    EXPECT_EQ(pemToKey("garbage", -1, &parsedKey), -1);
    EXPECT_EQ(pemToCert(nullptr, -1, &parsed), -1);
    EXPECT_EQ(certToPEM(nullptr, &text, &length), -1);
    EXPECT_TRUE(log.Contains("PEM_read_bio_PrivateKey failed"));
}

TEST_F(KeysAndRequestsTest, MemoryStreamReaders)
{
    BIO* bio = BIO_new(BIO_s_mem());
    char text[6];
    EXPECT_EQ(readBIOText(bio, text, sizeof text), -1);
    EXPECT_TRUE(log.Contains("readBIOdata:Unable to read BIO"));
    char* buffer = nullptr;
    int size = 0;
    EXPECT_EQ(readBIOAlloc(bio, 1, &buffer, &size), -1);
    EXPECT_TRUE(log.Contains("No data in BIO to read"));

    BIO_puts(bio, "0123456789");
    ASSERT_EQ(readBIOText(bio, text, sizeof text), 0);
    EXPECT_STREQ(text, "01234");
    ASSERT_EQ(readBIOAlloc(bio, 1, &buffer, &size), 0);
    EXPECT_EQ(size, 5);
    EXPECT_STREQ(buffer, "56789");
    OPENSSL_free(buffer);
    BIO_puts(bio, "abc");
    unsigned char bytes[16];
    int count = sizeof bytes;
    ASSERT_EQ(readBIOdata(bio, bytes, &count), 0);
    EXPECT_EQ(count, 3);
    BIO_free(bio);
}

TEST_F(KeysAndRequestsTest, EnrollResultAndNoSecretInTheLog)
{
    Req request = NewRequest("/CN=enrol");
    DC_ENROLL_RESULT* result = s_newEnrollResult("CERT TEXT", s_key, request.get());
    ASSERT_NE(result, nullptr);
    EXPECT_STREQ(result->cert, "CERT TEXT");
    EXPECT_EQ(std::string(result->privateKey).rfind("-----BEGIN PRIVATE KEY-----", 0), 0u);
    EXPECT_EQ(std::string(result->certRequest).rfind("-----BEGIN CERTIFICATE REQUEST-----", 0), 0u);
    const std::string keyText = result->privateKey;
    freeEnrollResult(&result);
    EXPECT_EQ(result, nullptr);
    freeEnrollResult(&result);

    result = s_newEnrollResult(nullptr, nullptr, nullptr);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->cert, nullptr);
    EXPECT_EQ(result->privateKey, nullptr);
    EXPECT_EQ(result->certRequest, nullptr);
    freeEnrollResult(&result);

    // Nothing the suite did put key material into the log.
    const std::string text = log.Text();
    EXPECT_EQ(text.find("PRIVATE KEY"), std::string::npos);
    for (const std::string& pem : {std::string(s_privateText), keyText})
        for (const std::string& line : SecretLines(pem))
            EXPECT_EQ(text.find(line), std::string::npos);
}

} // namespace
