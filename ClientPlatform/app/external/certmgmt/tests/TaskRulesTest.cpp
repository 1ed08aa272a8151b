#include "CertStoreTesting.h"

#include "core/params/ParameterNumbers.h"
#include "external/certmgmt/CmtEnrollList.h"
#include "external/certmgmt/CmtProxy.h"
#include "external/certmgmt/CmtRenew.h"
#include "external/certmgmt/CmtTaskFlags.h"

#include <chrono>
#include <openssl/asn1.h>
#include <thread>

TEST(TaskFlagsTest, ChangesAndShutdownAbsorbsEverything)
{
    cmt_assign_task_flags(CMT_HOLD);
    EXPECT_EQ(cmt_set_task_flags(CMT_ENROLL | CMT_DNLOAD_TRUST), CMT_HOLD | CMT_ENROLL | CMT_DNLOAD_TRUST);
    EXPECT_EQ(cmt_toggle_task_flags(CMT_HOLD), CMT_ENROLL | CMT_DNLOAD_TRUST);
    EXPECT_EQ(cmt_change_task_flags(CMT_ENROLL, CMT_PENDING), CMT_DNLOAD_TRUST | CMT_PENDING);
    EXPECT_TRUE(cmt_test_task_flags(CMT_PENDING | CMT_RENEW));
    EXPECT_FALSE(cmt_test_task_flags(CMT_RENEW));
    EXPECT_EQ(cmt_set_task_flags(CMT_SHUTDOWN | CMT_RENEW), CMT_SHUTDOWN);
    // Once shut down, no request survives any change.
    EXPECT_EQ(cmt_set_task_flags(CMT_ENROLL), CMT_SHUTDOWN);
    EXPECT_EQ(cmt_toggle_task_flags(CMT_DNLOAD_IDENTITY), CMT_SHUTDOWN);
    EXPECT_EQ(cmt_change_task_flags(0, CMT_RENEW), CMT_SHUTDOWN);
    EXPECT_EQ(cmt_assign_task_flags(CMT_ENROLL | CMT_SHUTDOWN), CMT_SHUTDOWN);
    // The waits end at once.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(cmt_wait_seconds(300));
    EXPECT_FALSE(cmt_wait_for_flags(CMT_PENDING, 0));
    EXPECT_FALSE(cmt_wait_while_flags(CMT_HOLD));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    cmt_assign_task_flags(0);  // only an assignment leaves shutdown
    EXPECT_EQ(cmt_get_task_flags(), 0u);
}

