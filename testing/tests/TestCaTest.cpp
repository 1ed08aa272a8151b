// The test CA: what a TLS peer's verification makes of the certificates it
// writes, their names, and the PKCS#12 file.
#include "testing/TestCa.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>
#include <string>
#include <vector>

namespace {

struct CertFree {
    void operator()(X509* cert) const { X509_free(cert); }
};
using Cert = std::unique_ptr<X509, CertFree>;

Cert ReadCert(const std::string& path)
{
    FILE* file = fopen(path.c_str(), "r");
    X509* cert = file ? PEM_read_X509(file, nullptr, nullptr, nullptr) : nullptr;
    if (file)
        fclose(file);
    return Cert(cert);
}

// OpenSSL's verdict on the certificate against the trusted ones.
int Verify(X509* cert, const std::vector<X509*>& trusted)
{
    X509_STORE* store = X509_STORE_new();
    for (X509* anchor : trusted)
        X509_STORE_add_cert(store, anchor);
    X509_STORE_CTX* context = X509_STORE_CTX_new();
    X509_STORE_CTX_init(context, store, cert, nullptr);
    X509_STORE_CTX_set_purpose(context, X509_PURPOSE_SSL_SERVER);
    X509_verify_cert(context);
    const int result = X509_STORE_CTX_get_error(context);
    X509_STORE_CTX_free(context);
    X509_STORE_free(store);
    return result;
}

class TestCaTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new TempDir();
        s_certs = new TestCa::CFolder(s_dir->Path());
        s_certs->Ca("ca", "Kit CA");
        s_certs->Ca("other", "Other CA");
        s_certs->Leaf("server", {"server/1.test", "DNS:server.test,IP:127.0.0.1"}, "ca");
        s_certs->Leaf("expired", {"server.test", "DNS:server.test", -2 * 86400, -86400}, "ca");
        s_certs->Leaf("future", {"server.test", "DNS:server.test", 86400, 2 * 86400}, "ca");
        s_certs->Leaf("stranger", {"server.test", "DNS:server.test"}, "other");
        s_certs->SelfSigned("alone", {"alone.test", "DNS:alone.test"});
        s_certs->Pkcs12("server", "p12-pw-0071");
    }
    static void TearDownTestSuite()
    {
        delete s_certs;
        delete s_dir;
    }
    void SetUp() override { ASSERT_TRUE(s_certs->Ok()) << s_certs->Error(); }

    static Cert Read(const std::string& name) { return ReadCert(s_certs->Path(name + ".pem")); }

    static TempDir* s_dir;
    static TestCa::CFolder* s_certs;
};

TempDir* TestCaTest::s_dir = nullptr;
TestCa::CFolder* TestCaTest::s_certs = nullptr;

TEST_F(TestCaTest, VerificationSeesTheChainAndTheValidity)
{
    const Cert ca = Read("ca");
    const Cert other = Read("other");
    const Cert alone = Read("alone");
    struct Case {
        const char* cert;
        std::vector<X509*> trusted;
        int result;
    } cases[] = {
        {"server", {ca.get()}, X509_V_OK},
        {"server", {other.get(), ca.get()}, X509_V_OK},
        {"server", {other.get()}, X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY},
        {"stranger", {ca.get()}, X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY},
        {"stranger", {other.get()}, X509_V_OK},
        {"expired", {ca.get()}, X509_V_ERR_CERT_HAS_EXPIRED},
        {"future", {ca.get()}, X509_V_ERR_CERT_NOT_YET_VALID},
        {"alone", {ca.get()}, X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT},
        {"alone", {alone.get()}, X509_V_OK},
    };
    for (const Case& c : cases) {
        const Cert cert = Read(c.cert);
        ASSERT_TRUE(cert) << c.cert;
        EXPECT_EQ(Verify(cert.get(), c.trusted), c.result) << c.cert << ": " << X509_verify_cert_error_string(c.result);
    }
}

TEST_F(TestCaTest, CertificatesCarryTheirNamesAndMatchTheirKeys)
{
    const Cert server = Read("server");
    char cn[64] = {};
    X509_NAME_get_text_by_NID(X509_get_subject_name(server.get()), NID_commonName, cn, sizeof cn);
    EXPECT_STREQ(cn, "server/1.test");
    EXPECT_EQ(X509_check_host(server.get(), "server.test", 0, 0, nullptr), 1);
    EXPECT_EQ(X509_check_ip_asc(server.get(), "127.0.0.1", 0), 1);
    EXPECT_EQ(X509_check_host(server.get(), "other.test", 0, 0, nullptr), 0);
    EXPECT_EQ(X509_check_ca(server.get()), 0);
    EXPECT_NE(X509_check_ca(Read("ca").get()), 0);
    for (const char* name : {"ca", "server", "alone"}) {
        FILE* file = fopen(s_certs->Path(std::string(name) + ".key").c_str(), "r");
        ASSERT_NE(file, nullptr) << name;
        EVP_PKEY* key = PEM_read_PrivateKey(file, nullptr, nullptr, nullptr);
        fclose(file);
        EXPECT_EQ(X509_check_private_key(Read(name).get(), key), 1) << name;
        EVP_PKEY_free(key);
    }
}

TEST_F(TestCaTest, Pkcs12OpensWithItsPasswordOnly)
{
    for (const char* password : {"p12-pw-0071", "wrong"}) {
        FILE* file = fopen(s_certs->Path("server.p12").c_str(), "rb");
        ASSERT_NE(file, nullptr);
        PKCS12* p12 = d2i_PKCS12_fp(file, nullptr);
        fclose(file);
        ASSERT_NE(p12, nullptr);
        EVP_PKEY* key = nullptr;
        X509* cert = nullptr;
        const bool right = std::string(password) == "p12-pw-0071";
        EXPECT_EQ(PKCS12_parse(p12, password, &key, &cert, nullptr), right ? 1 : 0);
        if (right) {
            EXPECT_EQ(X509_cmp(cert, Read("server").get()), 0);
        }
        EVP_PKEY_free(key);
        X509_free(cert);
        PKCS12_free(p12);
    }
}

TEST(TestCaErrorsTest, NamesWhatCouldNotBeMade)
{
    TempDir dir;
    TestCa::CFolder certs(dir.Path());
    EXPECT_FALSE(certs.Leaf("server", {"server.test"}, "ca"));
    EXPECT_FALSE(certs.Pkcs12("client", "pw"));
    EXPECT_FALSE(certs.Ok());
    EXPECT_EQ(certs.Error(), "server: no CA named ca");
}

} // namespace
