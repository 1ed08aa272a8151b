#include "core/params/ParameterNumbers.h"
#include "security/digcert/NameCheckSettings.h"
#include "security/digcert/NameChecks.h"

#include "TestCerts.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <openssl/ssl.h>

using namespace TestCerts;

namespace {

class NameChecksTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_key = NewKey().release(); }
    static void TearDownTestSuite() { EVP_PKEY_free(s_key); }

    static Cert Make(std::vector<std::pair<std::string, std::string>> subject, const std::string& altNames)
    {
        CertFields fields;
        fields.subject = std::move(subject);
        fields.altNames = altNames;
        return MakeCert(s_key, fields);
    }

    static EVP_PKEY* s_key;
};
EVP_PKEY* NameChecksTest::s_key = nullptr;

TEST(NameMatches, WholeLabelsOnly)
{
    struct Case {
        const char* host;
        const char* name;
        int tail;
        int expected;
    } cases[] = {
        {"example.com", "example.com", 1, 1},     {"example.com", "example.com", 0, 1},
        {"sip.example.com", "example.com", 1, 1}, {"sip.example.com", "example.com", 0, 0},
        {"a.b.example.com", "example.com", 1, 1}, {"evilexample.com", "example.com", 1, 0},
        {"example.com.evil.net", "example.com", 1, 0}, {"Sip.EXAMPLE.com", "example.COM", 1, 1},
        {"com", "example.com", 1, 0},             {"example.com", "m", 1, 0},
        {".example.com", "example.com", 1, 1},    {"", "example.com", 1, 0},
        {"example.com", "", 1, 0},                {nullptr, "example.com", 1, 0},
        {"example.com", nullptr, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cmt_name_matches(c.host, c.name, c.tail), c.expected)
            << (c.host ? c.host : "(null)") << " / " << (c.name ? c.name : "(null)") << " tail " << c.tail;
}

TEST_F(NameChecksTest, HostMatrix)
{
    Cert san = Make({{"CN", "cn.test"}},
                    "DNS:example.com,IP:192.0.2.7,DNS:198.51.100.9,IP:2001:db8::1,email:a@other.test");
    Cert cnOnly = Make({{"CN", "10.1.2.3"}, {"CN", "host.example.org"}}, "");
    // An organisation text that looks like a further common name.
    Cert injected = Make({{"O", "x/CN=victim.test"}, {"CN", "real.test"}}, "");
    // "good.test", a NUL, ".evil.test" as one DNS name.
    Cert nul = MakeCertWithRawAltNames(s_key, {{GEN_DNS, std::string("good.test\0.evil.test", 20)}});
    // An IPv6 entry whose first four bytes are 192.0.2.7.
    Cert v6 = Make({{"CN", "v6.test"}}, "IP:c000:207::1");
    struct Case {
        X509* cert;
        const char* host;
        int expected;
    } cases[] = {
        {san.get(), "example.com", 1},          // exact
        {san.get(), "sip.example.com", 1},      // whole-label suffix
        {san.get(), "EXAMPLE.com", 1},          // letter case
        {san.get(), "evilexample.com", 0},      // look-alike
        {san.get(), "example.com.evil.net", 0}, // mid-string
        {san.get(), "other.test", 0},           // e-mail entries are no host names
        {san.get(), "192.0.2.7", 1},            // IP entry
        {san.get(), "192.0.2.8", 0},
        {san.get(), "198.51.100.9", 1},         // DNS entry holding the address
        {san.get(), "2001:db8::1", 1},          // IPv6 entry
        {san.get(), "2001:db8::2", 0},
        {san.get(), "cn.test", 1},              // the common name when no entry fits
        {san.get(), "", 0},
        {san.get(), nullptr, 0},
        {nullptr, "example.com", 0},
        {cnOnly.get(), "10.1.2.3", 1},          // CN-only address
        {cnOnly.get(), "10.1.2.4", 0},
        {cnOnly.get(), "a.host.example.org", 1}, // every CN counts
        {injected.get(), "victim.test", 0},     // "/CN=" inside another value
        {injected.get(), "real.test", 1},
        {nul.get(), "good.test", 0},            // a name with a NUL is no name
        {nul.get(), "x.evil.test", 0},
        {v6.get(), "192.0.2.7", 0},             // addresses compare whole
    };
    for (const Case& c : cases)
        EXPECT_EQ(cmt_cert_matches_host(c.cert, c.host), c.expected) << (c.host ? c.host : "(null)");
    EXPECT_EQ(cmt_san_matches_host(san.get(), "cn.test", 1), 0);
    EXPECT_EQ(cmt_cn_matches_host(san.get(), "cn.test", 1), 1);
    EXPECT_EQ(cmt_cn_matches_host(san.get(), "example.com", 1), 0);
}

TEST_F(NameChecksTest, SipDomainMatrix)
{
    LogCapture log;
    Cert sipUpper = Make({{"CN", "a.test"}}, "URI:sip:EXAMPLE.COM,DNS:other.test");
    Cert foreignSip = Make({{"CN", "a.test"}}, "DNS:example.com,URI:sip:other.com");
    Cert dnsOnly = Make({{"CN", "a.test"}}, "DNS:example.com,URI:https://example.com/x");
    Cert noSan = Make({{"CN", "b.test"}, {"CN", "example.com"}}, "");
    Cert injected = Make({{"OU", "x/CN=example.com"}, {"CN", "real.test"}}, "");
    Cert lookalikeUri = Make({{"CN", "a.test"}}, "URI:sip:example.com.evil.net,URI:xsip:example.com");
    struct Case {
        X509* cert;
        const char* domain;
        int san;       // isSipDomainMatchingSubjectAltName
        int matches;   // cmt_cert_matches_sip_domain
    } cases[] = {
        {sipUpper.get(), "example.com", 1, 1},      // URI, letter case ignored
        {sipUpper.get(), "other.test", 0, 0},       // DNS does not count beside a SIP URI
        {foreignSip.get(), "example.com", 0, 0},    // DNS plus another domain's SIP URI
        {dnsOnly.get(), "example.com", 1, 1},       // DNS alone; other URIs are no SIP URIs
        {dnsOnly.get(), "sip.example.com", 1, 1},
        {dnsOnly.get(), "evilexample.com", 0, 0},
        {noSan.get(), "example.com", -3, 1},        // no subjectAltName: every CN
        {noSan.get(), "evilexample.com", -3, 0},
        {injected.get(), "example.com", -3, 0},
        {lookalikeUri.get(), "example.com", 0, 0},
        {sipUpper.get(), "", -1, 0},
        {nullptr, "example.com", -1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isSipDomainMatchingSubjectAltName(c.cert, c.domain), c.san) << c.domain;
        EXPECT_EQ(cmt_cert_matches_sip_domain(c.cert, c.domain), c.matches) << c.domain;
    }
    EXPECT_TRUE(log.Contains("isSipDomainMatchingSubjectAltName: SAN URI field matched SIP Domain"));
    EXPECT_TRUE(log.Contains("isSipDomainMatchingSubjectAltName: SAN DNS field matched SIP Domain"));
    EXPECT_TRUE(log.Contains("isSipDomainMatchingSubjectAltName: SIP Domain was not found in SAN"));
}

// Settings held in a map; a missing parameter cannot be read.
class MapSettings : public ICertCheckSettings {
public:
    bool GetInteger(int parameter, int& value) override
    {
        auto it = integers.find(parameter);
        if (it == integers.end())
            return false;
        value = it->second;
        return true;
    }
    bool GetText(int parameter, std::string& value) override
    {
        auto it = texts.find(parameter);
        if (it == texts.end())
            return false;
        value = it->second;
        return true;
    }
    std::map<int, int> integers;
    std::map<int, std::string> texts;
};

class NameCheckSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { cmt_set_settings(settings); }
    void TearDown() override { cmt_set_settings(nullptr); }
    std::shared_ptr<MapSettings> settings = std::make_shared<MapSettings>();
    LogCapture log;
};

