// The per-server signaling manager with fake sub-managers and a fake signal
// interface. The bus's timer thread is stopped: the tests step its passes
// (100 ms each) and hand fired timers and posted activity events back to the
// manager, as the master's listener would.
#include "manager/signal/SignalingManager.h"

#include "adaptor/signal/zhsip/SipConfigInformation.h"
#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "testing/LogCapture.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TestConfiguration.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageCategory.h"
#include "manager/signal/SignalInterface.h"
#include "manager/signal/tests/FakeSignalInterface.h"
#include "manager/signal/tests/FakeSubManagers.h"
#include "manager/signal/tests/SteppedTimers.h"
#include "message/CallEventMessages.h"
#include "message/FeatureAgentMessages.h"
#include "message/LoginMessages.h"
#include "message/MessageTypeIds.h"
#include "message/SignalEvents.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Control::CSignalingManager;

constexpr int kServerId = 3;
const wchar_t* const kSubManagerNames[] = {L"ztl",        L"mwi",          L"presence",
                                           L"kfwprofile", L"registration", L"remotesession"};

// Records the adaptor's ClearDialogs with the number of deactivation
// completions already posted at that moment.
class COrderedAdaptor : public CFakeSipSignalAdaptor {
public:
    explicit COrderedAdaptor(std::function<size_t()> completions) : m_completions(std::move(completions)) {}
    void ClearDialogs() override
    {
        CFakeSipSignalAdaptor::ClearDialogs();
        completionsBeforeClear = m_completions();
    }
    size_t completionsBeforeClear = 0;

private:
    std::function<size_t()> m_completions;
};

class SignalingManagerTest : public ::testing::Test {
public:
    void SetUp() override { ASSERT_TRUE(TestConfig::LoadParameterTable(m_configuration)); }
    void TearDown() override { m_manager.reset(); }

    void SetInt(int32_t number, int32_t value)
    {
        ASSERT_EQ(0, m_configuration.SetParameter(number, Utils::CStringW(value), false, true));
    }
    // Builds and initialises the manager (ownership by a shared pointer
    // first, as the master does).
    void Build(const wchar_t* user = L"sip:alice@corp.test", const wchar_t* proxy = L"192.0.2.8", int32_t transport = 2)
    {
        CSignalingManager::CSubManagers parts;
        auto signal = std::make_unique<CFakeSignalInterface>();
        auto adaptor = std::make_unique<COrderedAdaptor>(
            [this] { return Posted(Msg::eMSG_SM_DEACTIVATION_COMPLETE_EVENT).size(); });
        m_adaptor = adaptor.get();
        signal->adaptor = std::move(adaptor);
        m_signal = signal.get();
        parts.signalInterface = std::move(signal);
        parts.sessions = Own(m_sessions, m_journal);
        parts.features = Own(m_features, m_journal, "features");
        parts.presence = Own(m_presence, m_journal, "presence");
        parts.mwi = Own(m_mwi, m_journal, "mwi");
        parts.profile = Own(m_profile, m_journal, "profile");
        parts.remoteSessions = Own(m_remoteSessions, m_journal, "remotesession");
        parts.master = &m_master;
        m_manager = std::make_shared<CSignalingManager>(kServerId, std::move(parts));
        m_manager->SetConfigurationManager(&m_configuration);

        CSignalingManager::CInitArgs args;
        args.listener = &m_clock.Listener();
        args.userName = user;
        args.password = L"pw-secret";
        args.proxyServer = proxy;
        args.userId = L"alice";
        args.transportType = transport;
        args.transportPort = 5061;
        ASSERT_TRUE(m_manager->Initialize(args));
        m_journal->clear();
        ClearPosted();
    }

    template <class Fake, class... Args>
    std::unique_ptr<Fake> Own(Fake*& raw, Args&&... args)
    {
        auto fake = std::make_unique<Fake>(std::forward<Args>(args)...);
        raw = fake.get();
        return fake;
    }

