#pragma once
// A master signaling manager over real per-server managers, each built on
// fake sub-managers and a fake signal interface. Messages are handed to the
// master on the test's thread, as its listener "tMSM" would; the bus's timer
// thread is stopped and the test steps it. What the managers post comes back
// to the test's listener: Pump() hands the completions and activity events
// on to the master, as the bus would, and keeps every post for reading.
#include "core/params/ParameterNumbers.h"
#include "testing/LogCapture.h"
#include "testing/TestConfiguration.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/MessageCategory.h"
#include "manager/signal/MasterSignalingManager.h"
#include "manager/signal/SignalingManager.h"
#include "manager/signal/tests/FakeMasterPorts.h"
#include "manager/signal/tests/FakeSignalInterface.h"
#include "manager/signal/tests/FakeSubManagers.h"
#include "manager/signal/tests/SteppedTimers.h"
#include "message/ApplicationMessages.h"
#include "message/CallEventMessages.h"
#include "message/LoginMessages.h"
#include "message/MessageTypeIds.h"
#include "message/SignalEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

class MasterTestKit : public ::testing::Test {
public:
    using MSM = Control::CMasterSignalingManager;
    using SM = Control::CSignalingManager;

    // What a test reads of one server's fakes.
    struct CServerFakes {
        CFakeSessionManager* sessions = nullptr;
        CFakeFeatureManager* features = nullptr;
        std::shared_ptr<CCallJournal> journal = std::make_shared<CCallJournal>();
    };

    void SetUp() override
    {
        ASSERT_TRUE(TestConfig::LoadParameterTable(m_configuration));
        SetText(Config::Param::SipControllerList, L"127.0.0.11;transport=udp,127.0.0.12;transport=udp");
        SetText(Config::Param::SipRegProxyPolicy, L"simultaneous");
        SetText(Config::Param::FailbackPolicy, L"auto");
        SetText(Config::Param::SipDomain, L"corp.test");
        SetInt(Config::Param::RegistrationWindow, 2);
    }
    void TearDown() override { m_msm.reset(); }

    // The master, built after the test's configuration.
    void Build()
    {
        m_msm = std::make_unique<MSM>();
        m_msm->SetConfigurationManager(&m_configuration);
        MSM::CPorts ports;
        ports.signalingManagerFactory = [this](int id) { return BuildServer(id); };
        ports.sharedControl = &m_sharedControl;
        ports.dataManager = &m_dataManager;
        ports.hasSessions = [this] { return m_hasSessions; };
        ports.failbackTimerListenerId = m_clock.ListenerId();
        m_msm->SetPorts(std::move(ports));
    }

    void SetText(int32_t number, const wchar_t* value)
    {
        ASSERT_EQ(0, m_configuration.SetParameter(number, Utils::CStringW(value), false, true));
    }
    void SetInt(int32_t number, int32_t value) { SetText(number, Utils::CStringW(value).GetString()); }

    std::shared_ptr<SM> BuildServer(int id)
    {
        CServerFakes& fakes = m_servers[id];
        fakes = CServerFakes();
        SM::CSubManagers parts;
        parts.signalInterface = std::make_unique<CFakeSignalInterface>();
        auto sessions = std::make_unique<CFakeSessionManager>(fakes.journal);
        fakes.sessions = sessions.get();
        parts.sessions = std::move(sessions);
        auto features = std::make_unique<CFakeFeatureManager>(fakes.journal, "features");
        fakes.features = features.get();
        parts.features = std::move(features);
        parts.presence = std::make_unique<CFakePresenceManager>(fakes.journal, "presence");
        parts.mwi = std::make_unique<CFakeMWIManager>(fakes.journal, "mwi");
        parts.profile = std::make_unique<CFakeProfileManager>(fakes.journal, "profile");
        parts.remoteSessions = std::make_unique<CFakeRemoteSessionManager>(fakes.journal, "remotesession");
        parts.master = m_msm.get();
        // The master gives the manager its configuration.
        return std::make_shared<SM>(id, std::move(parts));
    }

