#pragma once
// alice's client stack for the shared-control loopback tests: her real
// signaling manager (signal interface, SIP adaptor, user agent) registered
// with kamailio, under a stand-in of the master's listener, and a
// shared-control manager on its signal interface. One stack lives in a test
// process: the message bus, the configuration and the user agent are the
// process's own.
#include "core/base/Random.h"
#include "core/net/CoreHooks.h"
#include "core/net/Winsock.h"
#include "core/security/SecureNetIf.h"
#include "testing/TestCaTrust.h"
#include "testing/WaitUntil.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageCategory.h"
#include "manager/network/NetworkManager.h"
#include "manager/session/SessionList.h"
#include "manager/sharedcntrl/SharedControlManager.h"
#include "manager/signal/SignalingManager.h"
#include "manager/signal/tests/FakeSubManagers.h"
#include "manager/signal/tests/LoopbackConfiguration.h"
#include "manager/signal/tests/MasterListenerStandIn.h"
#include "message/SocketConnectionPoster.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

constexpr int32_t kScUdp = 0;
constexpr int32_t kScTls = 2;
// The longest a registration or a SIP exchange on loopback may take
// (generous: the tests run in parallel on loaded machines).
constexpr std::chrono::seconds kScLimit = std::chrono::seconds(30);

// The signaling source the master gives the shared-control manager: the one
// signaling manager of the stack, with the shared-control contacts its
// registration found, or the desk phone's contact the test names.
class CScLoopbackSignaling : public Control::ISCSignalingSource {
public:
    std::weak_ptr<Control::CSignalingManager> manager;
    Utils::CStringW deskPhoneUri;

    bool GetActive(bool, Control::CSCActiveSignaling& active) override
    {
        const std::shared_ptr<Control::CSignalingManager> current = manager.lock();
        if (!current)
            return false;
        active.signal = current->GetSignalInterface();
        active.localContactUri = current->GetSCLocalContact();
        active.remoteUri = deskPhoneUri.IsEmpty() ? current->GetSCRemoteContact() : deskPhoneUri;
        active.registered = current->IsRegistered();
        return true;
    }
};

class CScAliceStack {
public:
    struct SOptions {
        int32_t transport = kScUdp;
        int port = 0;                 // kamailio's port for the transport
        const char* password = "";    // alice's at kamailio
        std::string tlsCaFile;        // the CA kamailio's certificate chains to, over TLS
        bool deskPhone = false;       // the controlling role
        Utils::CStringW deskPhoneUri; // the controlling role's peer, when not the registrar's
    };

    // The process's part: the configuration, sockets, the network manager
    // and the connection events on the bus.
    static void PrepareProcess()
    {
        PrepareLoopbackConfiguration();
        ASSERT_TRUE(InitializeWinsock());
        ASSERT_TRUE(Network::CNetworkManager::GetInstance()->Initialize());
        Msg::InstallSocketConnectionPoster();
    }
    static void ReleaseProcess()
    {
        Utils::CCoreHooks::SetConnectionEventPoster(nullptr);
        Network::CNetworkManager::GetInstance()->Stop();
    }

    CScAliceStack() = default;
    ~CScAliceStack() { Stop(); }
    CScAliceStack(const CScAliceStack&) = delete;
    CScAliceStack& operator=(const CScAliceStack&) = delete;

    // Registers alice's signaling manager with kamailio and starts the
    // shared-control manager; the controlling role is then activated, as the
    // master does once the signaling service is up.
    void Start(const SOptions& options)
    {
        ASSERT_TRUE(m_master.Start());
        m_masterStarted = true;
        if (options.transport == kScTls) {
            Utils::CCoreHooks::SetCertificateProvider(std::make_shared<TestCa::CTrust>(options.tlsCaFile));
            m_tlsStarted = true;
            ASSERT_TRUE(CSecureNetIf::GetInstance()->SslInitialize());
        }
        m_manager = std::make_shared<Control::CSignalingManager>(
            kManagerId, AllFakeSubManagers(std::make_shared<CCallJournal>(), &m_fakeMaster));
        m_signaling.manager = m_manager;
        m_signaling.deskPhoneUri = options.deskPhoneUri;

        Control::CSignalingManager::CInitArgs args =
            AliceLoopbackInitArgs(m_master.Listener(), options.password, options.transport, options.port);
        args.sessions = &m_sessionList;
        m_master.SetManager(m_manager);
        ASSERT_TRUE(m_master.Run([&](Control::CSignalingManager& manager) { return manager.Initialize(args); }));
        ASSERT_NE(Control::CSignalingManager::RESULT_FAILED,
                  m_master.Run([](Control::CSignalingManager& manager) { return manager.StartRegistration(); }));
        ASSERT_TRUE(TestThreads::WaitUntil(
            [&] {
                return m_master.Run([](Control::CSignalingManager& manager) { return manager.GetStateId(); }) ==
                       Control::CSignalingManager::STATE_ESTABLISHED;
            },
            kScLimit));

        Control::CSharedControlSetup setup;
        setup.signaling = &m_signaling;
        setup.ownAddressOfRecord = L"alice@127.0.0.1";
        setup.deskPhoneMode = options.deskPhone;
        m_sharedControl = std::make_unique<Control::CSharedControlManager>(setup);
        // The master activates only the controlling role; the controlled one
        // waits for the controller's INVITE.
        ASSERT_TRUE(m_sharedControl->Initialize());
        if (options.deskPhone)
            m_sharedControl->OnSignalingAvailable(true);
    }

    void Stop()
    {
        m_sharedControl.reset();
        if (m_manager) {
            m_master.Run([](Control::CSignalingManager& manager) { return manager.Terminate(); });
            m_master.SetManager(nullptr);
        }
        if (m_masterStarted)
            m_master.Stop();
        m_masterStarted = false;
        m_manager.reset();
        if (m_tlsStarted) {
            CSecureNetIf::GetInstance()->Stop();
            Utils::CCoreHooks::SetCertificateProvider(nullptr);
            m_tlsStarted = false;
        }
    }

    // Null before Start.
    Control::CSharedControlManager* SharedControl() { return m_sharedControl.get(); }

private:
    static constexpr int kManagerId = 0;

    CMasterListenerStandIn m_master{Msg::MSG_CATEGORY_LOGIN, Msg::MSG_CATEGORY_NETWORK,
                                    Msg::MSG_CATEGORY_SIGNALING_EVENT};
    bool m_masterStarted = false;
    bool m_tlsStarted = false;
    CFakeMaster m_fakeMaster;
    Control::CSessionList m_sessionList;
    std::shared_ptr<Control::CSignalingManager> m_manager;
    CScLoopbackSignaling m_signaling;
    std::unique_ptr<Control::CSharedControlManager> m_sharedControl;
};