    void Deliver(const Msg::CBaseMessage& message) { m_manager->OnMessageReceived(Msg::MessagePtr(message.Clone())); }
    void Activity(const wchar_t* name, int32_t state)
    {
        Msg::CSubscriptionActivityEvent event;
        event.ManagerName = name;
        event.state = state;
        event.targetId = kServerId;
        Deliver(event);
    }
    void FeatureSet(bool flag)
    {
        Msg::CFeatureSetDiscovered event;
        event.qeltoEnvironment = flag;
        event.signalingManagerId = kServerId;
        Deliver(event);
    }
    void ToEstablished()
    {
        m_manager->StartRegistration();
        Deliver(Msg::CContactsRegisteredEvent());
        ASSERT_EQ(CSignalingManager::STATE_ESTABLISHED, m_manager->GetStateId());
        m_journal->clear();
    }
    // Established, activated with subscriptions, every sub-manager subscribed.
    void ToActiveWithSubscriptions()
    {
        ToEstablished();
        m_manager->Activate(true, false);
        FeatureSet(true);
        for (const wchar_t* name : kSubManagerNames)
            Activity(name, CSignalingManager::SUB_SUBSCRIBED);
        ASSERT_EQ(CSignalingManager::STATE_ACTIVE, m_manager->GetStateId());
        ClearPosted();
        m_journal->clear();
        m_adaptor->calls.clear();
    }
    // The broadcasts of this test so far with the type id.
    std::vector<Msg::MessagePtr> Posted(int typeId)
    {
        for (Msg::MessagePtr& message : m_clock.TakePosted())
            m_posted.push_back(std::move(message));
        std::vector<Msg::MessagePtr> found;
        for (const auto& message : m_posted)
            if (message->typeId == typeId)
                found.push_back(message);
        return found;
    }
    void ClearPosted()
    {
        m_clock.TakePosted();
        m_posted.clear();
    }
    // Steps the clock; fired timers go to the manager, their ids to `fired`.
    void RunPasses(int passes)
    {
        m_clock.Run(passes, [this](const Msg::CBaseMessage& timer) {
            fired.push_back(timer.typeId);
            Deliver(timer);
        });
    }
    std::vector<int32_t> Statuses() const
    {
        std::vector<int32_t> statuses;
        for (int i = 0; i < CSignalingManager::SUB_COUNT; ++i)
            statuses.push_back(m_manager->GetSubscriptionStatus(static_cast<CSignalingManager::eSubManager>(i)));
        return statuses;
    }

    Config::CConfigurationManager m_configuration;
    CSteppedTimers m_clock{Msg::MSG_CATEGORY_LOGIN, Msg::MSG_CATEGORY_SIGNALING_EVENT, Msg::MSG_CATEGORY_DEVICE_UI};
    std::vector<Msg::MessagePtr> m_posted;
    std::vector<int> fired;
    std::shared_ptr<CCallJournal> m_journal = std::make_shared<CCallJournal>();
    CFakeMaster m_master;
    std::shared_ptr<CSignalingManager> m_manager;
    CFakeSignalInterface* m_signal = nullptr;
    COrderedAdaptor* m_adaptor = nullptr;
    CFakeSessionManager* m_sessions = nullptr;
    CFakeFeatureManager* m_features = nullptr;
    CFakePresenceManager* m_presence = nullptr;
    CFakeMWIManager* m_mwi = nullptr;
    CFakeProfileManager* m_profile = nullptr;
    CFakeRemoteSessionManager* m_remoteSessions = nullptr;
};

// The refusals of the state table, with IsRegistered, ActivateLogin and the
// state id of each state; every row starts from a new manager.
TEST_F(SignalingManagerTest, StatesRefuseRegistrationOperations)
{
    constexpr int32_t kNotRefused = -1000;
    const struct {
        const char* state;
        std::function<void(SignalingManagerTest&)> reach;
        int32_t stateId;
        bool registered;
        int32_t start;
        int32_t stop;
        int32_t activateLogin;
    } rows[] = {
        {"idle", [](SignalingManagerTest&) {}, CSignalingManager::STATE_IDLE, false, kNotRefused, 21, 20},
        {"active",
         [](SignalingManagerTest& t) {
             t.ToEstablished();
             t.m_manager->Activate(false, false);
         },
         CSignalingManager::STATE_ACTIVE, true, 20, 21, 34},
        {"activating",
         [](SignalingManagerTest& t) {
             t.ToEstablished();
             t.m_manager->Activate(true, false);
         },
         CSignalingManager::STATE_ACTIVATING, true, 38, 38, 20},
        {"deactivating",
         [](SignalingManagerTest& t) {
             t.ToActiveWithSubscriptions();
             t.m_manager->DeActivate();
         },
         CSignalingManager::STATE_DEACTIVATING, true, 37, 37, 20},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.state);
        m_manager.reset();
        Build();
        row.reach(*this);
        ASSERT_EQ(row.stateId, m_manager->GetStateId());
        EXPECT_EQ(row.registered, m_manager->IsRegistered());
        if (row.start != kNotRefused) {
            EXPECT_EQ(row.start, m_manager->StartRegistration());
        }
        EXPECT_EQ(row.stop, m_manager->StopRegistration());
        EXPECT_EQ(row.activateLogin, m_manager->ActivateLogin()) << "34: the re-registration started";
        EXPECT_EQ(row.stateId, m_manager->GetStateId()) << "no state change";
    }
}

