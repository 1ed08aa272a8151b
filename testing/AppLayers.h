#pragma once
// Test helper: the program's own layers over the real core, started as the
// program starts them (with AppHome.h for their home folder).
//   AppStation     the station's password (and the agent's, when given) in
//                  a credential store that the control layer reads;
//   AppLayers      the hub over a UI manager stand-in, the control layer
//                  with the program's components, and the bridge; taken
//                  down in order when it goes (declare it after AppStation);
//   PointStationAt the station's server and user on a kamailio of the
//                  test's own (AppTlsTrust.h: its TLS certificate
//                  trusted);
//   HubFollower    what the hub shows the windows (station states, calls
//                  added, updated and removed, conference results), taken
//                  on the test's thread, with bounded waits on it.
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/bridge/application/ApplicationComponents.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/control/WEQAControlLayer.h"
#include "agent/settings/SecurityStorageModule.h"
#include "agent/settings/tests/FakeVault.h"
#include "agent/ui/base/UiRecords.h"
#include "agent/ui/managers/base/BaseUIManager.h"
#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "testing/AppHome.h"
#include "testing/KamailioPeer.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace AppTestKit {

class AppStation {
public:
    explicit AppStation(const QString& password, const QString& agentPassword = QString())
    {
        m_vault->Put(SecurityStorageModule::getNewStyledName(SecurityStorageModule::Station), password);
        if (!agentPassword.isEmpty())
            m_vault->Put(SecurityStorageModule::getNewStyledName(SecurityStorageModule::Agent), agentPassword);
        m_store = std::make_unique<SecurityStorageModule>(&m_settings, [this] { return m_vault; });
        m_store->initialize();
        WEQAControlLayer::SetCredentialStore(m_store.get());
    }
    ~AppStation()
    {
        WEQAControlLayer::SetCredentialStore(nullptr);
        // Lets the store's queued work end before it goes.
        QTest::qWait(50);
    }
    AppStation(const AppStation&) = delete;
    AppStation& operator=(const AppStation&) = delete;

    // For a UI manager's sign-in window, which reads the same store.
    SecurityStorageModule* Store() const { return m_store.get(); }

private:
    std::shared_ptr<FakeVault> m_vault = std::make_shared<FakeVault>();
    FakeSettings m_settings;
    std::unique_ptr<SecurityStorageModule> m_store;
};

class AppLayers {
public:
    AppLayers() = default;
    AppLayers(const AppLayers&) = delete;
    AppLayers& operator=(const AppLayers&) = delete;
    ~AppLayers()
    {
        if (!hub)
            return;
        CWEQAdaptor::Destroy();
        WEQAControlLayer::SetComponents(nullptr);
        WEQAUserInterfaceController::Destroy();
    }

    // `withHub` runs once the hub is up, before anything reports on it.
    // The hub reports to `ui` when given (a real UI manager), else to a
    // stand-in.
    ::testing::AssertionResult Start(const std::function<void(WEQAUserInterfaceController*)>& withHub = {},
                                     BaseUIManager* ui = nullptr)
    {
        RegisterUiMetaTypes();
        hub = WEQAUserInterfaceController::Instance();
        hub->Initialize(ui ? ui : &m_ui);
        if (withHub)
            withHub(hub);
        bridge = CWEQAdaptor::Instance();
        m_components = std::make_unique<ApplicationComponents>(hub, bridge);
        WEQAControlLayer::SetComponents(m_components.get());
        auto layer = std::make_unique<WEQAControlLayer>();
        if (layer->init(hub) != 0)
            return ::testing::AssertionFailure() << "the control layer did not start";
        control = layer.get();
        if (!bridge->Initialize(layer.release(), hub))
            return ::testing::AssertionFailure() << "the bridge did not start";
        return ::testing::AssertionSuccess();
    }

    WEQAUserInterfaceController* hub = nullptr;
    CWEQAdaptor* bridge = nullptr;
    // Owned by the bridge.
    WEQAControlLayer* control = nullptr;

private:
    struct UiManager : BaseUIManager {
        void onLoginModeChanged(int) override {}
    } m_ui;
    std::unique_ptr<ApplicationComponents> m_components;
};

// The station signs in as `user` at kamailio's address, over TCP (or over
// TLS, at kamailio's TLS port, when `tls`).
inline ::testing::AssertionResult PointStationAt(const TestPeers::CKamailioPeer& kamailio, const std::string& user,
                                                 bool tls = false)
{
    constexpr int32_t kStationUserName = 740;
    Config::CConfigurationManager& config = *Config::CConfigurationManager::GetInstance();
    const std::string server = kamailio.Address() + ":" + std::to_string(tls ? kamailio.TlsPort() : kamailio.Port()) +
                               (tls ? ";transport=tls" : ";transport=tcp");
    if (config.SetParameter(Config::Param::SipControllerList, Utils::MultiByteToWideString(server.c_str()),
                            Config::eCONFIG_XML, false, true) != 0)
        return ::testing::AssertionFailure() << "the server list was refused";
    const std::string uri = "sip:" + user + "@" + kamailio.Address();
    if (config.SetParameter(kStationUserName, Utils::MultiByteToWideString(uri.c_str()), Config::eCONFIG_XML, false,
                            true) != 0)
        return ::testing::AssertionFailure() << "the station's user was refused";
    return ::testing::AssertionSuccess();
}

// Follow(hub) once the hub is up (AppLayers::Start's `withHub`).
class HubFollower {
public:
    void Follow(WEQAUserInterfaceController* hub)
    {
        using Hub = WEQAUserInterfaceController;
        QObject::connect(hub, &Hub::setStationState, &m_receiver,
                         [this](UIStationState state) { stationStates.push_back(int(state)); });
        QObject::connect(hub, &Hub::addSession, &m_receiver, [this](const SessionDetails& details) {
            // A session is added again when its details arrive.
            if (std::find(added.begin(), added.end(), details.callId) == added.end())
                added.push_back(details.callId);
            calls[details.callId] = details;
        });
        QObject::connect(hub, &Hub::updateSession, &m_receiver,
                         [this](const SessionDetails& details) { calls[details.callId] = details; });
        QObject::connect(hub, &Hub::removeSession, &m_receiver,
                         [this](const SessionDetails& details) { removed.push_back(details.callId); });
        QObject::connect(hub, &Hub::ConferenceCreateCompleted, &m_receiver,
                         [this](ConferenceErrorReason reason) { conferenceResults.push_back(int(reason)); });
    }
    // Waits (a minute at most) for the condition, running the event loop.
    bool Until(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, kHubBoundMs); }
    bool CallState(int callId, int state)
    {
        return Until([&] { return calls.count(callId) && calls[callId].callState == state; });
    }
    // The call added after `count` calls were; -1 when none came.
    int AddedCall(size_t count)
    {
        return Until([&] { return added.size() > count; }) ? added[count] : -1;
    }
    bool Removed(int callId)
    {
        return Until([&] { return std::find(removed.begin(), removed.end(), callId) != removed.end(); });
    }

    std::vector<int> stationStates;
    std::vector<int> added;
    std::vector<int> removed;
    std::vector<int> conferenceResults;
    std::map<int, SessionDetails> calls;

private:
    static constexpr int kHubBoundMs = 60000;
    QObject m_receiver;
};

} // namespace AppTestKit
