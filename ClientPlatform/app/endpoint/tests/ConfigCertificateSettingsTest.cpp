#include "endpoint/ConfigCertificateSettings.h"

#include "core/params/ParameterNumbers.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TestText.h"
#include "endpoint/CertificateLibraryProvider.h"
#include "endpoint/tests/SecurityManagerTesting.h"
#include "external/certmgmt/CmtLibrary.h"
#include "external/certmgmt/CmtMyCertList.h"
#include "external/certmgmt/CmtStationData.h"
#include "external/certmgmt/CmtTrustList.h"

#include <fstream>
#include <openssl/pkcs12.h>
#include <sys/stat.h>

using namespace sectest;

namespace {

// A configuration manager that holds the program's parameter table, with
// values delivered as config.xml would, the identity password encrypted
// under a deployment key of a private home folder.
class CertificateSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Config::CConfigurationManager::ForgetKeys();
        const std::string_view document = Config::ParameterSpecDocument();
        ASSERT_TRUE(m_configuration.InitializeFromSpecification(
            Utils::MultiByteToWideString(document.data(), static_cast<int>(document.size())), 0, nullptr));
        const std::string keyPath = Utils::WideToUtf8(Config::CConfigurationManager::DeploymentKeyPath()).GetString();
        std::ofstream(keyPath, std::ios::binary) << std::string("0123456789abcdef");
        ASSERT_EQ(chmod(keyPath.c_str(), 0600), 0);
        ASSERT_TRUE(Config::CConfigurationManager::LoadDeploymentKey());
    }
    void TearDown() override
    {
        cmt_set_config(nullptr);
        cmt_set_settings(nullptr);
        SetHTTPSettings(nullptr);
        cmt_clear_station_data();
        Config::CConfigurationManager::ForgetKeys();
    }

    void Deliver(const std::vector<std::pair<std::wstring, std::wstring>>& values)
    {
        sectest::DeliverAsConfigFile(m_configuration, values);
    }
    void DeliverPassword(const wchar_t* password)
    {
        Utils::CStringW sealed = password;
        ASSERT_TRUE(Config::CConfigurationManager::EncryptString(sealed));
        Deliver({{L"IdentityCertPassword", sealed.GetString()}});
    }

    TempDir m_home;
    ScopedEnv m_env{"QELTO_AGENT_HOME", m_home.Path().c_str()};
    LogCapture m_log;
    Config::CConfigurationManager m_configuration;
};

} // namespace

TEST_F(CertificateSettingsTest, EachReaderSeesTheConfiguration)
{
    DeliverPassword(L"p12-Secret");
    Deliver({{L"IdentityCertType", L"1"},
             {L"IdentityCertPath", L"/srv/station.p12"},
             {L"HostnameValidation", L"2"},
             {L"DomainValidation", L"1"},
             {L"SipDomain", L"example.test"},
             {L"FileServerTlsIdentificationRequired", L"0"},
             {L"MyCertIgnoreSSLErrors", L"1"},
             {L"CertExpNotifInterval", L"30"}});
    m_configuration.SetParameter(Config::Param::LanguageInUse, L"Deutsch", false, true);
    SecurityUtils::InstallCertificateSettings(m_configuration);

    // The certificate library.
    std::string text;
    int32_t number = 0;
    ASSERT_TRUE(cmt_config().GetText(Config::Param::IdentityCertPassword, text));
    EXPECT_EQ(text, "p12-Secret");
    EXPECT_STREQ(cmt_get_MyCertPassword(), "p12-Secret");
    ASSERT_TRUE(cmt_config().GetInt(Config::Param::CertExpNotifInterval, number));
    EXPECT_EQ(number, 30);
    ASSERT_TRUE(cmt_config().GetInt(Config::Param::TrustCertType, number));
    EXPECT_EQ(number, 0);  // the table's default
    ASSERT_TRUE(cmt_config().GetText(Config::Param::PhoneSerialNumber, text));
    EXPECT_EQ(text, "n/a");
    EXPECT_FALSE(cmt_config().GetInt(9999, number));
    EXPECT_TRUE(cmt_get_IgnoreSSLErrors());
    cmt_config().SetConfigurationLost();
    EXPECT_TRUE(m_configuration.IsConfigurationLost());

    // The name checks.
    EXPECT_EQ(cmt_get_validationFlags(), static_cast<uint32_t>(CMT_VALIDATE_HOST_FAILS | CMT_VALIDATE_DOMAIN_RECORDS));
    std::string domain;
    ASSERT_TRUE(cmt_get_SIPDomain(domain));
    EXPECT_EQ(domain, "example.test");
    EXPECT_FALSE(cmt_get_TlsServerIdRequired(1));

    // The HTTP client.
    auto http = GetHTTPSettings();
    ASSERT_TRUE(http->GetIdentityCertType(number));
    EXPECT_EQ(number, 1);
    Utils::CStringW wide;
    ASSERT_TRUE(http->GetIdentityCertPath(wide));
    EXPECT_EQ(TestText::Utf8(wide), "/srv/station.p12");
    ASSERT_TRUE(http->GetIdentityCertPassword(wide));
    EXPECT_EQ(TestText::Utf8(wide), "p12-Secret");
    EXPECT_EQ(TestText::Utf8(http->GetLanguageInUse()), "Deutsch");

    EXPECT_FALSE(m_log.Contains("p12-Secret"));
}

