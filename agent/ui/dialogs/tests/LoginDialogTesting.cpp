/*
 * Provides the state the window tests stand on: two global environments registered while statics
 * are initialised, a credential store wired to a vault in memory, and a known set of settings.
 * Status lines and error boxes are read straight from the live widgets. ResetSettings writes to
 * the settings the second environment loads, so it belongs inside a running test.
 */
#include "agent/ui/dialogs/tests/LoginDialogTesting.h"

#include "agent/settings/DataFolder.h"
#include "agent/settings/SettingString.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/widgets/MessageBoxKinds.h"
#include "agent/widgets/StatusLabel.h"
#include "testing/AppLogFolder.h"
#include "testing/AppSettingsEnvironment.h"
#include "testing/TreePaths.h"

#include <QApplication>
#include <QTest>

#include <filesystem>

namespace LoginTest {

namespace {

// GoogleTest owns both environments, sets them up in order of registration and tears them down in
// reverse, so this one outlasts the settings.
testing::Environment* const g_log = testing::AddGlobalTestEnvironment(new AppLogFolder);

// A data folder and an installation of the program's own, with the
// application's settings loaded.
testing::Environment* const g_settings = testing::AddGlobalTestEnvironment(
    new AppSettingsEnvironment(TestTree::SourcePath("config"), AppSettingsEnvironment::Layout::Installation));

} // namespace

QString StatusText(QWidget& dialog, const QString& name)
{
    auto* status = dialog.findChild<CStatusLabel*>(name);
    if (!status)
        return QStringLiteral("<missing>");
    // The first label with text wins; an empty result means the line exists but says nothing,
    // unlike "<missing>".
    for (QLabel* label : status->findChildren<QLabel*>()) {
        if (!label->text().isEmpty())
            return label->text();
    }
    return QString();
}

Store::Store()
{
    // The lambda reads the public vault member through this at each call.
    m_store = std::make_unique<SecurityStorageModule>(&m_settings, [this] { return vault; });
    m_store->initialize();
    QString loaded;
    m_store->readPassword(SecurityStorageModule::Agent, loaded);
}

Store::~Store()
{
    // Lets the vault's writers end before the store goes.
    QTest::qWait(50);
}

QString Store::Password(int type)
{
    QString password;
    m_store->readPassword(type, password);
    return password;
}

void ResetSettings()
{
    using namespace WEQConfigurationModule;
    SetSettingString(kSipControllerList, "127.0.0.2:5060;transport=udp");
    SetSettingString(kWEQSipServers, "");
    SetSettingString(kDisclaimer, "");
    SetSettingString(kStationId, "");
    SetSettingString(kAgentId, "");
    SetSettingString(kSipPasswordHa1, "");
    SetSettingString(kTelecommuteNumber, "");
    SetSetting(kLoginMode, static_cast<int32_t>(1));
    SetSettingString(kAutoAgent, "0");
    SetSettingString(kSaveAgentPassword, "1");
    SetSettingString(kSaveStationPassword, "1");
}

QString OpenErrorText()
{
    QString text;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<CCustomErrorMessageBox*>(widget); box && box->isVisible())
            text = box->text();
    }
    return text;
}

void CloseErrorBoxes()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<CCustomErrorMessageBox*>(widget)) {
            box->done(0);
            box->deleteLater();
        }
    }
    // deleteLater only posts an event, so it is delivered here instead of waiting for an event
    // loop.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace LoginTest
