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
//                  trusted).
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

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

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

} // namespace AppTestKit
