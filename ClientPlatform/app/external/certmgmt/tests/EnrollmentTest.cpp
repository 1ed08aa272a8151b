/*
 * Runs enrolment, polling, renewal and the certificate tasks from end to end against a local SCEP
 * responder that the whole suite shares. The mode in a responder URL selects how the CA answers,
 * for example with a certificate, with a pending reply or without end. Some tests call the library
 * directly after init_certmgmt; others run tsk_cmt_init on a thread and steer it through the task
 * flags. Outcomes are read from the lists, the files in the certs folder, the two logs and the
 * status texts kept by the probe. The flags, the wait unit and the clock are shared by the
 * process, so what one test leaves behind would reach the next.
 */
#include "FakeConfig.h"
#include "core/base/TextConversion.h"
#include "core/base/Thread.h"
#include "core/params/ParameterNumbers.h"
#include "external/certmgmt/CmtEnroll.h"
#include "external/certmgmt/CmtEnrollList.h"
#include "external/certmgmt/CmtLibrary.h"
#include "external/certmgmt/CmtMyCertList.h"
#include "external/certmgmt/CmtPendingList.h"
#include "external/certmgmt/CmtRenew.h"
#include "external/certmgmt/CmtStationData.h"
#include "external/certmgmt/CmtStatus.h"
#include "external/certmgmt/CmtTaskFlags.h"
#include "external/certmgmt/CmtTasks.h"
#include "manager/message/IMessageManager.h"
#include "message/NetworkMessages.h"
#include "message/PagePersonalMessages.h"
#include "security/digcert/CertList.h"
#include "security/digcert/PemConvert.h"
#include "security/digcert/tests/ScepResponder.h"
#include "security/digcert/tests/TestCerts.h"
#include "testing/LogCapture.h"
#include "testing/OsThreads.h"
#include "testing/RequirePeer.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"
#include "testing/TestText.h"
#include "testing/TreePaths.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <mutex>

namespace {

// Keeps the status texts the library broadcasts.
class StatusProbe : public IMessageManager {
public:
    // Both ways of sending meet in SendMessage. Only a text is copied out there, so nothing refers
    // to the message after the call.
    bool PutMessage(const Msg::MessagePtr& message, int destination) override
    {
        return SendMessage(message.get(), destination);
    }
    bool SendMessage(const Msg::CBaseMessage* message, int destination) override
    {
        // Messages can come from a task's thread while the test polls Texts, so both sides take
        // the lock.
        std::lock_guard<std::mutex> lock(m_lock);
        EXPECT_EQ(destination, 0);
        // Other kinds of message are accepted but leave no text, so the exact lists compared in
        // the tests cover only these two kinds.
        if (auto status = dynamic_cast<const Msg::CNetworkStatusEvent*>(message))
            m_texts.push_back(Utils::WideToNarrow(status->type).GetString());
        else if (dynamic_cast<const Msg::CCertsExpirationListEvent*>(message))
            m_texts.push_back("expiry list");
        return true;
    }
    bool SendToSender(const Msg::CBaseMessage*) override { return false; }

    // Returns a copy made under the lock, so that a test can compare it while further messages
    // arrive.
    std::vector<std::string> Texts()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_texts;
    }

private:
    std::mutex m_lock;
    std::vector<std::string> m_texts;
};

// Enrolment and renewal go through the SCEP responder and the task's
// timers: their waits get a minute.
constexpr std::chrono::seconds kEnrolWait{60};

// This password and the challenge below are unusual texts, so finding one in a log means that the
// secret itself was written there.
constexpr const char* kPassword = "identity-pw-7";
constexpr const char* kChallenge = "challenge-secret-9";

} // namespace

class EnrollmentTest : public ::testing::Test {
protected:
    // Starts the responder once for all tests. A failure is kept in s_skip instead of being
    // asserted here, and SetUp then reports it for each test.
    static void SetUpTestSuite()
    {
        ScopedEnv sources("QELTO_TEST_SOURCE_DIR",
                          TestTree::SourcePath("ClientPlatform/lib/security/digcert/tests").c_str());
        s_skip = ScepTesting::MissingResponderPackages();
        if (!s_skip.empty())
            return;
        s_responder = new ScepTesting::Responder;
        std::string error;
        // After a failed start the object stays allocated and is deleted in TearDownTestSuite.
        // Without the packages the pointer is still null, which delete accepts.
        if (!s_responder->Start(error))
            s_skip = error;
    }
    static void TearDownTestSuite()
    {
        delete s_responder;
        s_responder = nullptr;
    }

