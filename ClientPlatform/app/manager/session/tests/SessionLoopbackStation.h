#pragma once
// The station end to end on loopback, without a test framework, for the
// session manager's loopback tests and the call set-up benchmark: the real
// signaling manager with its signal interface, SIP adaptor and user agent
// registers the agent alice with kamailio, and the real session manager is
// its session manager (the other sub-managers are fakes; the media manager
// is the loopback stand-in that offers G.711 on a real RTP port, unless a
// test hands in a real one with UseMediaManager). baresip,
// registered as carol, is the far end; a second baresip, registered as
// dave, is started when a third party is needed. Requests go in on the bus
// as the user interface sends them, the session manager's events are read
// from the bus, and what the bus cannot show (the far end's view of the
// call) from baresip's log. Each step says whether it worked, with the
// reason when not.
#include "manager/session/SessionManager.h"

#include "core/base/Random.h"
#include "core/base/TextConversion.h"
#include "core/net/CoreHooks.h"
#include "core/net/Winsock.h"
#include "core/params/ParameterNumbers.h"
#include "core/security/SecureNetIf.h"
#include "testing/BaresipPeer.h"
#include "testing/KamailioPeer.h"
#include "testing/LogCapture.h"
#include "testing/SipCapture.h"
#include "testing/TestCaTrust.h"
#include "testing/WaitUntil.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageCategory.h"
#include "manager/message/tests/BusTestSupport.h"
#include "manager/network/NetworkManager.h"
#include "manager/session/SessionList.h"
#include "manager/session/tests/FakeSessionNeighbours.h"
#include "manager/session/tests/LoopbackMediaManager.h"
#include "manager/signal/ISignalInterface.h"
#include "manager/signal/SignalingManager.h"
#include "manager/signal/tests/FakeSubManagers.h"
#include "manager/signal/tests/LoopbackConfiguration.h"
#include "manager/signal/tests/MasterListenerStandIn.h"
#include "message/CallEventMessages.h"
#include "message/CallSessionMessages.h"
#include "message/LoginMessages.h"
#include "message/SettingsMessages.h"
#include "message/SocketConnectionPoster.h"

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

class CSessionLoopbackStation {
public:
    using CSignalingManager = Control::CSignalingManager;

    // The transport numbers its signaling managers from 0.
    static constexpr int kLoopManagerId = 0;
    static constexpr int32_t kLoopUdp = 0;
    static constexpr int32_t kLoopTls = 2;
    // The longest a registration or a SIP exchange on loopback may take
    // (generous: the tests run in parallel on loaded machines).
    static constexpr std::chrono::seconds kLoopLimit{30};

    // How many of the session manager's log lines a failure shows.
    static constexpr size_t kLoopLogTail = 80;
    // The station's call appearances.
    static constexpr int32_t kLoopAppearances = 2;
    // Line appearance states on the bus.
    static constexpr int32_t kLoopIdle = 0;
    static constexpr int32_t kLoopConnecting = 4;
    static constexpr int32_t kLoopIncomingRinging = 5;
    static constexpr int32_t kLoopRinging = 6;
    static constexpr int32_t kLoopOnCall = 7;
    static constexpr int32_t kLoopOnHold = 9;

    static constexpr char kAlicePassword[] = "alice-pw-5";
    static constexpr char kCarolPassword[] = "carol-pw-8";
    static constexpr char kDavePassword[] = "dave-pw-3";

    // The process-wide set-up (configuration, network, bus) and kamailio's
    // subscribers; false (with the reason) when part of it fails.
    bool Open(std::string& error)
    {
        if (!LoopbackConfigurationLoaded()) {
            error = "the loopback configuration did not load";
            return false;
        }
        if (!InitializeWinsock() || !Network::CNetworkManager::GetInstance()->Initialize()) {
            error = "the network did not start";
            return false;
        }
        Msg::InstallSocketConnectionPoster();
        Control::CBaseSession::ResetSessionIdCounter();
        Utils::CArray<int> recorded;
        for (int category : m_recordedCategories)
            recorded.Add(category);
        m_bus.SetCategories(recorded);
        GetMessageManager()->AddMessageListener(&m_bus);
        m_master.AlsoTake(m_masterCategories);
        if (!m_master.Start()) {
            error = "the master's listener did not start";
            return false;
        }
        m_kamailio.AddSubscriber("alice", kAlicePassword);
        m_kamailio.AddSubscriber("carol", kCarolPassword);
        m_kamailio.AddSubscriber("dave", kDavePassword);
        if (!SetAutoAnswerMode(0)) {
            error = "the auto-answer mode could not be set";
            return false;
        }
        return true;
    }
    // Undoes Open and stops what was started, whatever got that far.
    void Close()
    {
        // baresip first: it would wait for the registrar to unregister.
        m_carol.Quit();
        m_dave.Quit();
        StopAlice();
        m_master.Stop();
        if (m_tlsStarted) {
            CSecureNetIf::GetInstance()->Stop();
            Utils::CCoreHooks::SetCertificateProvider(nullptr);
            m_tlsStarted = false;
        }
        Utils::CCoreHooks::SetConnectionEventPoster(nullptr);
        GetMessageManager()->RemoveMessageListener(&m_bus);
        Network::CNetworkManager::GetInstance()->Stop();
        SetAutoAnswerMode(0);
    }