TEST_F(SignalingManagerTest, RegistrationEventsMoveBetweenIdleTryingAndEstablished)
{
    Build();
    Deliver(Msg::CContactsRegisteredEvent());
    EXPECT_EQ(CSignalingManager::STATE_IDLE, m_manager->GetStateId()) << "only Trying takes the contacts";

    m_manager->StartRegistration();
    EXPECT_EQ(CSignalingManager::STATE_TRYING, m_manager->GetStateId());
    EXPECT_FALSE(m_manager->IsRegistered());
    Deliver(Msg::CContactsRegisteredEvent());
    EXPECT_EQ(CSignalingManager::STATE_ESTABLISHED, m_manager->GetStateId());
    EXPECT_STREQ(L"ESTABLISHED", m_manager->GetStateName());

    Deliver(Msg::CUnregistrationCompleteRequest());
    EXPECT_EQ(CSignalingManager::STATE_IDLE, m_manager->GetStateId());

    m_manager->StartRegistration();
    EXPECT_EQ(CSignalingManager::STATE_TRYING, m_manager->GetStateId());
    m_manager->StopRegistration();
    EXPECT_EQ(CSignalingManager::STATE_IDLE, m_manager->GetStateId());
}

// An anonymous user is activated without subscriptions even when they were
// asked for.
TEST_F(SignalingManagerTest, TheSubscriptionManagersAskTheMaster)
{
    Build();
    EXPECT_EQ(&m_master, m_features->master);
    EXPECT_EQ(&m_master, m_presence->master);
    EXPECT_EQ(&m_master, m_mwi->master);
    EXPECT_EQ(&m_master, m_profile->master);
    EXPECT_EQ(&m_master, m_remoteSessions->master);
}

TEST_F(SignalingManagerTest, AnonymousActivationGoesStraightToActive)
{
    Build(L"sip:anonymous@corp.test");
    ToEstablished();
    m_manager->Activate(true, true);

    EXPECT_EQ(CSignalingManager::STATE_ACTIVE, m_manager->GetStateId());
    EXPECT_EQ((CCallJournal{"sessions.Start(0)"}), *m_journal);
    EXPECT_TRUE(m_adaptor->calls == std::vector<std::string>{"Activate"});
    const auto completions = Posted(Msg::eMSG_SM_ACTIVATION_COMPLETE_EVENT);
    ASSERT_EQ(1u, completions.size());
    EXPECT_EQ(kServerId, completions[0]->targetId);
    EXPECT_FALSE(static_cast<const Msg::CSMActivationCompleteEvent&>(*completions[0]).subscribed);
}

// Without a proxy server no sub-manager is asked; the manager waits in
// Activating for the master's activation time-out.
TEST_F(SignalingManagerTest, ActivationWithoutProxyStaysActivating)
{
    for (const wchar_t* proxy : {L"0.0.0.0", L""}) {
        m_manager.reset();
        Build(L"sip:alice@corp.test", proxy);
        ToEstablished();
        m_manager->Activate(true, false);

        EXPECT_EQ(CSignalingManager::STATE_ACTIVATING, m_manager->GetStateId());
        EXPECT_EQ((CCallJournal{"sessions.Start(0)"}), *m_journal);
        EXPECT_EQ(std::vector<int32_t>(6, 2), Statuses());
        EXPECT_FALSE(m_manager->GetSubscriptionsInitiated());
        EXPECT_TRUE(Posted(Msg::eMSG_SM_ACTIVATION_COMPLETE_EVENT).empty());
    }
}

