#include "endpoint/tests/SecurityManagerTesting.h"

#include "testing/PeerProcess.h"
#include "testing/TestText.h"
#include "external/certmgmt/CmtLibrary.h"
#include "external/certmgmt/CmtMyCertList.h"
#include "external/certmgmt/CmtRenew.h"
#include "external/certmgmt/CmtStationData.h"
#include "external/certmgmt/CmtTasks.h"
#include "message/ApplicationMessages.h"
#include "message/PagePersonalMessages.h"

#include <algorithm>
#include <sstream>

using namespace sectest;
using SecurityUtils::CSecurityManager;

namespace {

const char kDisplayWait[] = "display_wait_mycert";
const char kDisplaySuccess[] = "display_mycert_success";
const char kDisplayFailure[] = "display_mycert_failure";
const char kDisplayPending[] = "display_mycert_pending";

} // namespace

// Without a trusted certificate the start goes on: the TLS context trusts the
// system's CA certificates and says so once, also when the certificate
// task's report reloads it.
TEST_F(SecurityManagerFixture, StartsWithoutTrustedCertificates)
{
    m_provider->trusted = false;
    ASSERT_TRUE(MakeManager().Initialize());
    ASSERT_TRUE(bustest::WaitUntil([&] { return m_log.Contains("Process load certificates done event"); }));
    m_manager->Stop();
    const std::string log = m_log.Text();
    const std::string warning = "the system's CA certificates are trusted until there is one";
    const size_t first = log.find(warning);
    EXPECT_NE(first, std::string::npos);
    EXPECT_EQ(log.find(warning, first + 1), std::string::npos);
    EXPECT_FALSE(m_log.Contains("Unable to"));
}

TEST_F(SecurityManagerFixture, TlsContextFailureStopsTheStartAndASecondInitializeStartsNothing)
{
    m_provider->ownCert = true;
    m_provider->mismatchedKey = true;
    EXPECT_FALSE(MakeManager().Initialize());
    EXPECT_TRUE(m_log.Contains("Unable to initialize Secure network interface."));
    m_provider->mismatchedKey = false;
    EXPECT_FALSE(m_manager->Initialize());  // still the failed start
    EXPECT_EQ(CScriptedTask::runs, 0);

    EXPECT_TRUE(MakeManager().Initialize());
    EXPECT_TRUE(m_manager->Initialize());
    ASSERT_TRUE(bustest::WaitUntil([] { return CScriptedTask::runs == 1; }));
    m_manager->Stop();
    EXPECT_EQ(CScriptedTask::runs, 1);
}