    void SetUp() override
    {
        // When SetUp ends here, TearDown still runs, so the calls in TearDown must not depend on
        // the lines below.
        if (!s_skip.empty())
            QELTO_PEER_MISSING() << s_skip;
        // This address fills $MACADDR in subjects with its colons removed, as 0011223344AA.
        config.texts[Config::Param::OwnMacAddress] = "00:11:22:33:44:AA";
        config.texts[Config::Param::PhoneSerialNumber] = "SN1";
        config.texts[Config::Param::IdentityCertPassword] = kPassword;
        cmt_clear_station_data();
        cmt_set_ChallengeTemplate(kChallenge);
        cmt_set_message_manager(&bus);
        // Assigning replaces all flags, so nothing set by an earlier test remains. The hold makes
        // a started task wait after loading until the test lets it go on.
        cmt_assign_task_flags(CMT_HOLD);
        // Waits are counted in this unit: an idle wait of ten units takes 10 x 20 = 200 ms.
        cmt_set_wait_unit(std::chrono::milliseconds(20));
    }
    void TearDown() override
    {
        // Comes first, while the message manager is still set and alive. The pointer to it is
        // cleared next, because the probe is a member and ends with the fixture.
        cleanup_certmgmt();
        cmt_set_message_manager(nullptr);
        cmt_set_ChallengeTemplate(nullptr);
        cmt_clear_station_data();
        cmt_set_wait_unit(std::chrono::milliseconds(0));
        cmt_assign_task_flags(CMT_HOLD);
    }

    static std::string Url(const char* mode) { return s_responder->Url(mode); }
    // A null record gives an empty text, so a missing identity fails the comparison instead of
    // crashing the test.
    static std::string Subject(const CMT_MYCERT* record)
    {
        return record ? cmt_oneline(X509_get_subject_name(record->cert)) : std::string();
    }
    std::string CertsPath(const std::string& name) const { return home.Path() + "/certs/" + name; }
    // No secret in any log line.
    static void ExpectNoSecrets(const std::string& log)
    {
        EXPECT_EQ(log.find("PRIVATE KEY"), std::string::npos);
        EXPECT_EQ(log.find(kPassword), std::string::npos);
        EXPECT_EQ(log.find(kChallenge), std::string::npos);
    }

    static std::string s_skip;
    // Static because a new fixture object is made for each test, while the responder serves them
    // all.
    static ScepTesting::Responder* s_responder;

    TempDir home;
    ScopedEnv homeEnv {"QELTO_AGENT_HOME", home.Path().c_str()};
    FakeConfig config;
    StatusProbe bus;
};

std::string EnrollmentTest::s_skip;
ScepTesting::Responder* EnrollmentTest::s_responder = nullptr;

