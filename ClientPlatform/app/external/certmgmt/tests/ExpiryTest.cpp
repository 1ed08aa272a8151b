#include "external/certmgmt/CmtExpiry.h"

#include "FakeConfig.h"
#include "core/params/ParameterNumbers.h"
#include "testing/TestText.h"
#include "testing/LogCapture.h"
#include "security/digcert/tests/TestCerts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* kNotice = "The certificate is about to expire:";

class ExpiryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cmt_free_expiry_list(1);
        config.numbers[Config::Param::CertExpNotifInterval] = 10;
        key = TestCerts::NewKey();
    }
    void TearDown() override { cmt_free_expiry_list(1); }

    TestCerts::Cert CertExpiringIn(long seconds, const std::string& name, long serial)
    {
        TestCerts::CertFields fields;
        fields.subject = {{"CN", name}};
        fields.notBeforeSeconds = -100L * 86400;
        fields.notAfterSeconds = seconds;
        fields.serial = serial;
        return TestCerts::MakeCert(key.get(), fields);
    }

    FakeConfig config;
    TestCerts::Key key;
};

TEST_F(ExpiryTest, NoticedOncePerCertificateAndRun)
{
    LogCapture log;
    TestCerts::Cert soon = CertExpiringIn(10L * 86400 + 23 * 3600, "soon", 1);
    TestCerts::Cert expired = CertExpiringIn(-(5L * 86400 + 3 * 3600), "expired", 2);
    TestCerts::Cert later = CertExpiringIn(11L * 86400 + 60, "later", 3);
    struct Case {
        X509* cert;
        int days;
    };
    const Case cases[] = {{soon.get(), 10}, {expired.get(), -5}, {later.get(), 11}};
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            int days = 999;
            cmt_check_cert_expiration_date(c.cert, &days);
            EXPECT_EQ(days, c.days);
        }
    }
    const std::string text = log.Text();
    EXPECT_EQ(TestText::CountOf(text, kNotice), 2u) << text;
    EXPECT_EQ(TestText::CountOf(text, "10 day(s) before the certificate expires! Subject: [/CN=soon]"), 1u) << text;
    EXPECT_EQ(TestText::CountOf(text, "-5 day(s) before the certificate expires! Subject: [/CN=expired]"), 1u) << text;
    EXPECT_NE(text.find("SECURITY"), std::string::npos);

    // A new start of the library notices them again; a non-final call does not.
    cmt_free_expiry_list(0);
    cmt_check_cert_expiration_date(soon.get(), nullptr);
    EXPECT_EQ(TestText::CountOf(log.Text(), kNotice), 2u);
    cmt_free_expiry_list(1);
    cmt_check_cert_expiration_date(soon.get(), nullptr);
    EXPECT_EQ(TestText::CountOf(log.Text(), kNotice), 3u);
}

TEST_F(ExpiryTest, UnreadableIntervalLeavesTheDaysAlone)
{
    LogCapture log;
    config.failing = {Config::Param::CertExpNotifInterval};
    TestCerts::Cert soon = CertExpiringIn(86400, "soon", 1);
    int days = 999;
    cmt_check_cert_expiration_date(soon.get(), &days);
    EXPECT_EQ(days, 999);
    cmt_check_cert_expiration_date(nullptr, &days);
    EXPECT_EQ(days, 999);
    EXPECT_TRUE(log.Contains("Unable to get certificate expiry notification interval"));
    EXPECT_FALSE(log.Contains(kNotice));
}

} // namespace