    // Hands a message to the master as its listener would, then the posts
    // it caused.
    void Deliver(const Msg::CBaseMessage& message)
    {
        m_msm->OnMessageReceived(Msg::MessagePtr(message.Clone()));
        Pump();
    }
    void DeliverTo(int target, Msg::CBaseMessage&& message)
    {
        message.targetId = target;
        Deliver(message);
    }
    void Login(const wchar_t* user = L"sip:alice@corp.test")
    {
        Msg::CLoginRequest request;
        request.username = user;
        request.password = L"pw-secret";
        Deliver(request);
    }
    void LoginComplete(int id, int32_t rc = 0)
    {
        Msg::CLoginCompleteRequest request;
        request.targetId = id;
        request.returnCode = rc;
        Deliver(request);
    }
    void Timer(int timerId)
    {
        Msg::CTimerMessage timer;
        timer.Init(timerId, 0, 0, L"test timer", Msg::MSG_TARGET_ALL_SIGNALING_MANAGERS);
        Deliver(timer);
    }
    SM& Server(int id)
    {
        std::shared_ptr<SM> manager = m_msm->GetSignalingManager(id);
        EXPECT_TRUE(manager);
        return *manager;
    }
    // The server registered and established.
    void Establish(int id)
    {
        DeliverTo(id, Msg::CContactsRegisteredEvent());
        Server(id).SetRegistrationState(MSM::REG_REGISTERED_ACTIVE);
        ASSERT_EQ(SM::STATE_ESTABLISHED, Server(id).GetStateId());
    }
    // A server in activating takes its feature set and every sub-manager's
    // subscription, which makes it active.
    void Subscribe(int id)
    {
        Msg::CFeatureSetDiscovered featureSet;
        featureSet.signalingManagerId = id;
        DeliverTo(id, std::move(featureSet));
        for (const wchar_t* name : {L"ztl", L"mwi", L"presence", L"kfwprofile", L"registration", L"remotesession"}) {
            Msg::CSubscriptionActivityEvent activity;
            activity.ManagerName = name;
            activity.state = SM::SUB_SUBSCRIBED;
            DeliverTo(id, std::move(activity));
        }
    }
    // Every sub-manager of the server has ended its subscription.
    void Unsubscribe(int id)
    {
        for (const wchar_t* name : {L"ztl", L"mwi", L"presence", L"kfwprofile", L"registration", L"remotesession"}) {
            Msg::CSubscriptionActivityEvent activity;
            activity.ManagerName = name;
            activity.state = SM::SUB_FINISHED;
            DeliverTo(id, std::move(activity));
        }
    }
    // Logged in; the established servers among `established` are there
    // before the search ends; `active` is chosen and activated with its
    // subscriptions: ACTIVE.
    void ToActive(int active, std::initializer_list<int> established)
    {
        Build();
        Login();
        ASSERT_EQ(MSM::STATE_CONTROLLER_SEARCH, m_msm->GetStateId());
        for (int id : established)
            Establish(id);
        Timer(MSM::ACTIVATION_TIMER_ID);
        ASSERT_EQ(MSM::STATE_ACTIVATING, m_msm->GetStateId());
        ASSERT_EQ(active, m_msm->GetActiveId());
        Subscribe(active);
        ASSERT_EQ(MSM::STATE_ACTIVE, m_msm->GetStateId());
        Mark();
    }
    void Call(int id, bool active)
    {
        if (active)
            DeliverTo(id, Msg::CCallStateActiveEvent());
        else
            DeliverTo(id, Msg::CCallStateIdleEvent());
    }

    // Relays what the bus would bring back to the master.
    void Pump()
    {
        static const int relayed[] = {
            Msg::eMSG_SM_ACTIVATION_COMPLETE_EVENT,   Msg::eMSG_SM_DEACTIVATION_COMPLETE_EVENT,
            Msg::eMSG_SM_SUBSCRIPTION_COMPLETE_EVENT, Msg::eMSG_SM_UNSUBSCRIPTION_COMPLETE_EVENT,
            Msg::eMSG_SUBSCRIPTION_ACTIVITY_EVENT,    Msg::eMSG_SIGNAL_MANAGER_SESSION_EVENT,
            Msg::eMSG_LOGIN_COMPLETE_REQUEST};
        for (int round = 0; round < 20; ++round) {
            std::vector<Msg::MessagePtr> posted = m_clock.TakePosted();
            if (posted.empty())
                return;
            for (const Msg::MessagePtr& message : posted) {
                m_posted.push_back(message);
                if (std::find(std::begin(relayed), std::end(relayed), message->typeId) != std::end(relayed))
                    m_msm->OnMessageReceived(message);
            }
        }
    }
    // Steps the bus clock; fired callback timers run, as on "tMSM".
    void RunPasses(int passes)
    {
        m_clock.Run(passes, [this](const Msg::CBaseMessage& timer) {
            if (const Msg::CTimerMessage* callback = Msg::CTimerMessage::AsCallbackTimer(timer))
                callback->InvokeCallback();
            else
                m_msm->OnMessageReceived(Msg::MessagePtr(timer.Clone()));
        });
        Pump();
    }

    // The posts of the type id since the last ClearPosted.
    std::vector<Msg::MessagePtr> Posted(int typeId)
    {
        Pump();
        std::vector<Msg::MessagePtr> found;
        for (const auto& message : m_posted)
            if (message->typeId == typeId)
                found.push_back(message);
        return found;
    }
    void ClearPosted()
    {
        Pump();
        m_posted.clear();
    }
    // The service statuses reported since the last ClearPosted.
    std::vector<int> Statuses()
    {
        std::vector<int> statuses;
        for (const auto& message : Posted(Msg::eMSG_SIGNALING_SERVICE_STATUS_EVENT))
            statuses.push_back(dynamic_cast<const Msg::CSignalingServiceStatusEvent&>(*message).status);
        return statuses;
    }
    bool Journal(int id, const std::string& entry) { return JournalHas(*m_servers[id].journal, entry); }

    // Later reads of the log start here.
    void Mark()
    {
        m_mark = m_log.Text().size();
        ClearPosted();
        for (auto& server : m_servers)
            server.second.journal->clear();
    }
    std::string LogSinceMark() const { return m_log.Text().substr(m_mark); }
    bool LoggedSinceMark(const std::string& part) const { return LogSinceMark().find(part) != std::string::npos; }

    LogCapture m_log;
    size_t m_mark = 0;
    Config::CConfigurationManager m_configuration;
    CSteppedTimers m_clock{Msg::MSG_CATEGORY_LOGIN, Msg::MSG_CATEGORY_DEVICE_UI, Msg::MSG_CATEGORY_CALL,
                           Msg::MSG_CATEGORY_SIGNALING_EVENT, Msg::MSG_CATEGORY_USER_SETTINGS};
    std::vector<Msg::MessagePtr> m_posted;
    CFakeSharedControlManager m_sharedControl;
    CFakeQPRDataManager m_dataManager;
    bool m_hasSessions = false;
    std::map<int, CServerFakes> m_servers;
    std::unique_ptr<MSM> m_msm;
};