TEST_F(EnrollmentTest, EnrolReplacePendAndPoll)
{
    LogCapture log;
    ASSERT_EQ(init_certmgmt(0, nullptr, nullptr), 0);
    EXPECT_EQ(init_certmgmt(0, nullptr, nullptr), 0);  // already started

    // A CA that sends its certificate alone: it signs and encrypts.
    const std::string single = Url("ca-single");
    // Without a key text a new key of 1024 bits is made. The subject's $MACADDR is filled in on
    // the way to the CA, as the issued certificate shows.
    ASSERT_EQ(cmt_enroll(nullptr, single.c_str(), nullptr, "/O=Org/CN=$MACADDR", 1024, CMT_TYPE_ANY, "MyCA", nullptr,
                         nullptr, 0),
              0);
    ASSERT_EQ(lstCount_mycerts(), 1);
    CMT_MYCERT* record = lstGet_mycert(0);
    EXPECT_EQ(Subject(record), "/O=Org/CN=0011223344AA");
    EXPECT_EQ(record->url, single);
    EXPECT_EQ(record->caId, "MyCA");
    ASSERT_NE(record->chain, nullptr);
    EXPECT_EQ(sk_X509_num(record->chain), 1);
    EXPECT_TRUE(std::filesystem::exists(CertsPath("mycert-01.p12")));
    EXPECT_EQ(cmt_get_mycert_by_type(CMT_TYPE_SIP), record);  // falls back to ANY
    // The CA identifier goes out as the message of the GetCACert request. The space at the end of
    // the searched text makes sure that nothing follows it in the URL.
    EXPECT_NE(s_responder->Log().find("GET /ca-single/pkiclient.exe?operation=GetCACert&message=MyCA "),
              std::string::npos);

    // A second enrolment needs the replace flag.
    EXPECT_EQ(cmt_enroll(nullptr, single.c_str(), nullptr, "/CN=second", 1024, CMT_TYPE_ANY, nullptr, nullptr,
                         nullptr, 0),
              -1);
    EXPECT_TRUE(log.Contains("cmt_enroll:My Cert list is full"));

    // A CA with an RA: the request is enveloped for the RA.
    const std::string withRa = Url("success");
    ASSERT_EQ(cmt_enroll(nullptr, withRa.c_str(), nullptr, "/CN=replaced", 1024, CMT_TYPE_ANY, nullptr, nullptr,
                         nullptr, CMT_ENROLL_REPLACE),
              0);
    ASSERT_EQ(lstCount_mycerts(), 1);
    EXPECT_EQ(Subject(lstGet_mycert(0)), "/CN=replaced");
    // The chain now holds two certificates, for the CA and its RA, where the CA that sent its
    // certificate alone gave one.
    EXPECT_EQ(sk_X509_num(lstGet_mycert(0)->chain), 2);

    // Pending: the request is kept with its subject as given, then a poll
    // gets the certificate and the request goes.
    const std::string pending = Url("pending");
    // The result -2 tells a pending request from a failure, which is -1. The replace flag does not
    // remove the old identity yet; that waits until a certificate has arrived.
    ASSERT_EQ(cmt_enroll(nullptr, pending.c_str(), nullptr, "/CN=$MACADDR", 1024, CMT_TYPE_ANY, nullptr, nullptr,
                         nullptr, CMT_ENROLL_REPLACE),
              -2);
    ASSERT_EQ(lstCount_pendreqs(), 1);
    // The stored subject keeps $MACADDR unexpanded. The poll below passes the same unexpanded
    // text, and the expansion shows only in the certificate.
    EXPECT_EQ(lstGet_pendreq(0)->subject, "/CN=$MACADDR");
    EXPECT_TRUE(std::filesystem::exists(CertsPath("pending.txt")));
    EXPECT_EQ(Subject(lstGet_mycert(0)), "/CN=replaced");  // untouched while pending

    char* keyText = nullptr;
    int keyLength = 0;
    // The poll has to use the key of the pending request, because the certificate is issued for
    // that key and would not fit a new one.
    ASSERT_EQ(keyToPEM(lstGet_pendreq(0)->key, &keyText, &keyLength), 0);
    // The key length is 0 here, since the key is given and none has to be made.
    const int polled = cmt_enroll(keyText, pending.c_str(), nullptr, "/CN=$MACADDR", 0, CMT_TYPE_ANY, nullptr,
                                  nullptr, nullptr, CMT_ENROLL_POLL | CMT_ENROLL_REPLACE);
    // The text holds a private key, so it is wiped as it is freed. This stands before the
    // assertion on the result, which would leave the test early on a failure.
    OPENSSL_clear_free(keyText, static_cast<size_t>(keyLength));
    ASSERT_EQ(polled, 0);
    EXPECT_EQ(lstCount_pendreqs(), 0);
    EXPECT_FALSE(std::filesystem::exists(CertsPath("pending.txt")));
    EXPECT_EQ(Subject(lstGet_mycert(0)), "/CN=0011223344AA");

    // What was stored comes back at the next start.
    cleanup_certmgmt();
    // The lists were dropped from memory, so what is found after this start has been read from the
    // files.
    ASSERT_EQ(init_certmgmt(0, nullptr, nullptr), 0);
    ASSERT_EQ(lstCount_mycerts(), 1);
    EXPECT_EQ(Subject(lstGet_mycert(0)), "/CN=0011223344AA");
    // The URL must survive the restart together with the certificate, because a later renewal is
    // sent to it.
    EXPECT_EQ(lstGet_mycert(0)->url, pending);
    ExpectNoSecrets(log.Text() + s_responder->Log());
}

namespace {

// A clock to hand to cmt_set_clock. It runs on from 360 days ahead, which takes an identity that
// is not yet due at the real time past its renewal point.
time_t InAYear()
{
    return time(nullptr) + 360L * 86400;
}

} // namespace

