#include "agent/ui/dialogs/tests/LoginDialogTesting.h"

#include "agent/settings/DataFolder.h"
#include "agent/settings/SettingString.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/widgets/MessageBoxKinds.h"
#include "agent/widgets/StatusLabel.h"
#include "testing/AppLogFolder.h"
#include "testing/ScopedEnv.h"
#include "testing/StoredConfiguration.h"
#include "testing/TempDir.h"

#include <QApplication>
#include <QTest>

#include <filesystem>

namespace LoginTest {

namespace {

testing::Environment* const g_log = testing::AddGlobalTestEnvironment(new AppLogFolder);

// A data folder and an installation of the program's own, with the
// application's settings loaded.
class SettingsEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        m_homeEnv = std::make_unique<ScopedEnv>("QELTO_AGENT_HOME", m_home.Path().c_str());
        std::filesystem::create_directories(m_install.Path() + "/config");
        std::filesystem::copy_file(QELTO_CONFIG_SPEC_DIR "/config-spec.xml",
                                   m_install.Path() + "/config/config-spec.xml");
        WEQConfigurationModule::Init(QString::fromStdString(m_install.Path()));
        m_stored = std::make_unique<TestConfig::StoredConfiguration>(true);
        ASSERT_TRUE(m_stored->Started());
    }
    void TearDown() override { m_stored.reset(); }

private:
    TempDir m_home;
    TempDir m_install;
    std::unique_ptr<ScopedEnv> m_homeEnv;
    std::unique_ptr<TestConfig::StoredConfiguration> m_stored;
};

testing::Environment* const g_settings = testing::AddGlobalTestEnvironment(new SettingsEnvironment);

} // namespace

QString StatusText(QWidget& dialog, const QString& name)
{
    auto* status = dialog.findChild<CStatusLabel*>(name);
    if (!status)
        return QStringLiteral("<missing>");
    for (QLabel* label : status->findChildren<QLabel*>()) {
        if (!label->text().isEmpty())
            return label->text();
    }
    return QString();
}

Store::Store()
{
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
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace LoginTest