// The own certificate by identity kind and the trusted list, from the
// certificate library's lists and the identity file, for the TLS code and
// the HTTP client alike.
TEST_F(CertificateSettingsTest, CertificatesComeFromTheLibrary)
{
    SecurityUtils::InstallCertificateSettings(m_configuration);
    CTestIdentity stored(time(nullptr) - 3600, time(nullptr) + 86400);
    CTestIdentity file(time(nullptr) - 3600, time(nullptr) + 86400);
    CTestIdentity trusted(time(nullptr) - 3600, time(nullptr) + 86400);
    CTestIdentity builtIn(time(nullptr) - 3600, time(nullptr) + 86400);
    // Built-in texts: one with two certificates (one of them also in the
    // library's list later), one with none.
    std::vector<X509*> builtIns =
        SecurityUtils::ReadPemCertificates({builtIn.CertPem() + trusted.CertPem(), "no certificate"});
    EXPECT_TRUE(m_log.Contains("holds no certificate"));
    ASSERT_EQ(builtIns.size(), 2u);
    SecurityUtils::CCertificateLibraryProvider provider(m_configuration, builtIns);
    const auto trustedAre = [&](std::vector<const CTestIdentity*> expected) {
        std::vector<X509*> certificates = provider.GetTrustedCerts();
        bool same = certificates.size() == expected.size();
        for (size_t i = 0; same && i < certificates.size(); ++i)
            same = X509_cmp(certificates[i], expected[i]->cert) == 0;
        for (X509* certificate : certificates)
            X509_free(certificate);
        return same;
    };

    // The identity file, sealed with the configured password.
    DeliverPassword(L"file-pass");
    const std::string path = m_home.Path() + "/station.p12";
    PKCS12* p12 = PKCS12_create("file-pass", "station", file.key, file.cert, nullptr, 0, 0, 0, 0, 0);
    ASSERT_NE(p12, nullptr);
    FILE* out = fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    i2d_PKCS12_fp(out, p12);
    fclose(out);
    PKCS12_free(p12);

    ASSERT_EQ(lstInit_mycerts(), 0);
    EVP_PKEY_up_ref(stored.key);
    X509_up_ref(stored.cert);
    ASSERT_EQ(lstAdd_mycert(stored.key, stored.cert, nullptr, CMT_TYPE_ANY, "http://ca.test/scep", nullptr), 0);
    EXPECT_EQ(provider.GetMyCertCount(), 1);

    struct Case {
        const wchar_t* type;
        const wchar_t* url;
        const CTestIdentity* expected;
    } cases[] = {
        {L"0", L"http://ca.test/scep", nullptr},
        {L"1", L"", &file},
        {L"2", L"", &stored},
        {L"3", L"http://ca.test/scep", &stored},
        {L"3", L"http://other.test/scep", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(TestText::Utf8(c.type) + " " + TestText::Utf8(c.url));
        Deliver({{L"IdentityCertType", c.type},
                 {L"MyCertURL", c.url},
                 {L"IdentityCertPath", Utils::MultiByteToWideString(path.c_str()).GetString()}});
        EVP_PKEY* key = nullptr;
        X509* cert = nullptr;
        EXPECT_EQ(provider.GetMyCert(&key, &cert), c.expected != nullptr);
        if (c.expected) {
            EXPECT_EQ(X509_cmp(cert, c.expected->cert), 0);
            EXPECT_EQ(EVP_PKEY_eq(key, c.expected->key), 1);
        }
        EVP_PKEY_free(key);
        X509_free(cert);
    }

    // Trusted certificates: the built-in ones before the list is filled,
    // then the list's followed by the built-in ones not in it.
    EXPECT_TRUE(trustedAre({&builtIn, &trusted}));
    ASSERT_EQ(lstInit_trustcerts(), 0);
    ASSERT_EQ(lstInit_tmp_trustcerts(), 0);
    ASSERT_EQ(lstAdd_trustcert(trusted.cert), 0);
    ASSERT_EQ(lstFinalize_trustcerts(nullptr, nullptr), 0);
    EXPECT_TRUE(trustedAre({&trusted, &builtIn}));
    // The HTTP client's are the library's alone.
    Utils::CArray<Utils::CStringA> pems;
    GetHTTPSettings()->GetTrustedCertsPEM(pems);
    ASSERT_EQ(pems.GetCount(), 1u);
    EXPECT_EQ(std::string(pems.GetAt(0)->GetString()), trusted.CertPem());

    lstCleanup_trustcert(1);
    lstCleanup_tmp_trustcerts(1);
    lstCleanup_mycert(1);
    EXPECT_FALSE(m_log.Contains("file-pass"));
}