TEST_F(SignalingManagerTest, ActivationCompletesWhenEverySubManagerAnswered)
{
    Build();
    ToEstablished();
    m_manager->Activate(true, false);
    EXPECT_EQ(CSignalingManager::STATE_ACTIVATING, m_manager->GetStateId());
    EXPECT_EQ((std::vector<int32_t>{1, 1, 2, 1, 1, 1}), Statuses()) << "presence is disabled";
    EXPECT_EQ((CCallJournal{"features.StartSubscription"}), *m_journal);

    m_journal->clear();
    FeatureSet(true);
    EXPECT_EQ((CCallJournal{"profile.StartSubscription", "remotesession.StartSubscription", "mwi.StartSubscription",
                            "sessions.Start(1)", "features.OnMessageReceived", "sessions.OnMessageReceived"}),
              *m_journal);

    for (const wchar_t* name : kSubManagerNames) {
        EXPECT_TRUE(Posted(Msg::eMSG_SM_ACTIVATION_COMPLETE_EVENT).empty());
        Activity(name,
                 name == std::wstring(L"mwi") ? CSignalingManager::SUB_NO_ANSWER : CSignalingManager::SUB_SUBSCRIBED);
    }
    EXPECT_EQ(CSignalingManager::STATE_ACTIVE, m_manager->GetStateId());
    const auto completions = Posted(Msg::eMSG_SM_ACTIVATION_COMPLETE_EVENT);
    ASSERT_EQ(1u, completions.size());
    EXPECT_EQ(kServerId, completions[0]->targetId);
    EXPECT_TRUE(static_cast<const Msg::CSMActivationCompleteEvent&>(*completions[0]).subscribed);
    EXPECT_EQ(Utils::CStringW(L"192.0.2.8"), m_configuration.GetStringValue(Config::Param::SipProxyServerInUse, L""));
}

// LoginMode 2 has no dialog, message-waiting or registration-state
// subscription at first; the discovered feature set then starts the
// profile, message-waiting and registration-state subscriptions.
TEST_F(SignalingManagerTest, ReducedLoginModeSubscribesLess)
{
    SetInt(Config::Param::LoginMode, 2);
    SetInt(Config::Param::EnablePresence, 1);
    Build();
    ToEstablished();
    m_manager->Activate(true, false);
    EXPECT_EQ((std::vector<int32_t>{1, 2, 1, 1, 2, 2}), Statuses());

    m_journal->clear();
    FeatureSet(false);
    EXPECT_TRUE(JournalHas(*m_journal, "presence.Start(0)")) << "TLS and presence enabled";
    EXPECT_TRUE(JournalHas(*m_journal, "profile.StartSubscription"));
    EXPECT_TRUE(JournalHas(*m_journal, "mwi.StartSubscription"));
    EXPECT_FALSE(JournalHas(*m_journal, "remotesession.StartSubscription"));
}