    static bool SetAutoAnswerMode(int mode)
    {
        return Config::CConfigurationManager::GetInstance()->SetIntParameter(Config::Param::AutoAnswerMode, mode) == 0;
    }

    // kamailio, and baresip registered with it as carol; false (with the
    // reason) when either cannot run.
    bool StartPeers(std::string& error, bool carolAnswers = true)
    {
        if (!m_kamailio.Start(error))
            return false;
        m_carol.RegisterWith(m_kamailio.Port(), kCarolPassword);
        if (!carolAnswers)
            m_carol.LetCallsRing();
        if (!m_carol.Start(error))
            return false;
        if (!TestThreads::WaitUntil([this] { return m_carol.Log().find(" 200 OK ") != std::string::npos; },
                                    kLoopLimit)) {
            error = "baresip did not register: " + m_carol.Log();
            return false;
        }
        return true;
    }

    // StartPeers, then a capture of what reaches and leaves carol's port.
    bool StartPeersCapturingCarol(TestPeers::CSipCapture& capture, std::string& error)
    {
        return StartPeers(error) && capture.Start(m_carol.Port(), error);
    }

    // After StartPeers: baresip registered with kamailio as dave (or as
    // the user given, a subscriber with dave's password); false (with the
    // reason) when it cannot run.
    bool StartDave(std::string& error, bool daveAnswers = true, const std::string& user = "dave")
    {
        m_dave.RegisterWith(m_kamailio.Port(), kDavePassword);
        if (!daveAnswers)
            m_dave.LetCallsRing();
        if (!m_dave.Start(error, user))
            return false;
        if (!TestThreads::WaitUntil([this] { return m_dave.Log().find(" 200 OK ") != std::string::npos; },
                                    kLoopLimit)) {
            error = "baresip did not register as dave: " + m_dave.Log();
            return false;
        }
        return true;
    }

    // alice's signaling manager with the session manager, registered (over
    // UDP, or TLS with kamailio started for it) and activated as the master
    // does after the login; false (with the reason) when it does not get
    // that far.
    bool StartAlice(std::string& error, int32_t transport = kLoopUdp)
    {
        return InitializeAlice(error, transport) && LogIn(Taken<Msg::CLoginCompleteRequest>().size() + 1, error) &&
               ActivateAlice(error);
    }

    // alice's signaling manager with the session manager, initialised for
    // the transport but not registered; false (with the reason) when it
    // does not get that far.
    bool InitializeAlice(std::string& error, int32_t transport = kLoopUdp)
    {
        auto journal = std::make_shared<CCallJournal>();
        CSignalingManager::CSubManagers parts;
        Control::CSessionManagerPorts ports = LoopbackSessionPorts(m_mediaManager);
        ports.registrationState = [this](int32_t id) {
            const std::shared_ptr<CSignalingManager> manager = m_weakManager.lock();
            return manager && id == manager->GetId() ? manager->GetStateId() : -1;
        };
        if (m_extendPorts)
            m_extendPorts(ports);
        auto sessions = std::make_unique<Control::CSessionManager>(kLoopManagerId, m_pending, std::move(ports));
        m_sessionManager = sessions.get();
        parts.sessions = std::move(sessions);
        parts.features = std::make_unique<CFakeFeatureManager>(journal, "features");
        if (m_makePresence)
            parts.presence = m_makePresence();
        else
            parts.presence = std::make_unique<CFakePresenceManager>(journal, "presence");
        parts.mwi = std::make_unique<CFakeMWIManager>(journal, "mwi");
        parts.profile = std::make_unique<CFakeProfileManager>(journal, "profile");
        parts.remoteSessions = std::make_unique<CFakeRemoteSessionManager>(journal, "remotesession");
        parts.master = &m_fakeMaster;
        m_manager = std::make_shared<CSignalingManager>(kLoopManagerId, std::move(parts));
        m_weakManager = m_manager;

        if (transport == kLoopTls) {
            Utils::CCoreHooks::SetCertificateProvider(
                std::make_shared<TestCa::CTrust>(m_tlsCaFile.empty() ? m_kamailio.TlsCaFile() : m_tlsCaFile));
            m_tlsStarted = true;
            if (!CSecureNetIf::GetInstance()->SslInitialize()) {
                error = "TLS did not initialise";
                return false;
            }
        }
        CSignalingManager::CInitArgs args = AliceLoopbackInitArgs(
            m_master.Listener(), m_password.c_str(), transport,
            transport == kLoopTls && m_registrarPort == 0 ? m_kamailio.TlsPort() : RegistrarPort(), m_user);
        args.sessions = &m_sessionList;
        m_master.SetManager(m_manager);
        if (!m_master.Run([&](CSignalingManager& manager) { return manager.Initialize(args); })) {
            error = "alice's signaling manager did not initialise";
            return false;
        }
        return true;
    }