// The start-up wait for each identity kind and wait mode, with the
// certificate task reporting as scripted. Every case ends on its own.
TEST_F(SecurityManagerFixture, StartupWaitPerIdentityKind)
{
    // The wait shows its last count once it has ended.
    const auto ended = [this] { return DisplayCount(kDisplayWait) >= 2; };
    struct Case {
        const char* name;
        const wchar_t* type;
        const wchar_t* wait;
        STaskScript script;
        bool ownCert;
        bool waitShown;
        size_t success, failure, pending;
    } cases[] = {
        {"none", L"0", L"1", {}, false, true, 0, 0, 0},
        {"file", L"1", L"1", {}, false, true, 0, 0, 0},
        {"download stored", L"2", L"1", {CMT_STATUS_IDENTITY_DONE, "", false, {}, {}}, false, true, 1, 0, 0},
        // The outcome reaches the manager only after the wait saw the
        // download over and ended: it is still shown, after the wait's count.
        {"download stored late", L"2", L"1", {CMT_STATUS_IDENTITY_DONE, "", false, {}, ended}, false, true, 1, 0, 0},
        {"download failed", L"2", L"1", {CMT_STATUS_MYCERT_FAILURE, "", false, {}, {}}, false, true, 0, 1, 0},
        {"download failed late", L"2", L"1", {CMT_STATUS_MYCERT_FAILURE, "", false, {}, ended}, false, true, 0, 1, 0},
        {"download silent", L"2", L"1", {}, false, true, 0, 0, 0},
        {"scep pending", L"3", L"1", {"", CMT_STATUS_MYCERT_PENDING, false, {}, {}}, false, true, 0, 0, 1},
        {"scep issued", L"3", L"1", {"", CMT_STATUS_MYCERT_SUCCESS, false, {}, {}}, false, true, 1, 0, 0},
        {"scep failed", L"3", L"1", {"", CMT_STATUS_MYCERT_FAILURE, false, {}, {}}, false, true, 0, 1, 0},
        // Issued while nobody waits: no display.
        {"scep without wait", L"3", L"0", {"", CMT_STATUS_MYCERT_SUCCESS, false, {}, {}}, false, false, 0, 0, 0},
        {"scep with own certificate", L"3", L"1", {}, true, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        CScriptedTask::script = c.script;
        // The outcome comes while start-up shows its wait.
        if (c.waitShown)
            CScriptedTask::script.outcomeGate = [this] { return DisplayCount(kDisplayWait) > 0; };
        m_provider->ownCert = c.ownCert;
        Configure({{L"IdentityCertType", c.type},
                   {L"MyCertWait", c.wait},
                   {L"MyCertURL", L"http://ca.test/scep"},
                   {L"SCEPPassword", L"Chall3nge-Secret"}});
        ASSERT_TRUE(MakeManager().Initialize());
        ASSERT_TRUE(ProcessTrustCertsReturns());
        // The statuses still on their way are in once the listener stopped.
        const bool outcomeExpected = c.success + c.failure + c.pending > 0;
        if (outcomeExpected) {
            EXPECT_TRUE(bustest::WaitUntil([&] {
                return DisplayCount(kDisplaySuccess) + DisplayCount(kDisplayFailure) + DisplayCount(kDisplayPending) > 0;
            }));
        }
        m_manager->Stop();
        EXPECT_EQ(DisplayCount(kDisplayWait) > 0, c.waitShown);
        EXPECT_EQ(DisplayCount(kDisplaySuccess), c.success);
        EXPECT_EQ(DisplayCount(kDisplayFailure), c.failure);
        EXPECT_EQ(DisplayCount(kDisplayPending), c.pending);
        // The outcome is the last thing shown.
        if (outcomeExpected) {
            EXPECT_NE(Displays().back().first, kDisplayWait);
        }
        EXPECT_FALSE(m_log.Contains("Chall3nge-Secret"));
    }
}

// Kinds 0 and 1 wait one step once the trusted certificates are in.
TEST_F(SecurityManagerFixture, KindsWithoutTaskWorkWaitOneStep)
{
    Configure({{L"IdentityCertType", L"1"}});
    ASSERT_TRUE(MakeManager().Initialize());
    ASSERT_TRUE(ProcessTrustCertsReturns());
    m_manager->Stop();
    const std::vector<std::pair<std::string, std::string>> expected = {{kDisplayWait, ""}, {kDisplayWait, "1 secs"}};
    EXPECT_EQ(Displays(), expected);
    EXPECT_FALSE(cmt_test_task_flags(CMT_DNLOAD_IDENTITY | CMT_ENROLL));
}

TEST_F(SecurityManagerFixture, EnrolmentListAndLibrarySettingsFromTheConfiguration)
{
    Configure({{L"IdentityCertType", L"3"},
               {L"MyCertWait", L"0"},
               {L"MyCertURL", L"http://ca.test/scep"},
               {L"MyCertKeyLen", L"2048"},
               {L"MyCertDN", L"/O=Org/OU=Unit"},
               {L"MyCertCN", L"$MACADDR"},
               {L"MyCertCAIdentifier", L"TestCA"},
               {L"MyCertRenew", L"75"},
               {L"HttpProxy", L"proxy.test:3128"},
               {L"SCEPPassword", L"$PASSWD"}});
    ASSERT_TRUE(MakeManager().Initialize());
    ASSERT_TRUE(ProcessTrustCertsReturns());
    EXPECT_TRUE(cmt_test_task_flags(CMT_ENROLL | CMT_PENDING));
    CMT_ENROLL_NODE node;
    ASSERT_TRUE(cmt_get_el_node(0, node));
    EXPECT_EQ(node.url, "http://ca.test/scep");
    EXPECT_EQ(node.keyLength, 2048);
    EXPECT_EQ(node.dn, "/O=Org/OU=Unit");
    EXPECT_EQ(node.cn, "$MACADDR");
    EXPECT_EQ(node.caId, "TestCA");
    EXPECT_EQ(cmt_GetRenewAfter(), 75);
    EXPECT_EQ(cmt_GetHTTPProxy(), "proxy.test:3128");
    EXPECT_STREQ(cmt_get_ChallengeTemplate(), "$PASSWD");
    m_manager->Stop();
    cmt_set_ChallengeTemplate(nullptr);
    cmt_SetRenewAfter(CMT_DEFAULT_RENEW_PERCENT);
}

// A key length set by a source is used (1024 included); the table's default
// of 1024 bits is not, the node keeps 2048.
TEST_F(SecurityManagerFixture, EnrolmentKeyLength)
{
    for (const wchar_t* length : {L"1024", L""}) {
        SCOPED_TRACE(TestText::Utf8(length));
        TearDown();
        SetUp();
        Configure({{L"IdentityCertType", L"3"}, {L"MyCertWait", L"0"}, {L"MyCertURL", L"http://ca.test/scep"}});
        if (*length)
            Configure({{L"MyCertKeyLen", length}});
        ASSERT_TRUE(MakeManager().Initialize());
        ASSERT_TRUE(ProcessTrustCertsReturns());
        CMT_ENROLL_NODE node;
        ASSERT_TRUE(cmt_get_el_node(0, node));
        EXPECT_EQ(node.keyLength, *length ? 1024 : 2048);
        m_manager->Stop();
    }
}

// Without an enrolment URL nothing is enrolled and start-up does not wait.
TEST_F(SecurityManagerFixture, EnrolmentWithoutUrlDoesNotWait)
{
    Configure({{L"IdentityCertType", L"3"}, {L"MyCertWait", L"1"}});
    ASSERT_TRUE(MakeManager().Initialize());
    ASSERT_TRUE(ProcessTrustCertsReturns());
    m_manager->Stop();
    EXPECT_EQ(cmt_count_el_nodes(), 0);
    EXPECT_EQ(DisplayCount(kDisplayWait), 0u);
    EXPECT_TRUE(m_log.Contains("no enrolment URL"));
}

// With no outcome ever reported the wait counts its seconds until Stop ends it.
TEST_F(SecurityManagerFixture, StopEndsTheStartupWait)
{
    Configure({{L"IdentityCertType", L"3"}, {L"MyCertWait", L"1"}, {L"MyCertURL", L"http://ca.test/scep"}});
    ASSERT_TRUE(MakeManager().Initialize());
    auto done = std::async(std::launch::async, [&] { return m_manager->ProcessTrustCerts(); });
    EXPECT_TRUE(bustest::WaitUntil([&] { return DisplayCount(kDisplayWait) >= 4; }));
    m_manager->Stop();
    ASSERT_EQ(done.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_TRUE(done.get());
    const auto displays = Displays();
    ASSERT_GE(displays.size(), 4u);
    EXPECT_EQ(displays[0], std::make_pair(std::string(kDisplayWait), std::string()));
    EXPECT_EQ(displays[1].second, "1 secs");
    EXPECT_EQ(displays[3].second, "3 secs");
    EXPECT_TRUE(m_log.Contains("stopped while waiting for my certificate"));
    EXPECT_TRUE(m_manager->Stop());  // a second stop does nothing
}

// A certificate task that ended (its loading failed) never reports: the wait
// ends instead of holding start-up for ever.
TEST_F(SecurityManagerFixture, TaskThatEndedEndsTheStartupWait)
{
    CScriptedTask::script.endAfterHold = true;
    Configure({{L"IdentityCertType", L"3"}, {L"MyCertWait", L"1"}, {L"MyCertURL", L"http://ca.test/scep"}});
    ASSERT_TRUE(MakeManager().Initialize());
    ASSERT_TRUE(ProcessTrustCertsReturns());
    EXPECT_TRUE(m_log.Contains("the certificate task has ended"));
}

// A failed enrolment is reported twice ("mycert_failure" from the enrolment
// and from the task): it is displayed exactly once, waiting or not, until
// another outcome arrives. The manager's own display texts coming back are
// ignored.
TEST_F(SecurityManagerFixture, FailureDisplayedOncePerOutcome)
{
    ASSERT_TRUE(MakeManager().Initialize());
    ASSERT_TRUE(ProcessTrustCertsReturns());
    m_events.Clear();
    const auto report = [&](const wchar_t* type) {
        Msg::CNetworkStatusEvent event;
        event.type = type;
        Post(event);
    };
    for (const wchar_t* type : {L"mycert_failure", L"mycert_failure", L"display_mycert_failure", L"unknown"})
        report(type);
    report(L"mycert_pending");
    report(L"mycert_failure");
    EXPECT_TRUE(bustest::WaitUntil([&] { return DisplayCount(kDisplayFailure) == 2; }));
    m_manager->Stop();
    EXPECT_EQ(DisplayCount(kDisplayFailure), 2u);
    EXPECT_EQ(Displays().size(), 2u);  // pending shows nothing while nobody waits
}

// The renewal timer from the own certificate's renewal point, clamped to
// what a 32-bit millisecond count holds; a point that has passed requests
// the renewal instead.
TEST_F(SecurityManagerFixture, RenewalTimerFromTheRenewalPoint)
{
    static time_t s_now = 0;
    cmt_set_clock([] { return s_now; });
    const time_t base = 1900000000;
    struct Case {
        const char* name;
        time_t notBefore, notAfter;
        unsigned timeoutMs;
        bool renew;
    } cases[] = {
        {"in 1000 s", base - 8000, base + 2000, 1000000u, false},
        {"clamped", base - 86400, base + 1000 * 86400, CSecurityManager::kMaxRenewIntervalSeconds * 1000u, false},
        {"due", base - 9500, base + 500, 0u, true},
        {"expired", base - 20000, base - 10000, 0u, true},
    };
    ASSERT_TRUE(MakeManager().Initialize());
    ASSERT_EQ(lstInit_mycerts(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s_now = base;
        cmt_change_task_flags(CMT_RENEW, 0);
        lstCleanup_mycert(0);
        CTestIdentity identity(c.notBefore, c.notAfter);
        EVP_PKEY_up_ref(identity.key);
        X509_up_ref(identity.cert);
        ASSERT_EQ(lstAdd_mycert(identity.key, identity.cert, nullptr, 255, "http://ca.test/scep", nullptr), 0);
        Msg::CSystemClockInitializedEvent clock;
        Post(clock);
        if (c.renew) {
            EXPECT_TRUE(bustest::WaitUntil([] { return cmt_test_task_flags(CMT_RENEW); }));
            EXPECT_EQ(m_manager->GetRenewTimerTimeout(), 0u);
        } else {
            EXPECT_TRUE(bustest::WaitUntil([&] { return m_manager->GetRenewTimerTimeout() == c.timeoutMs; }));
            EXPECT_FALSE(cmt_test_task_flags(CMT_RENEW));
            // When the timer fires after the renewal point, the renewal is requested.
            s_now = c.notAfter - 1;
            Msg::CTimerMessage fired;
            fired.Init(CSecurityManager::kRenewTimerId, m_manager->GetListenerId(), 100, L"CertRenewTimer", -2);
            Post(fired);
            EXPECT_TRUE(bustest::WaitUntil([] { return cmt_test_task_flags(CMT_RENEW); }));
        }
    }
    // A new own certificate re-arms the timer; the clock counts as set
    // without the clock event.
    m_manager->Stop();
    MakeManager();
    ASSERT_TRUE(m_manager->Initialize());
    s_now = base;
    lstCleanup_mycert(0);
    CTestIdentity renewed(base - 8000, base + 2000);
    EVP_PKEY_up_ref(renewed.key);
    X509_up_ref(renewed.cert);
    ASSERT_EQ(lstAdd_mycert(renewed.key, renewed.cert, nullptr, 255, "http://ca.test/scep", nullptr), 0);
    Msg::CNetworkStatusEvent success;
    success.type = L"mycert_success";
    Post(success);
    EXPECT_TRUE(bustest::WaitUntil([&] { return m_manager->GetRenewTimerTimeout() == 1000000u; }));

    // Without exactly one own certificate no timer is armed.
    lstCleanup_mycert(1);
    Msg::CSystemClockInitializedEvent clock;
    Post(clock);
    EXPECT_TRUE(bustest::WaitUntil([&] { return m_log.Contains("Cert renew timer will not be started"); }));
    m_manager->Stop();
    cmt_set_clock(nullptr);
}

// The own certificate with its private key goes to the requester alone; the
// trusted list is public and broadcast to every listener of the certificate
// category, the requester among them. No key reaches the log.
TEST_F(SecurityManagerFixture, OwnCertificateToTheRequesterAloneTrustedListToEveryone)
{
    m_provider->ownCert = true;
    ASSERT_TRUE(MakeManager().Initialize());
    bustest::CRecordingListener requester;
    requester.SetCategories(bustest::Categories({Msg::MSG_CATEGORY_CERTIFICATES}));
    GetMessageManager()->AddMessageListener(&requester);

    const auto received = [](const bustest::CRecordingListener& listener, int typeId) {
        std::vector<Msg::MessagePtr> found;
        for (const Msg::MessagePtr& message : listener.Messages())
            if (message->typeId == typeId)
                found.push_back(message);
        return found;
    };

    Msg::CGetMyCertRequest mine;
    mine.senderId = requester.GetListenerId();
    mine.requestId = 7;
    mine.clientId = 3;
    Post(mine);
    ASSERT_TRUE(bustest::WaitUntil([&] { return !received(requester, Msg::eMSG_GET_MY_CERT_RESPONSE).empty(); }));
    const auto& answer =
        static_cast<const Msg::CGetMyCertResponse&>(*received(requester, Msg::eMSG_GET_MY_CERT_RESPONSE)[0]);
    EXPECT_EQ(answer.statusCode, 0u);
    EXPECT_EQ(answer.requestId, 7u);
    EXPECT_EQ(answer.clientId, 3u);
    EXPECT_EQ(TestText::Utf8(answer.myCert), m_identity.CertPem());
    EXPECT_EQ(TestText::Utf8(answer.myPrivateKey), m_identity.KeyPem());

    // A request without a sender: its answer would reach every listener, so
    // it carries neither key nor certificate.
    Msg::CGetMyCertRequest anonymous;
    Post(anonymous);
    ASSERT_TRUE(bustest::WaitUntil([&] { return !received(m_events, Msg::eMSG_GET_MY_CERT_RESPONSE).empty(); }));

    Msg::CGetTrustedCertListRequest trusted;
    trusted.senderId = requester.GetListenerId();
    trusted.requestId = 8;
    trusted.clientId = 4;
    Post(trusted);
    ASSERT_TRUE(bustest::WaitUntil([&] {
        return !received(requester, Msg::eMSG_GET_TRUSTED_CERT_LIST_RESPONSE).empty() &&
               !received(m_events, Msg::eMSG_GET_TRUSTED_CERT_LIST_RESPONSE).empty();
    }));
    m_manager->Stop();
    GetMessageManager()->RemoveMessageListener(&requester);

    for (const bustest::CRecordingListener* listener : {&requester, &m_events}) {
        const auto lists = received(*listener, Msg::eMSG_GET_TRUSTED_CERT_LIST_RESPONSE);
        ASSERT_EQ(lists.size(), 1u);
        const auto& list = static_cast<const Msg::CGetTrustedCertListResponse&>(*lists[0]);
        EXPECT_EQ(list.statusCode, 0u);
        EXPECT_EQ(list.requestId, 8u);
        EXPECT_EQ(list.clientId, 4u);
        ASSERT_EQ(list.TrustedCerts.GetCount(), 1u);
        EXPECT_EQ(TestText::Utf8(*list.TrustedCerts.GetAt(0)), m_identity.CertPem());
    }

    // The bystander got the refused answer of the anonymous request only.
    const auto bystander = received(m_events, Msg::eMSG_GET_MY_CERT_RESPONSE);
    ASSERT_EQ(bystander.size(), 1u);
    const auto& refused = static_cast<const Msg::CGetMyCertResponse&>(*bystander[0]);
    EXPECT_EQ(refused.statusCode, 1u);
    EXPECT_TRUE(refused.myPrivateKey.IsEmpty());
    EXPECT_TRUE(refused.myCert.IsEmpty());

    const std::string log = m_log.Text();
    EXPECT_EQ(log.find("PRIVATE KEY"), std::string::npos);
    std::istringstream lines(m_identity.KeyPem());
    std::string line;
    while (std::getline(lines, line)) {
        if (line.find("-----") == std::string::npos) {
            EXPECT_EQ(log.find(line), std::string::npos);
        }
    }
}

// With the library's own certificate task: it loads the (empty) certificate
// folder, reports, serves the requests once released, and ends on Stop. An
// enrolment whose certificate authority cannot be reached is reported twice
// by the task and displayed once.
TEST_F(SecurityManagerFixture, RunsTheLibraryCertificateTask)
{
    const std::wstring unreachable =
        L"http://127.0.0.1:" + std::to_wstring(TestPeers::FreePort()) + L"/scep";
    struct Case {
        const char* name;
        std::vector<std::pair<std::wstring, std::wstring>> values;
        // Compared without the wait's own displays, which a quick outcome
        // may come before.
        bool outcomesOnly;
        std::vector<std::pair<std::string, std::string>> displays;
    } cases[] = {
        {"no identity", {{L"IdentityCertType", L"0"}}, false, {{kDisplayWait, ""}, {kDisplayWait, "1 secs"}}},
        {"enrolment fails",
         {{L"IdentityCertType", L"3"}, {L"MyCertWait", L"1"}, {L"MyCertURL", unreachable}},
         true,
         {{kDisplayFailure, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Configure(c.values);
        m_manager = std::make_unique<CSecurityManager>(m_configuration, &tsk_cmt_init);
        m_manager->SetWaitStep(kStep);
        ASSERT_TRUE(m_manager->Initialize());
        EXPECT_TRUE(bustest::WaitUntil([&] { return m_log.Contains("Process load certificates done event"); }));
        ASSERT_TRUE(ProcessTrustCertsReturns());
        EXPECT_FALSE(cmt_test_task_flags(CMT_DNLOAD_TRUST | CMT_HOLD | CMT_ENROLL));
        EXPECT_TRUE(m_manager->Stop());
        auto displays = Displays();
        if (c.outcomesOnly)
            displays.erase(std::remove_if(displays.begin(), displays.end(),
                                          [](const auto& display) { return display.first == kDisplayWait; }),
                           displays.end());
        EXPECT_EQ(displays, c.displays);
        if (c.outcomesOnly) {
            // The task did report the failure twice.
            EXPECT_EQ(TestText::CountOf(m_log.Text(), "Process my certificate failed"), 2u);
        }
        EXPECT_FALSE(m_log.Contains("did not end in time"));
        EXPECT_FALSE(cmt_is_initialized());
    }
}