TEST_F(SignalingManagerTest, UnansweredUnsubscriptionFailsAfterFiveSecondsAndClearsDialogs)
{
    LogCapture log;
    Build();
    ToActiveWithSubscriptions();
    m_manager->DeActivate();

    EXPECT_EQ(CSignalingManager::STATE_DEACTIVATING, m_manager->GetStateId());
    EXPECT_EQ((std::vector<int32_t>{1, 1, 2, 1, 1, 1}), Statuses()) << "presence is disabled and not ended";
    EXPECT_FALSE(JournalHas(*m_journal, "presence.End"));
    EXPECT_TRUE(JournalHas(*m_journal, "remotesession.EndSubscription"));
    EXPECT_TRUE(JournalHas(*m_journal, "sessions.Stop(1)"));
    EXPECT_TRUE(m_adaptor->calls == std::vector<std::string>{"DeActivate"});
    EXPECT_EQ(1, m_master.ccInfoSavedCleared);

    // Message waiting never answers.
    for (const wchar_t* name : kSubManagerNames) {
        if (name != std::wstring(L"mwi") && name != std::wstring(L"presence"))
            Activity(name, CSignalingManager::SUB_FINISHED);
    }
    EXPECT_EQ(CSignalingManager::STATE_DEACTIVATING, m_manager->GetStateId());

    m_journal->clear();
    RunPasses(49);
    EXPECT_TRUE(fired.empty());
    RunPasses(1);
    ASSERT_EQ(std::vector<int>{CSignalingManager::UNSUBSCRIBE_TIMER_ID}, fired) << "fires after 5,000 ms";
    EXPECT_EQ((CCallJournal{"mwi.OnSubscriptionEnded"}), *m_journal);

    std::vector<Msg::MessagePtr> failures;
    for (const auto& posted : Posted(Msg::eMSG_SUBSCRIPTION_ACTIVITY_EVENT))
        if (static_cast<const Msg::CSubscriptionActivityEvent&>(*posted).state == CSignalingManager::SUB_FAILED)
            failures.push_back(posted);
    ASSERT_EQ(1u, failures.size()) << "only the sub-manager that did not answer";
    const auto& failure = static_cast<const Msg::CSubscriptionActivityEvent&>(*failures[0]);
    EXPECT_EQ(Utils::CStringW(L"mwi"), failure.ManagerName);
    EXPECT_EQ(kServerId, failure.targetId);
    EXPECT_TRUE(Posted(Msg::eMSG_SM_DEACTIVATION_COMPLETE_EVENT).empty());

    m_manager->OnMessageReceived(failures[0]);
    EXPECT_EQ(CSignalingManager::STATE_ESTABLISHED, m_manager->GetStateId());
    EXPECT_TRUE(log.Contains("Sub-Manager failed deactivation for SM[3] (2,3,2,2,2,2)."));
    ASSERT_TRUE(m_adaptor->calls == (std::vector<std::string>{"DeActivate", "ClearDialogs"}));
    EXPECT_EQ(0u, m_adaptor->completionsBeforeClear) << "dialogs are cleared before the completion is posted";
    const auto completions = Posted(Msg::eMSG_SM_DEACTIVATION_COMPLETE_EVENT);
    ASSERT_EQ(1u, completions.size());
    EXPECT_EQ(kServerId, completions[0]->targetId);
}

// A sub-manager that is not asked to end (presence while disabled, the
// dialog subscription in login mode 2) is not waited for: the deactivation
// completes as soon as those asked have answered, with nothing failed and
// no timer left to fire. Whether the dialog subscription is ended follows
// the login mode its subscriptions were made in, not the one at sign-out.
TEST_F(SignalingManagerTest, DeactivationWaitsOnlyForTheSubManagersItEnds)
{
    const std::vector<std::wstring> full = {L"ztl", L"mwi", L"kfwprofile", L"registration", L"remotesession"};
    const std::vector<std::wstring> reduced = {L"ztl", L"mwi", L"presence", L"kfwprofile", L"registration"};
    const struct {
        const char* what;
        int32_t modeAtStart;
        int32_t modeAtSignOut;
        bool presence;
        std::vector<std::wstring> asked;
    } cases[] = {
        {"presence disabled", 1, 1, false, full},
        {"login mode 2", 2, 2, true, reduced},
        {"login mode 2 set during the session", 1, 2, false, full},
        {"login mode 1 set during the session", 2, 1, true, reduced},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetInt(Config::Param::LoginMode, c.modeAtStart);
        SetInt(Config::Param::EnablePresence, c.presence ? 1 : 0);
        fired.clear();
        Build();
        ToActiveWithSubscriptions();
        SetInt(Config::Param::LoginMode, c.modeAtSignOut);
        m_manager->DeActivate();
        ASSERT_EQ(CSignalingManager::STATE_DEACTIVATING, m_manager->GetStateId());
        EXPECT_EQ(c.presence, JournalHas(*m_journal, "presence.End"));
        EXPECT_EQ(c.modeAtStart != 2, JournalHas(*m_journal, "remotesession.EndSubscription"));
        for (size_t i = 0; i + 1 < c.asked.size(); ++i)
            Activity(c.asked[i].c_str(), CSignalingManager::SUB_FINISHED);
        EXPECT_EQ(CSignalingManager::STATE_DEACTIVATING, m_manager->GetStateId()) << "waits for the last asked";
        Activity(c.asked.back().c_str(), CSignalingManager::SUB_FINISHED);

        EXPECT_EQ(CSignalingManager::STATE_ESTABLISHED, m_manager->GetStateId());
        EXPECT_EQ(1u, Posted(Msg::eMSG_SM_DEACTIVATION_COMPLETE_EVENT).size());
        EXPECT_TRUE(m_adaptor->calls == std::vector<std::string>{"DeActivate"}) << "no dialogs cleared";
        RunPasses(60);
        EXPECT_TRUE(fired.empty());
        m_manager.reset();
    }
}