    // After InitializeAlice: a log-in request on the bus, which starts
    // alice's registration; the log-in's completion (the `count`th of the
    // run), or null (with the reason) when it did not complete.
    std::shared_ptr<Msg::CLoginCompleteRequest> LogIn(size_t count, std::string& error)
    {
        const auto login = Send(Msg::CLoginRequest()) ? Await<Msg::CLoginCompleteRequest>(count) : nullptr;
        if (login == nullptr || login->returnCode != 0) {
            error = login == nullptr ? "alice did not log in: " + m_kamailio.Log()
                                     : "alice's login failed with " + std::to_string(login->returnCode);
            return nullptr;
        }
        return login;
    }

    // After LogIn: alice's signaling manager activated as the master does
    // after the login, with its session manager started and its call
    // appearances; false (with the reason) when it does not get that far.
    bool ActivateAlice(std::string& error)
    {
        if (!TestThreads::WaitUntil(
                [&] {
                    return m_master.Run([](CSignalingManager& manager) { return manager.GetStateId(); }) ==
                           CSignalingManager::STATE_ESTABLISHED;
                },
                kLoopLimit)) {
            error = "alice's signaling manager did not reach the established state";
            return false;
        }
        m_master.Run([](CSignalingManager& manager) {
            manager.Activate(false, false);
            return 0;
        });
        if (!m_master.Run([this](CSignalingManager&) { return m_sessionManager->IsStarted(); })) {
            error = "alice's session manager did not start";
            return false;
        }
        // The station's call appearances, as the server's feature set gives
        // them.
        auto capabilities = std::make_shared<Msg::CCapabilitiesUpdatedEvent>();
        capabilities->targetId = kLoopManagerId;
        for (int32_t id = 1; id <= kLoopAppearances; ++id) {
            CLineAppearance appearance;
            appearance.id = id;
            capabilities->lineAppearance.Add(appearance);
        }
        m_master.Run([&](CSignalingManager& manager) {
            manager.OnMessageReceived(capabilities);
            return 0;
        });
        return true;
    }

    // Before InitializeAlice: the media manager alice's session manager
    // uses instead of the loopback stand-in (it must outlive StopAlice).
    void UseMediaManager(Media::IMediaManager* media) { m_mediaManager = media; }

    // Before InitializeAlice, for a second station in a process of its
    // own: it registers as this user (a subscriber of the registrar) with
    // the registrar that another process started at 127.0.0.1:`port` (its
    // TLS port, trusted through the CA file, when the transport is TLS).
    void ActAs(const std::string& user, const std::string& password, int registrarPort,
               const std::string& tlsCaFile = "")
    {
        m_user = user;
        m_password = password;
        m_registrarPort = registrarPort;
        m_tlsCaFile = tlsCaFile;
    }
    int RegistrarPort() const { return m_registrarPort != 0 ? m_registrarPort : m_kamailio.Port(); }

    // Ends alice's signaling manager (it unregisters), when there is one.
    void StopAlice()
    {
        if (!m_manager)
            return;
        m_master.EndManager();
        m_manager.reset();
        m_sessionManager = nullptr;
    }

    // A request from the user interface to alice's manager; true once the
    // bus took it. The request itself is sent (addressed to the manager), not
    // a copy of it: a timed request starts on the bus at once.
    template <class Request>
    bool Send(Request&& request)
    {
        request.targetId = kLoopManagerId;
        return m_bus.SendRequest(&request);
    }