TEST(TaskFlagsTest, ShutdownWakesAWaitingThread)
{
    cmt_assign_task_flags(CMT_HOLD);
    bool result = true;
    std::thread waiter([&] { result = cmt_wait_seconds(300); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto start = std::chrono::steady_clock::now();
    cmt_set_task_flags(CMT_SHUTDOWN);
    waiter.join();
    EXPECT_FALSE(result);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    cmt_assign_task_flags(0);
}

TEST(ProxyTest, ProxyPerUrl)
{
    cmt_clear_http_proxy();
    EXPECT_EQ(cmt_proxy_for_url("http://ca.corp.test/scep"), "");
    EXPECT_EQ(cmt_SetHTTPProxy(""), -1);
    ASSERT_EQ(cmt_SetHTTPProxy("proxy.test:3128"), 0);
    EXPECT_EQ(cmt_proxy_for_url("http://ca.corp.test/scep"), "proxy.test:3128");  // no exceptions yet
    ASSERT_EQ(cmt_SetHTTPExceptionDomains("corp.test,lab.test"), 0);
    struct Case {
        const char* url;
        bool proxied;
    };
    const Case cases[] = {
        {"http://ca.corp.test/scep", false},
        {"https://lab.test", false},
        {"http://ca.corp.test:8080/scep", true},  // the port is part of the host text
        {"http://ca.other.test/scep", true},
        {"http://CA.CORP.TEST/scep", true},        // compared case-sensitively
        {"http://test/", true},                     // a domain longer than the host
        {"no-colon-here", true},
        {nullptr, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cmt_proxy_for_url(c.url), c.proxied ? "proxy.test:3128" : "") << (c.url ? c.url : "null");
    cmt_clear_http_proxy();
}

class EnrollListTest : public CertStoreTest {
protected:
    void SetUp() override
    {
        CertStoreTest::SetUp();
        config.texts[Config::Param::OwnMacAddress] = "00:11:22:33:44:AA";
        config.texts[Config::Param::IdentityCertPassword] = "pw";
        ASSERT_EQ(init_enroll_lst(), 0);
        ASSERT_EQ(cmt_add_el_empty_node(), 0);
    }
    void TearDown() override
    {
        cmt_cleanup_enroll_lst(1);
        CertStoreTest::TearDown();
    }
    CMT_ENROLL_NODE Node()
    {
        CMT_ENROLL_NODE node;
        cmt_get_el_node(0, node);
        return node;
    }
};

TEST_F(EnrollListTest, MemberRules)
{
    EXPECT_EQ(init_enroll_lst(), -1);
    struct Case {
        int member;
        const char* text;
        int result;
        int32_t keyLength;  // the node afterwards
        uint32_t type;
        const char* cn;
    };
    const Case cases[] = {
        {CMT_EL_KEY_LENGTH, "512", 0, 1024, 255, "$MACADDR"},
        {CMT_EL_KEY_LENGTH, "4096", 0, 2048, 255, "$MACADDR"},
        {CMT_EL_KEY_LENGTH, "abc", 0, 1024, 255, "$MACADDR"},
        {CMT_EL_KEY_LENGTH, "1536", 0, 1536, 255, "$MACADDR"},
        {CMT_EL_TYPE, "SIP", 0, 1536, 2, "$MACADDR"},
        {CMT_EL_TYPE, "sip", 0, 1536, 255, "$MACADDR"},
        {CMT_EL_TYPE, "8021X", 0, 1536, 4, "$MACADDR"},
        {CMT_EL_CN, "plain name", 0, 1536, 4, "$MACADDR"},
        {CMT_EL_CN, "", 0, 1536, 4, "$MACADDR"},
        {CMT_EL_CN, "agent-$PASSWD", 0, 1536, 4, "agent-$PASSWD"},
        {CMT_EL_URL, "", -1, 1536, 4, "agent-$PASSWD"},
        {CMT_EL_URL, "http://ca/scep", 0, 1536, 4, "agent-$PASSWD"},
        {CMT_EL_URL, "http://other/scep", -1, 1536, 4, "agent-$PASSWD"},  // set once
        {CMT_EL_CA_ID, "CA", 0, 1536, 4, "agent-$PASSWD"},
        {CMT_EL_CA_ID, "CA2", -1, 1536, 4, "agent-$PASSWD"},
        {9, "x", -1, 1536, 4, "agent-$PASSWD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.member) + " " + c.text);
        EXPECT_EQ(cmt_add_el_member(c.text, c.member), c.result);
        const CMT_ENROLL_NODE node = Node();
        EXPECT_EQ(node.keyLength, c.keyLength);
        EXPECT_EQ(node.type, c.type);
        EXPECT_EQ(node.cn, c.cn);
    }
    EXPECT_EQ(Node().url, "http://ca/scep");
    EXPECT_EQ(Node().caId, "CA");

    cmt_free_current_el_node();
    EXPECT_EQ(cmt_count_el_nodes(), 0);
    EXPECT_EQ(cmt_add_el_member("x", CMT_EL_DN), -1);  // no current node
}

TEST_F(EnrollListTest, Subjects)
{
    struct Case {
        const char* dn;
        const char* cn;
        const char* subject;  // null: refused
    };
    const Case cases[] = {
        {"O=Org/OU=Unit", "$MACADDR", "/O=Org/OU=Unit/CN=0011223344AA"},
        {"/O=Org/", "$MACADDR", "/O=Org/CN=0011223344AA"},
        {"", "$MACADDR", "/CN=0011223344AA"},
        {"", "", nullptr},
        {"", "x$PASSWD", "/CN=xpw"},
    };
    for (const Case& c : cases) {
        CMT_ENROLL_NODE node;
        node.dn = c.dn;
        node.cn = c.cn;
        std::string subject;
        EXPECT_EQ(cmt_create_subject(node, subject), c.subject ? 0 : -1) << c.dn << c.cn;
        if (c.subject) {
            EXPECT_EQ(subject, c.subject);
        }
    }
    CMT_ENROLL_NODE tooLong;
    tooLong.dn = "O=" + std::string(200, 'o');
    tooLong.cn = std::string(60, 'c');
    std::string subject;
    EXPECT_EQ(cmt_create_subject(tooLong, subject), -1);
    tooLong.cn = "$MACADDR" + std::string(40, 'c');  // fits before, not after the translation
    tooLong.dn = "O=" + std::string(200, 'o');
    EXPECT_EQ(cmt_create_subject(tooLong, subject), -1);
}

namespace {

time_t g_now = 0;
time_t TestClock()
{
    return g_now;
}

// 2030-01-01 00:00:00 UTC.
constexpr time_t kNotBefore = 1893456000;

TestCerts::Cert CertValidFor(EVP_PKEY* key, long seconds)
{
    TestCerts::CertFields fields;
    fields.subject = {{"CN", "renew"}};
    TestCerts::Cert cert = TestCerts::MakeCert(key, fields);
    ASN1_TIME_set(X509_getm_notBefore(cert.get()), kNotBefore);
    ASN1_TIME_set(X509_getm_notAfter(cert.get()), kNotBefore + seconds);
    X509_sign(cert.get(), key, EVP_sha256());
    return cert;
}

} // namespace

using RenewTimingTest = CertStoreTest;

TEST_F(RenewTimingTest, RenewIntervals)
{
    cmt_set_clock(TestClock);
    ASSERT_EQ(cmt_SetRenewAfter(90), 0);
    EXPECT_EQ(cmt_SetRenewAfter(100), -1);
    EXPECT_EQ(cmt_GetRenewAfter(), 90);
    TestCerts::Key key = TestCerts::NewKey();
    const long day = 86400;
    TestCerts::Cert cert = CertValidFor(key.get(), 1000 * day);
    uint32_t seconds = 7;
    EXPECT_EQ(cmt_GetCertRenewInterval(&seconds), -1);  // no certificate
    lstAdd_mycert(EVP_PKEY_dup(key.get()), X509_dup(cert.get()), nullptr, CMT_TYPE_ANY, "u", nullptr);
    struct Case {
        long at;  // seconds after notBefore
        int result;
        uint32_t seconds;
    };
    const Case cases[] = {
        {800 * day, 0, 100 * day},
        {950 * day, 0, 0},
        {1001 * day, 0, 0},
        {-day, -1, 7},
    };
    for (const Case& c : cases) {
        g_now = kNotBefore + c.at;
        seconds = 7;
        EXPECT_EQ(cmt_GetCertRenewInterval(&seconds), c.result) << c.at;
        EXPECT_EQ(seconds, c.seconds) << c.at;
    }
    lstAdd_mycert(EVP_PKEY_dup(key.get()), X509_dup(cert.get()), nullptr, CMT_TYPE_ANY, "u", nullptr);
    g_now = kNotBefore + 800 * day;
    EXPECT_EQ(cmt_GetCertRenewInterval(&seconds), -1);  // two records

    TestCerts::Cert shortCert = CertValidFor(key.get(), 1000);
    for (long at : {900L, 901L}) {
        g_now = kNotBefore + at;
        EXPECT_EQ(isTime2RenewCert(shortCert.get(), 90), at == 901) << at;
    }
    EXPECT_FALSE(isTime2RenewCert(shortCert.get(), 100));
    EXPECT_FALSE(isTime2RenewCert(nullptr, 90));
    lstCleanup_mycert(0);
    lstAdd_mycert(EVP_PKEY_dup(key.get()), X509_dup(shortCert.get()), nullptr, CMT_TYPE_ANY, "u", nullptr);
    g_now = kNotBefore + 899;
    ASSERT_EQ(cmt_GetCertRenewInterval(&seconds), 0);
    EXPECT_EQ(seconds, 1u);  // the same renewal point: 900 seconds after notBefore
    cmt_set_clock(nullptr);
}
