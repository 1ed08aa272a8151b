#pragma once
// The sign-in window's tests (the program's environment loads the
// application's settings in a data folder of its own): a credential store over a vault in memory, and access to
// the window's controls by object name and to the states the
// control-manager and device-services flows set.
#include "agent/ui/dialogs/LoginDialog.h"

#include "agent/settings/SecurityStorageModule.h"
#include "agent/settings/tests/FakeVault.h"
#include "agent/ui/base/LockManager.h"

#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

struct LoginDialogTesting {
    static void SetStates(LoginDialog& dialog, int station, int agent, int prv, int korp, int step)
    {
        dialog.m_stationLoginState = station;
        dialog.m_agentLoginState = agent;
        dialog.m_prvLoginState = prv;
        dialog.m_korpLoginState = korp;
        dialog.m_korpStep = step;
    }
    static void SetAgentRegisterType(LoginDialog& dialog, int type) { dialog.m_agentRegisterType = type; }
    static bool SignInAllInProgress(const LoginDialog& dialog) { return dialog.m_signInAllInProgress; }
};

namespace LoginTest {

constexpr int32_t kLoginMode = 169;
constexpr int32_t kTelecommuteNumber = 170;
constexpr int32_t kSipControllerList = 257;
constexpr int32_t kSipDomain = 260;
constexpr int32_t kSipTransport = 343;
constexpr int32_t kSignaling = 1;
constexpr int32_t kSipPasswordHa1 = 712;
constexpr int32_t kAgentId = 731;
constexpr int32_t kAutoAgent = 733;
constexpr int32_t kStationId = 740;
constexpr int32_t kDisclaimer = 756;
constexpr int32_t kSaveAgentPassword = 792;
constexpr int32_t kSaveStationPassword = 793;
constexpr int32_t kWEQSipServers = 799;

// The window's widget of that object name ("LoginDialog" + suffix for the
// lockable ones); fails the test when it is missing.
template <class T = QWidget>
T* Find(QWidget& dialog, const QString& name)
{
    auto* widget = dialog.findChild<T*>(name);
    EXPECT_NE(widget, nullptr) << name.toStdString();
    return widget;
}

// The text of a status line.
QString StatusText(QWidget& dialog, const QString& name);

// A credential store over a vault in memory, with its start-up load done.
class Store {
public:
    Store();
    ~Store();
    SecurityStorageModule* get() { return m_store.get(); }
    QString Password(int type);

    std::shared_ptr<FakeVault> vault = std::make_shared<FakeVault>();

private:
    FakeSettings m_settings;
    std::unique_ptr<SecurityStorageModule> m_store;
};

// Sets the settings the sign-in window reads to a known start.
void ResetSettings();

// The last open error box's text; empty when none is open.
QString OpenErrorText();
void CloseErrorBoxes();

} // namespace LoginTest
