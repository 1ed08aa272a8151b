#pragma once
// The subscription managers' end-to-end tests on loopback: alice's real
// signaling manager with its signal interface, SIP adaptor and user agent,
// among fakes for the sub-managers a test does not replace, registered with
// sipp and activated as the master does after the login. The bus messages
// of the chosen categories are kept for the test to read.
#include "core/net/CoreHooks.h"
#include "core/net/Winsock.h"
#include "testing/WaitUntil.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageCategory.h"
#include "manager/message/tests/BusTestSupport.h"
#include "manager/network/NetworkManager.h"
#include "manager/signal/SignalingManager.h"
#include "manager/signal/tests/FakeSubManagers.h"
#include "manager/signal/tests/LoopbackConfiguration.h"
#include "manager/signal/tests/MasterListenerStandIn.h"
#include "message/SignalManagerEvents.h"
#include "message/SocketConnectionPoster.h"

#include <chrono>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class CLoopbackStation {
public:
    using CSignalingManager = Control::CSignalingManager;
    static constexpr int kServerId = 0;
    // The longest a registration or one SIP exchange on loopback may take.
    static constexpr std::chrono::seconds kLimit = std::chrono::seconds(20);

    explicit CLoopbackStation(std::initializer_list<int> busCategories)
    {
        m_bus.SetCategories(bustest::Categories(busCategories));
    }
    ~CLoopbackStation() { Close(); }
    CLoopbackStation(const CLoopbackStation&) = delete;
    CLoopbackStation& operator=(const CLoopbackStation&) = delete;

    // The network, the bus listener and the master's listener; false with
    // the reason.
    bool Open(std::string& error)
    {
        if (!InitializeWinsock() || !Network::CNetworkManager::GetInstance()->Initialize()) {
            error = "the network did not start";
            return false;
        }
        Msg::InstallSocketConnectionPoster();
        GetMessageManager()->AddMessageListener(&m_bus);
        m_opened = true;
        if (!m_master.Start()) {
            error = "the master's listener did not start";
            return false;
        }
        return true;
    }

    // Every sub-manager a fake; a test replaces the ones it runs for real.
    CSignalingManager::CSubManagers FakeParts()
    {
        return AllFakeSubManagers(std::make_shared<CCallJournal>(), &m_fakeMaster);
    }

    // alice's signaling manager with the parts toward sipp at the port over
    // UDP, registered with the password and activated with subscriptions
    // (no feature set is discovered); false with the reason.
    bool Start(CSignalingManager::CSubManagers parts, int sippPort, const char* password, std::string& error)
    {
        m_manager = std::make_shared<CSignalingManager>(kServerId, std::move(parts));
        const CSignalingManager::CInitArgs args = AliceLoopbackInitArgs(m_master.Listener(), password, 0, sippPort);
        m_master.SetManager(m_manager);
        if (!m_master.Run([&](CSignalingManager& manager) { return manager.Initialize(args); })) {
            error = "alice's signaling manager did not initialise";
            return false;
        }
        m_master.Run([](CSignalingManager& manager) { return manager.StartRegistration(); });
        if (!TestThreads::WaitUntil(
                [&] {
                    return m_master.Run([](CSignalingManager& manager) { return manager.GetStateId(); }) ==
                           CSignalingManager::STATE_ESTABLISHED;
                },
                kLimit)) {
            error = "alice did not register";
            return false;
        }
        auto discovered = std::make_shared<Msg::CFeatureSetDiscovered>();
        discovered->targetId = kServerId;
        m_master.Run([&](CSignalingManager& manager) {
            manager.Activate(true, false);
            manager.OnMessageReceived(discovered);
            return 0;
        });
        return true;
    }

    void Stop()
    {
        if (!m_manager)
            return;
        m_master.Run([](CSignalingManager& manager) { return manager.Terminate(); });
        m_master.SetManager(nullptr);
        m_manager.reset();
    }

    // Runs the call on the master's listener thread, as the master would.
    template <class Call>
    auto Run(Call call)
    {
        return m_master.Run(call);
    }
    std::vector<Msg::MessagePtr> Messages() const { return m_bus.Messages(); }

private:
    void Close()
    {
        Stop();
        m_master.Stop();
        if (!m_opened)
            return;
        Utils::CCoreHooks::SetConnectionEventPoster(nullptr);
        GetMessageManager()->RemoveMessageListener(&m_bus);
        Network::CNetworkManager::GetInstance()->Stop();
    }

    CMasterListenerStandIn m_master{Msg::MSG_CATEGORY_LOGIN, Msg::MSG_CATEGORY_NETWORK,
                                    Msg::MSG_CATEGORY_SIGNALING_EVENT};
    CFakeMaster m_fakeMaster;
    std::shared_ptr<CSignalingManager> m_manager;
    bustest::CRecordingListener m_bus;
    bool m_opened = false;
};