TEST_F(EnrollmentTest, RenewalKeepsTheKeyAndReplacesTheCertificate)
{
    ASSERT_EQ(init_certmgmt(0, nullptr, nullptr), 0);
    const std::string url = Url("success");
    ASSERT_EQ(cmt_enroll(nullptr, url.c_str(), nullptr, "/CN=renewed", 1024, CMT_TYPE_SIP, nullptr, nullptr, nullptr,
                         0),
              0);
    // Both are deep copies, because the renewal replaces the record from which they come. They are
    // freed at the end of the test.
    X509* before = X509_dup(lstGet_mycert(0)->cert);
    EVP_PKEY* key = EVP_PKEY_dup(lstGet_mycert(0)->key);

    RenewCerts(90);  // not yet due
    EXPECT_EQ(X509_cmp(lstGet_mycert(0)->cert, before), 0);
    EXPECT_TRUE(bus.Texts().empty());

    // A CA that leaves the renewal pending: the request is kept once, with
    // the certificate's own key and marked as a renewal, and the renewal
    // stays requested.
    cmt_set_task_flags(CMT_RENEW);
    cmt_set_clock(InAYear);
    const std::string enrolledAt = lstGet_mycert(0)->url;
    // The renewal is sent to the URL in the record, so changing it in place redirects the renewal
    // to a CA that keeps it pending. The first URL is saved above and put back later.
    lstGet_mycert(0)->url = Url("pending-always");
    RenewCerts(90);
    // The second call meets the pending request left by the first and must not add another one.
    RenewCerts(90);
    ASSERT_EQ(lstCount_pendreqs(), 1);
    EXPECT_TRUE(cmt_keys_match(lstGet_pendreq(0)->key, key));
    EXPECT_EQ(lstGet_pendreq(0)->renew, 1);
    EXPECT_EQ(lstGet_pendreq(0)->subject, "/CN=renewed");
    EXPECT_EQ(X509_cmp(lstGet_mycert(0)->cert, before), 0);
    // While the request is pending the flag stays set and no status text goes out, so the renewal
    // is tried again and not reported as done.
    EXPECT_TRUE(cmt_test_task_flags(CMT_RENEW));
    EXPECT_TRUE(bus.Texts().empty());

    // Back to the CA that issues at once: the next call completes the renewal in spite of the
    // request left pending at the other URL.
    lstGet_mycert(0)->url = enrolledAt;
    RenewCerts(90);
    // Put back before the next assertion, which would end the test on a failure and leave the
    // moved clock to later tests.
    cmt_set_clock(nullptr);
    ASSERT_EQ(lstCount_mycerts(), 1);
    CMT_MYCERT* record = lstGet_mycert(0);
    EXPECT_NE(X509_cmp(record->cert, before), 0);
    EXPECT_EQ(Subject(record), "/CN=renewed");
    EXPECT_TRUE(cmt_keys_match(record->key, key));
    EXPECT_EQ(record->type, CMT_TYPE_SIP);
    EXPECT_EQ(bus.Texts(), std::vector<std::string> {"mycert_success"});
    EXPECT_FALSE(cmt_test_task_flags(CMT_RENEW));
    EXPECT_NE(s_responder->Log().find("messageType=19"), std::string::npos);
    X509_free(before);
    EVP_PKEY_free(key);
}

namespace {

// One node for the URL, with the default common name "$MACADDR".
void OneNode(const std::string& url)
{
    // Starts the list anew, so that it holds this one node. The node has to be added before its
    // members, which carry no node number of their own. A failed ASSERT here leaves only this
    // helper, not the test that called it.
    ASSERT_EQ(init_enroll_lst(), 0);
    ASSERT_EQ(cmt_add_el_empty_node(), 0);
    ASSERT_EQ(cmt_add_el_member(url.c_str(), CMT_EL_URL), 0);
    ASSERT_EQ(cmt_add_el_member("1024", CMT_EL_KEY_LENGTH), 0);
}

} // namespace

