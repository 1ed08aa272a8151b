// The station (extension) sign-in, sign-out and buttons of the control
// layer, passed to the extension controller.
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/control/SignInReading.h"
#include "agent/control/WEQAControlLayer.h"
#include "agent/main/logger/trace/Trace.h"

namespace {

constexpr int32_t kStationUserName = 740;
constexpr int32_t kStationPasswordDigest = 712;

SecurityStorageModule* g_credentialStore = nullptr;

} // namespace

void WEQAControlLayer::SetCredentialStore(SecurityStorageModule* store)
{
    g_credentialStore = store;
}

SecurityStorageModule* WEQAControlLayer::CredentialStore()
{
    return g_credentialStore ? g_credentialStore : SecurityStorageModule::instance();
}

void WEQAControlLayer::extensionLogin(bool force)
{
    WEQ_TRACE() << "Enter";
    if (!m_pExtensionController)
        return;
    QString userName;
    QString password;
    QString digest;
    SignInReading::Guarded([&] {
        userName = SignInReading::SettingText(kStationUserName);
        password = SignInReading::Password(SecurityStorageModule::Station);
        digest = SignInReading::SettingText(kStationPasswordDigest);
    });
    m_pExtensionController->Login(userName, password, digest, force);
}

bool WEQAControlLayer::extensionLogout()
{
    WEQ_TRACE() << "Enter";
    return m_pExtensionController && m_pExtensionController->Logoff();
}

bool WEQAControlLayer::cancelExtensionLogin()
{
    WEQ_TRACE() << "Enter";
    return m_pExtensionController && m_pExtensionController->CancelLogin();
}

void WEQAControlLayer::raiseStationLoginAttempt(int attempt)
{
    WEQ_TRACE() << "Enter";
    if (m_pExtensionController && m_pUIController)
        m_pUIController->raiseStationLoginAttempt(attempt);
}

bool WEQAControlLayer::isTCDeviceAvailable()
{
    const bool available = !m_pExtensionController || m_pExtensionController->IsTCDeviceAvailable();
    WEQ_TRACE() << "Enter, result = " << available;
    return available;
}

void WEQAControlLayer::pressButton(int button)
{
    WEQ_TRACE() << "Enter";
    if (m_pExtensionController)
        m_pExtensionController->PressButton(button);
}