TEST_F(NameCheckSettingsTest, ValidationFlags)
{
    struct Case {
        int host;   // -1: unreadable
        int domain; // -1: unreadable
        uint32_t flags;
    } cases[] = {
        {2, 1, 9}, {1, 2, 6}, {2, 2, 3}, {1, 1, 12}, {0, 0, 0}, {3, 7, 0}, {2, -1, 1}, {-1, 2, 0},
    };
    for (const Case& c : cases) {
        settings->integers.clear();
        if (c.host >= 0)
            settings->integers[Config::Param::HostnameValidation] = c.host;
        if (c.domain >= 0)
            settings->integers[Config::Param::DomainValidation] = c.domain;
        EXPECT_EQ(cmt_get_validationFlags(), c.flags) << c.host << "/" << c.domain;
    }
    EXPECT_TRUE(log.Contains("cmt_get_validationFlags: Unable to get hostname validation policy"));
    EXPECT_TRUE(log.Contains("cmt_get_validationFlags: Unable to get domain validation policy"));
}

TEST_F(NameCheckSettingsTest, SipDomainIsReadWhole)
{
    std::string domain;
    EXPECT_FALSE(cmt_get_SIPDomain(domain));
    EXPECT_TRUE(log.Contains("cmt_get_SIPDomain:Unable to get the SIP Domain"));
    const std::string longDomain = "sip.customer-thirty-chars.test";
    settings->texts[Config::Param::SipDomain] = longDomain;
    ASSERT_TRUE(cmt_get_SIPDomain(domain));
    EXPECT_EQ(domain, longDomain);
    // The whole domain is what a certificate must name.
    EVP_PKEY* key = NewKey().release();
    CertFields fields;
    fields.subject = {{"CN", "x.test"}};
    fields.altNames = "DNS:" + longDomain;
    Cert cert = MakeCert(key, fields);
    EXPECT_EQ(cmt_cert_matches_sip_domain(cert.get(), domain.c_str()), 1);
    EXPECT_EQ(cmt_cert_matches_sip_domain(cert.get(), longDomain.substr(0, 23).c_str()), 0);
    EVP_PKEY_free(key);
}