TEST_F(EnrollmentTest, EnrolmentListKeepsAMatchingIdentity)
{
    ASSERT_EQ(init_certmgmt(0, nullptr, nullptr), 0);
    const std::string url = Url("success");
    OneNode(url);
    // There is no identity yet, so this first pass enrols and sets the one that the later passes
    // are compared with.
    ASSERT_EQ(cmt_process_enroll_lst(), 0);
    ASSERT_EQ(lstCount_mycerts(), 1);
    X509* first = X509_dup(lstGet_mycert(0)->cert);
    // The log runs over the whole suite, so the count at this point is the base. PKIOperation is
    // the SCEP operation that carries a certificate request, so an unchanged count shows that no
    // enrolment was sent.
    const size_t requests = TestText::CountOf(s_responder->Log(), "PKIOperation");

    // The same subject and URL: nothing to do.
    OneNode(url);
    EXPECT_EQ(cmt_process_enroll_lst(), 0);
    // The same CA under another URL: only the URL changes.
    const std::string sameCa = Url("ra-ca-certs");
    OneNode(sameCa);
    EXPECT_EQ(cmt_process_enroll_lst(), 0);
    EXPECT_EQ(TestText::CountOf(s_responder->Log(), "PKIOperation"), requests);
    EXPECT_EQ(X509_cmp(lstGet_mycert(0)->cert, first), 0);
    EXPECT_EQ(lstGet_mycert(0)->url, sameCa);
    // The restart shows that the new URL was written to the file and not only changed in memory.
    cleanup_certmgmt();
    ASSERT_EQ(init_certmgmt(0, nullptr, nullptr), 0);
    EXPECT_EQ(lstGet_mycert(0)->url, sameCa);

    // Another CA: a new enrolment replaces the identity.
    OneNode(Url("ca-single"));
    EXPECT_EQ(cmt_process_enroll_lst(), 0);
    EXPECT_EQ(TestText::CountOf(s_responder->Log(), "PKIOperation"), requests + 1);
    EXPECT_NE(X509_cmp(lstGet_mycert(0)->cert, first), 0);
    // Four passes give four texts: a pass that keeps the identity reports success just like one
    // that enrols.
    EXPECT_EQ(bus.Texts(), std::vector<std::string>(4, "mycert_success"));
    X509_free(first);
}

TEST_F(EnrollmentTest, RequestsGoThroughTheProxy)
{
    ASSERT_EQ(init_certmgmt(0, nullptr, nullptr), 0);
    // The responder also plays the proxy. Names under .invalid are reserved and do not resolve, so
    // an answer can only have come through it.
    const std::string proxy = "127.0.0.1:" + std::to_string(s_responder->Port());
    DC_CERT* list = cmt_getca("http://scep.invalid/ca-single/pkiclient.exe", proxy.c_str(), "Via proxy");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count, 1u);
    freeDCCert(&list);
    // A request to a proxy has the full URL in its request line. The search stops at "Via" and so
    // does not depend on how the space in the identifier is encoded.
    EXPECT_NE(s_responder->Log().find("GET http://scep.invalid/ca-single/pkiclient.exe?operation=GetCACert&message=Via"),
              std::string::npos);
}

TEST_F(EnrollmentTest, CaChoiceAndFailures)
{
    LogCapture log;
    ASSERT_EQ(init_certmgmt(0, nullptr, nullptr), 0);
    struct Case {
        const char* mode;
        const char* line;
    };
    // The logged line tells which step failed: a web page in place of the CA certificate ends the
    // enrolment at "getca failed", the other two modes at "enroll failed".
    const Case cases[] = {
        {"failure/2", "enroll failed"},
        {"html", "getca failed"},
        {"http-error", "enroll failed"},
    };
    for (const Case& c : cases) {
        const std::string url = Url(c.mode);
        EXPECT_EQ(cmt_enroll(nullptr, url.c_str(), nullptr, "/CN=x", 1024, CMT_TYPE_ANY, nullptr, nullptr, nullptr, 0),
                  -1)
            << c.mode;
        EXPECT_TRUE(log.Contains(c.line)) << c.mode;
    }
    EXPECT_EQ(lstCount_mycerts(), 0);
    // A refused request must not stay in the pending list, where it would look like one still to
    // be polled.
    EXPECT_EQ(lstCount_pendreqs(), 0);

    // Two CA certificates, neither of which signs.
    TestCerts::Key key = TestCerts::NewKey();
    TestCerts::CertFields fields;
    fields.subject = {{"CN", "no usage"}};
    // Once a certificate has a key usage, what it does not name is not permitted. With
    // keyEncipherment alone it can receive encrypted data but not sign.
    fields.keyUsage = "keyEncipherment";
    const std::string pem = TestCerts::ToPem(TestCerts::MakeCert(key.get(), fields).get());
    // Both entries point into pem, which therefore has to outlive the list. The texts belong to
    // that string, so the list must not be given to freeDCCert.
    char* texts[] = {const_cast<char*>(pem.c_str()), const_cast<char*>(pem.c_str())};
    DC_CERT list {2, texts};
    const std::string url = Url("success");
    // The same URL enrols successfully in other tests, so the failure here comes from the
    // certificates passed in.
    EXPECT_EQ(cmt_enroll(nullptr, url.c_str(), nullptr, "/CN=x", 1024, CMT_TYPE_ANY, nullptr, &list, nullptr, 0), -1);
    EXPECT_TRUE(log.Contains("cmt_enroll:No appropriate CA certificate for digital signature"));
    // Polling and renewing need the key.
    EXPECT_EQ(cmt_enroll(nullptr, url.c_str(), nullptr, "/CN=x", 1024, CMT_TYPE_ANY, nullptr, nullptr, nullptr,
                         CMT_ENROLL_POLL),
              -1);
    EXPECT_TRUE(log.Contains("cmt_enroll:Pending/Renewal - private key must be specified"));
}