TEST_F(SignalingManagerTest, DeactivationAnsweredInTimeStopsTheUnsubscribeTimer)
{
    Build();
    ToActiveWithSubscriptions();
    m_manager->DeActivate();
    for (const wchar_t* name : kSubManagerNames)
        Activity(name, CSignalingManager::SUB_FINISHED);

    EXPECT_EQ(CSignalingManager::STATE_ESTABLISHED, m_manager->GetStateId());
    EXPECT_EQ(1u, Posted(Msg::eMSG_SM_DEACTIVATION_COMPLETE_EVENT).size());
    EXPECT_TRUE(m_adaptor->calls == std::vector<std::string>{"DeActivate"}) << "no dialogs cleared";
    RunPasses(60);
    EXPECT_TRUE(fired.empty());

    m_manager->DeActivate();
    EXPECT_EQ(1u, Posted(Msg::eMSG_SM_DEACTIVATION_COMPLETE_EVENT).size()) << "Established ignores DeActivate";
}

TEST_F(SignalingManagerTest, DeactivationWithoutSubscriptionsCompletesAtOnce)
{
    Build();
    ToEstablished();
    m_manager->Activate(false, true);
    EXPECT_TRUE(JournalHas(*m_journal, "sessions.Start(1)"));
    m_manager->DeActivate();

    EXPECT_EQ(CSignalingManager::STATE_ESTABLISHED, m_manager->GetStateId());
    const auto completions = Posted(Msg::eMSG_SM_DEACTIVATION_COMPLETE_EVENT);
    ASSERT_EQ(1u, completions.size());
    EXPECT_EQ(kServerId, completions[0]->targetId);
    EXPECT_FALSE(JournalHas(*m_journal, "features.EndSubscription"));
}

TEST_F(SignalingManagerTest, TimersGoToTheirReceivers)
{
    SetInt(Config::Param::EnablePresence, 1);
    Build();
    const struct {
        int timerId;
        const char* receiver;
        const wchar_t* subscribeName;
    } rows[] = {
        {5, "presence.OnMessageReceived", nullptr},
        {9, "presence.OnMessageReceived", nullptr},   // the publisher's retry after 500 or 503
        {545, "presence.OnMessageReceived", nullptr}, // the self-presence refresh
        {11, "sessions.OnMessageReceived", nullptr},
        {60, "sessions.OnMessageReceived", nullptr}, // a call's DTMF pause
        {13, "features.OnMessageReceived", nullptr},
        {17, "mwi.OnTimeoutResubscription", nullptr},
        {20, "remotesession.OnTimeoutResubscription", nullptr},
        {21, "profile.OnTimeoutResubscription", nullptr},
        {31, "mwi.OnTimeoutSubscribe", L"mwi"},
        {32, "features.OnTimeoutSubscribe", L"ztl"},
        {34, "profile.OnTimeoutSubscribe", L"kfwprofile"},
        {35, "remotesession.OnTimeoutSubscribe", L"remotesession"},
        {99, nullptr, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.timerId);
        m_journal->clear();
        Msg::CTimerMessage timer;
        timer.Init(row.timerId, m_clock.ListenerId(), 1000, L"timer", kServerId);
        Deliver(timer);
        EXPECT_EQ((row.receiver ? CCallJournal{row.receiver} : CCallJournal{}), *m_journal);
    }
    EXPECT_EQ(Utils::CStringW(L"remotesession"), m_remoteSessions->lastTimeoutName);
    EXPECT_EQ(Utils::CStringW(L"ztl"), m_features->lastTimeoutName);
}