    // The messages of the type on the bus so far, in order.
    template <class Message>
    std::vector<std::shared_ptr<Message>> Taken() const
    {
        return bustest::Taken<Message>(m_bus);
    }
    // The `count`th message of the type (1 the first), waited for; null
    // when it did not come in time.
    template <class Message>
    std::shared_ptr<Message> Await(size_t count = 1, std::chrono::milliseconds limit = kLoopLimit) const
    {
        return m_bus.Await<Message>(count, limit);
    }

    bool CarolLogged(const std::string& text) const
    {
        return TestThreads::WaitUntil([&] { return m_carol.Log().find(text) != std::string::npos; }, kLoopLimit);
    }
    bool DaveLogged(const std::string& text) const
    {
        return TestThreads::WaitUntil([&] { return m_dave.Log().find(text) != std::string::npos; }, kLoopLimit);
    }
    // How often baresip logged the text so far.
    size_t CarolLogCount(const std::string& text) const
    {
        const std::string log = m_carol.Log();
        size_t count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++count;
        return count;
    }
    // The session manager's last log lines: what it did before a failure.
    std::string SessionLogTail() const
    {
        std::istringstream log(m_log.Text());
        std::deque<std::string> tail;
        for (std::string line; std::getline(log, line);) {
            if (line.find(" SESSION | ") == std::string::npos)
                continue;
            tail.push_back(line);
            if (tail.size() > kLoopLogTail)
                tail.pop_front();
        }
        std::string text;
        for (const std::string& line : tail)
            text += line + "\n";
        return text;
    }
    // True once no call session is left in the list.
    bool AwaitNoCalls()
    {
        return TestThreads::WaitUntil(
            [&] { return m_master.Run([&](CSignalingManager&) { return m_sessionList.GetCallSessionCount() == 0; }); },
            kLoopLimit);
    }
    std::string AliceAddress() const { return "sip:" + m_user + "@127.0.0.1:" + std::to_string(RegistrarPort()); }
    std::string PeerLogs() const
    {
        const std::string dave = m_dave.Log();
        return "\n--- baresip ---\n" + m_carol.Log() + (dave.empty() ? "" : "\n--- baresip as dave ---\n" + dave) +
               "\n--- kamailio ---\n" + m_kamailio.Log();
    }

    // An outgoing call to carol created from the bus and answered by her;
    // its connection id, or -1.
    int32_t CallCarol()
    {
        Msg::CCreateSessionRequest create;
        create.remoteAddress = L"carol";
        if (!Send(create))
            return -1;
        const auto established = Await<Msg::CEstablishedEvent>();
        return established ? established->connectionId : -1;
    }

    // Set before StartAlice: changes the session manager's neighbours (the
    // digit collector, the dialing rules, ...) from the fakes the station
    // gives it.
    std::function<void(Control::CSessionManagerPorts&)> m_extendPorts;
    // Set before StartAlice: makes alice's presence manager instead of the
    // fake one.
    std::function<std::unique_ptr<Control::IPresenceManager>()> m_makePresence;
    // Set before Open: further bus categories the master's listener hands
    // alice's signaling manager (a real presence manager needs the presence
    // and contact categories).
    std::vector<int> m_masterCategories;
    // Set before Open: the bus categories whose messages the station records
    // (a test of another manager on the bus adds that manager's).
    std::vector<int> m_recordedCategories{Msg::MSG_CATEGORY_LOGIN, Msg::MSG_CATEGORY_CALL};

    LogCapture m_log;
    TestPeers::CKamailioPeer m_kamailio;
    TestPeers::CBaresipPeer m_carol;
    TestPeers::CBaresipPeer m_dave;
    CMasterListenerStandIn m_master{Msg::MSG_CATEGORY_LOGIN,           Msg::MSG_CATEGORY_NETWORK,
                                    Msg::MSG_CATEGORY_SIGNALING_EVENT, Msg::MSG_CATEGORY_CALL,
                                    Msg::MSG_CATEGORY_AUDIO,           Msg::MSG_CATEGORY_MEDIA_SESSION,
                                    Msg::MSG_CATEGORY_USER_SETTINGS};
    CFakeMaster m_fakeMaster;
    CLoopbackMediaManager m_media;
    Media::IMediaManager* m_mediaManager = &m_media;
    std::string m_user = "alice";
    std::string m_password = kAlicePassword;
    int m_registrarPort = 0;
    std::string m_tlsCaFile;
    Control::CSessionList m_sessionList;
    Control::CPendingRequestList m_pending;
    Control::CSessionManager* m_sessionManager = nullptr; // owned by m_manager
    std::shared_ptr<CSignalingManager> m_manager;
    std::weak_ptr<CSignalingManager> m_weakManager;
    bustest::CRecordingListener m_bus;
    bool m_tlsStarted = false;
};