// A CA whose reply never ends is cut off at the transport's bound, long
// before the exchange's time-out; the identity and its file stay.
TEST_F(EnrollmentTest, EndlessReplyIsRefusedAndTheIdentityStays)
{
    LogCapture log;
    ASSERT_EQ(init_certmgmt(0, nullptr, nullptr), 0);
    const std::string url = Url("ca-single");
    ASSERT_EQ(cmt_enroll(nullptr, url.c_str(), nullptr, "/CN=kept", 1024, CMT_TYPE_ANY, nullptr, nullptr, nullptr, 0),
              0);
    const std::string stored = TestFiles::ReadFileText(CertsPath("mycert-01.p12"));

    const std::string endless = Url("endless");
    const auto start = std::chrono::steady_clock::now();
    // The replace flag permits giving up the old identity. The test shows that it is given up only
    // for a new certificate, not for a mere attempt.
    EXPECT_EQ(cmt_enroll(nullptr, endless.c_str(), nullptr, "/CN=x", 1024, CMT_TYPE_ANY, nullptr, nullptr, nullptr,
                         CMT_ENROLL_REPLACE),
              -1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_TRUE(log.Contains("HttpDownloadCBFunc: reply refused: larger than 1048576 bytes")) << log.Text();
    ASSERT_EQ(lstCount_mycerts(), 1);
    EXPECT_EQ(Subject(lstGet_mycert(0)), "/CN=kept");
    EXPECT_TRUE(TestFiles::ReadFileText(CertsPath("mycert-01.p12")) == stored); // bytes: not printed
}

TEST_F(EnrollmentTest, TasksEnrolPendingAndPollUntilShutdown)
{
    LogCapture log;
    Utils::CThread task;
    ASSERT_EQ(task.Start(L"cmt_main", tsk_cmt_init, nullptr, 210, 0), 0);
    // The two texts are "expiry list" and "load_certs_done". After them the task has loaded its
    // certificates and waits at the hold set by the fixture.
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return bus.Texts().size() >= 2; }, kEnrolWait));

    // As the security manager does: the node, then the requests, then the
    // hold is released.
    ASSERT_EQ(init_enroll_lst(), 0);
    ASSERT_EQ(cmt_add_el_empty_node(), 0);
    ASSERT_EQ(cmt_add_el_member(Url("pending").c_str(), CMT_EL_URL), 0);
    // Only the organisation is given, and the default common name is added to it, which makes the
    // subject /O=Org/CN=0011223344AA.
    ASSERT_EQ(cmt_add_el_member("O=Org", CMT_EL_DN), 0);
    // Set before the hold is released: in the other order the task could pass the hold and find no
    // request to serve.
    cmt_set_task_flags(CMT_ENROLL);
    // A toggle flips the flag, so it releases the hold only because SetUp has set it.
    cmt_toggle_task_flags(CMT_HOLD);

    // "cmt_main" leaves the request pending; "cmt_pending" polls it at once
    // and gets the certificate, then ends.
    ASSERT_TRUE(
        TestThreads::WaitUntil([] { return lstCount_mycerts() == 1 && !cmt_test_task_flags(CMT_PENDING); }, kEnrolWait))
        << log.Text();
    EXPECT_EQ(Subject(lstGet_mycert(0)), "/O=Org/CN=0011223344AA");
    EXPECT_EQ(lstCount_pendreqs(), 0);
    // The list is compared exactly: the certificate that the poll brings adds no text of its own
    // after "mycert_pending".
    EXPECT_EQ(bus.Texts(), (std::vector<std::string> {"expiry list", "load_certs_done", "mycert_pending"}));

    cmt_assign_task_flags(CMT_SHUTDOWN);
    EXPECT_TRUE(task.End(10000));
    EXPECT_FALSE(cmt_is_initialized());
    EXPECT_TRUE(log.Contains("Pending Task Exiting"));
    ExpectNoSecrets(log.Text());
}