TEST_F(SignalingManagerTest, IncomingSubscriptionsWithoutAServerAreRefused)
{
    for (const int presence : {0, 1}) {
        SCOPED_TRACE(presence);
        SetInt(Config::Param::EnablePresence, presence);
        m_manager.reset();
        Build();
        Msg::CSignalRemoteSubscribeEvent other;
        other.SetPackage(L"dialog");
        other.lineNumber = 7;
        Msg::CSignalRemoteSubscribeEvent watcher;
        watcher.SetPackage(L"presence");
        watcher.lineNumber = 8;
        Deliver(other);
        Deliver(watcher);
        EXPECT_EQ((presence ? std::vector<int32_t>{7} : std::vector<int32_t>{7, 8}), m_signal->deniedSubscriptions);
        EXPECT_EQ(presence == 1, JournalHas(*m_journal, "presence.OnMessageReceived"));
    }
}

TEST_F(SignalingManagerTest, SubscribeResponsesGoToTheFirstManagerThatTakesThem)
{
    Build();
    Msg::CSignalSubscribeResponseEvent response;
    m_mwi->takesResponses = true;
    Deliver(response);
    EXPECT_EQ((CCallJournal{"features.OnSubscriptionResponseFilter", "mwi.OnSubscriptionResponseFilter"}), *m_journal);

    m_mwi->takesResponses = false;
    m_journal->clear();
    Deliver(response);
    EXPECT_EQ((CCallJournal{"features.OnSubscriptionResponseFilter", "mwi.OnSubscriptionResponseFilter",
                            "profile.OnSubscriptionResponseFilter", "remotesession.OnSubscriptionResponseFilter",
                            "sessions.OnMessageReceived"}),
              *m_journal);
}

// A call-state idle event tells the master about this server's calls only
// while no subscriptions are initiated, and not at all under LoginMode 2.
TEST_F(SignalingManagerTest, CallStateIdleIsReportedOnlyWithoutSubscriptions)
{
    Build();
    Deliver(Msg::CCallStateIdleEvent());
    const auto reports = Posted(Msg::eMSG_SIGNAL_MANAGER_SESSION_EVENT);
    ASSERT_EQ(1u, reports.size());
    const auto& report = static_cast<const Msg::CSignalManagerSessionEvent&>(*reports[0]);
    EXPECT_EQ(kServerId, report.signalingManagerId);
    EXPECT_TRUE(report.callStateIdle);

    ClearPosted();
    ToActiveWithSubscriptions();
    Deliver(Msg::CCallStateIdleEvent());
    EXPECT_TRUE(Posted(Msg::eMSG_SIGNAL_MANAGER_SESSION_EVENT).empty());

    SetInt(Config::Param::LoginMode, 2);
    m_manager.reset();
    Build();
    Deliver(Msg::CCallStateIdleEvent());
    EXPECT_TRUE(Posted(Msg::eMSG_SIGNAL_MANAGER_SESSION_EVENT).empty());
    EXPECT_TRUE(m_sessions->received.empty()) << "other call messages are ignored under LoginMode 2";
}

TEST_F(SignalingManagerTest, PostponedLoginCompletionIsSentOnlyAfterAPassedTest)
{
    Build();
    for (const int status : {1, 0, 2}) {
        SCOPED_TRACE(status);
        ClearPosted();
        auto request = std::make_shared<Msg::CLoginCompleteRequest>();
        request->returnCode = 0;
        m_manager->SetPostponedLoginComplete(request);
        m_manager->SetMaintenanceStatus(status);
        m_manager->HandlePostponedEvents();
        EXPECT_EQ(status == 2 ? 1u : 0u, Posted(Msg::eMSG_LOGIN_COMPLETE_REQUEST).size());
        m_manager->SetMaintenanceStatus(2);
        m_manager->HandlePostponedEvents();
        EXPECT_EQ(status == 2 ? 1u : 0u, Posted(Msg::eMSG_LOGIN_COMPLETE_REQUEST).size()) << "the cache is dropped";
    }
}