TEST_F(NameCheckSettingsTest, ServerIdentityRequirementIsCachedUntilRefreshed)
{
    // Unreadable counts as required, and is read again next time.
    EXPECT_TRUE(cmt_get_TlsServerIdRequired(0));
    settings->integers[Config::Param::FileServerTlsIdentificationRequired] = 0;
    EXPECT_FALSE(cmt_get_TlsServerIdRequired(0));
    // A value read is kept until a refresh.
    settings->integers[Config::Param::FileServerTlsIdentificationRequired] = 1;
    EXPECT_FALSE(cmt_get_TlsServerIdRequired(0));
    EXPECT_TRUE(cmt_get_TlsServerIdRequired(1));

    // A connection whose server sent no certificate: refused while identity
    // is required, accepted when it is not.
    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    SSL* connection = SSL_new(context);
    EXPECT_EQ(cmt_check_server_identity(connection, "example.com", 1), 0);
    settings->integers[Config::Param::FileServerTlsIdentificationRequired] = 0;
    cmt_get_TlsServerIdRequired(1);
    EXPECT_EQ(cmt_check_server_identity(connection, "example.com", 1), 1);
    EXPECT_EQ(cmt_check_server_identity(nullptr, "example.com", 1), 0);
    EXPECT_EQ(cmt_check_server_identity(connection, "", 1), 0);
    SSL_free(connection);
    SSL_CTX_free(context);
}

} // namespace