TEST_F(EnrollmentTest, ShutdownDuringHoldStartsNoPendingTask)
{
    LogCapture log;
    Utils::CThread task;
    ASSERT_EQ(task.Start(L"cmt_main", tsk_cmt_init, nullptr, 210, 0), 0);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return bus.Texts().size() >= 2; }, kEnrolWait));
    // Replaces all flags, so the hold goes in the same step in which the shutdown is set. The task
    // must notice the shutdown when its hold ends and must not take up work first.
    cmt_assign_task_flags(CMT_SHUTDOWN);
    EXPECT_TRUE(task.End(10000));
    EXPECT_EQ(bus.Texts(), (std::vector<std::string> {"expiry list", "load_certs_done"}));
    EXPECT_FALSE(log.Contains("cmt_pending"));
    EXPECT_FALSE(cmt_is_initialized());
}

// A renewal request is served by the loop of "cmt_main" once the renewal
// point of the identity has passed: the certificate is renewed with its own
// key and the request is cleared. With nothing left to serve the task
// sleeps: it does not wake once an idle wait.
TEST_F(EnrollmentTest, TaskServesARenewalRequest)
{
    LogCapture log;
    ASSERT_EQ(init_certmgmt(0, nullptr, nullptr), 0);
    ASSERT_EQ(cmt_enroll(nullptr, Url("success").c_str(), nullptr, "/CN=renewed", 1024, CMT_TYPE_SIP, nullptr,
                         nullptr, nullptr, 0),
              0);
    // Shuts the library down after storing an identity, so that the task below finds it in the
    // files, as after an ordinary start.
    cleanup_certmgmt();

    Utils::CThread task;
    ASSERT_EQ(task.Start(L"cmt_main", tsk_cmt_init, nullptr, 210, 0), 0);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return bus.Texts().size() >= 2; }, kEnrolWait));
    ASSERT_EQ(lstCount_mycerts(), 1);
    X509* before = X509_dup(lstGet_mycert(0)->cert);
    EVP_PKEY* key = EVP_PKEY_dup(lstGet_mycert(0)->key);
    // The responder's log covers the whole suite, so the check further down looks for exactly one
    // more than this count.
    const size_t renewalsBefore = TestText::CountOf(s_responder->Log(), "messageType=19");

    // The clock moves before the hold is released. Otherwise the task could look at the
    // certificate at the real time and find it not yet due.
    cmt_set_clock(InAYear);
    cmt_set_task_flags(CMT_RENEW);
    cmt_toggle_task_flags(CMT_HOLD);
    // The outcome is kept in a variable, so that the real clock is back before anything is
    // checked.
    const bool served = TestThreads::WaitUntil([] { return !cmt_test_task_flags(CMT_RENEW); }, kEnrolWait);
    cmt_set_clock(nullptr);
    EXPECT_TRUE(served) << log.Text();
    if (served) {
        ASSERT_EQ(lstCount_mycerts(), 1);
        EXPECT_NE(X509_cmp(lstGet_mycert(0)->cert, before), 0);
        EXPECT_TRUE(cmt_keys_match(lstGet_mycert(0)->key, key));
        EXPECT_EQ(Subject(lstGet_mycert(0)), "/CN=renewed");
        EXPECT_EQ(TestText::CountOf(s_responder->Log(), "messageType=19"), renewalsBefore + 1);
        EXPECT_EQ(bus.Texts(), (std::vector<std::string> {"expiry list", "load_certs_done", "mycert_success"}));
    }
    X509_free(before);
    EVP_PKEY_free(key);

    // Three idle waits of ten units of 20 ms.
    const long wakes = TestThreads::WakeUpsOfThreadsNamed("cmt_main");
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_LE(TestThreads::WakeUpsOfThreadsNamed("cmt_main") - wakes, 1);

    cmt_assign_task_flags(CMT_SHUTDOWN);
    EXPECT_TRUE(task.End(10000));
    ExpectNoSecrets(log.Text());
}