// A visiting user on an active server is warned and then logged off after
// the inactivity time; user activity gives both times back in full.
TEST_F(SignalingManagerTest, VisitingUserIsLoggedOffAfterTheInactivityTimeCountedFromTheLastActivity)
{
    TempDir home; // the registration status written on the way
    ScopedEnv homeVariable("QELTO_AGENT_HOME", home.Path().c_str());
    SetInt(Config::Param::VisitingUserMode, 2);
    SetInt(Config::Param::VisitingUserTimer, 3600);
    Build();
    m_signal->answers["Discover"] = 0;
    m_signal->answers["StartRegistration"] = Control::CRegistrationManager::RESULT_REGISTRATION_IN_PROGRESS;
    ToActiveWithSubscriptions();
    // Registered for a day: no refresh falls into the test.
    Msg::CSignalRegisterResponseEvent registered;
    registered.targetId = kServerId;
    registered.responseCode = 200;
    registered.expires = 86400;
    Deliver(registered);
    ASSERT_EQ(Control::CRegistrationManager::STATE_REGISTERED_ACTIVE, m_manager->GetRegistrationState());
    ClearPosted();

    RunPasses(1800 * 10);
    Deliver(Msg::CActivityEvent());
    RunPasses(3239 * 10);
    EXPECT_TRUE(Posted(Msg::eMSG_INACTIVITY_WARNING_EVENT).empty());
    RunPasses(2 * 10);
    EXPECT_EQ(1u, Posted(Msg::eMSG_INACTIVITY_WARNING_EVENT).size()) << "3240 s after the activity";
    RunPasses(358 * 10);
    EXPECT_TRUE(Posted(Msg::eMSG_LOGOFF_REQUEST).empty());
    RunPasses(2 * 10);
    const std::vector<Msg::MessagePtr> logoffs = Posted(Msg::eMSG_LOGOFF_REQUEST);
    ASSERT_EQ(1u, logoffs.size()) << "3600 s after the activity";
    EXPECT_EQ(kServerId, logoffs[0]->targetId);
}

TEST_F(SignalingManagerTest, TerminateEndsEveryPartAndReturnsToIdle)
{
    SetInt(Config::Param::EnablePresence, 1);
    Build();
    ToActiveWithSubscriptions();
    EXPECT_TRUE(m_manager->Terminate());
    EXPECT_EQ(CSignalingManager::STATE_IDLE, m_manager->GetStateId());
    EXPECT_EQ(
        (CCallJournal{"presence.End", "features.End", "sessions.End", "remotesession.End", "mwi.End", "profile.End"}),
        *m_journal);
    EXPECT_TRUE(m_signal->Called("Terminate"));
}

// The configuration the manager is given is the one its own signal
// interface reads (and hands to the adaptor it makes), not the process-wide
// one.
TEST(SignalingManagerConfiguration, ReachesItsSignalInterface)
{
    Config::CConfigurationManager configuration;
    ASSERT_TRUE(TestConfig::LoadParameterTable(configuration));
    ASSERT_EQ(0, configuration.SetParameter(Config::Param::SipUserDisplayname, Utils::CStringW(L"Alice of her own"),
                                            false, true));
    auto journal = std::make_shared<CCallJournal>();
    CSignalingManager::CSubManagers parts;
    auto signal = std::make_unique<CSignalInterface>();
    CSignalInterface* signalInterface = signal.get();
    parts.signalInterface = std::move(signal);
    parts.sessions = std::make_unique<CFakeSessionManager>(journal);
    parts.features = std::make_unique<CFakeFeatureManager>(journal, "features");
    parts.presence = std::make_unique<CFakePresenceManager>(journal, "presence");
    parts.mwi = std::make_unique<CFakeMWIManager>(journal, "mwi");
    parts.profile = std::make_unique<CFakeProfileManager>(journal, "profile");
    parts.remoteSessions = std::make_unique<CFakeRemoteSessionManager>(journal, "remotesession");
    auto manager = std::make_shared<CSignalingManager>(kServerId, std::move(parts));
    manager->SetConfigurationManager(&configuration);

    // Deferred: the interface keeps the server's values and makes no adaptor.
    constexpr int32_t kTcp = 1;
    ASSERT_EQ(0, signalInterface->InitializeSip(L"sip:alice@corp.test", L"", L"alice", true, kServerId, L"192.0.2.8",
                                                kTcp, 5060, false, 0, L""));
    CSipConfigInformation info;
    signalInterface->GetConfigInformation(info);
    EXPECT_EQ("Alice of her own", std::string(Utils::WideToUtf8(info.displayName).GetString()));
}

} // namespace
