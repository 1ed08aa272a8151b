// The configuration dialog end to end: the full-window manager and its main
// window over the program's layers and the real core, on a display with a
// window manager. The station's server is kamailio at 127.0.0.2; the agent
// opens the dialog from the main window's menu ("config-dialog-opened.png"),
// makes a second kamailio (127.0.0.3) the primary SIP server and saves; the
// station then signs in and registers at the second one, not at the first.
#include "agent/ui/managers/tests/TestProgram.h"

#include "agent/settings/SecurityStorageModule.h"
#include "agent/settings/SettingString.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/config/ConfigDialogFactory.h"
#include "agent/ui/config/ConfigDialogWindow.h"
#include "agent/ui/config/CustomConfigFrame.h"
#include "agent/ui/managers/UIManager.h"
#include "agent/ui/managers/mainwindow/MainWindow.h"
#include "agent/widgets/WidgetResources.h"
#include "testing/AppLayers.h"
#include "testing/KamailioPeer.h"
#include "testing/LogCapture.h"
#include "testing/RequirePeer.h"
#include "testing/TreePaths.h"
#include "testing/qt/LayoutCheck.h"
#include "testing/qt/Screenshot.h"
#include "testing/qt/WindowManager.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr const char* kStationPassword = "config-dialog-secret-166";
constexpr int32_t kSignInType = 743;
constexpr int32_t kStationUserName = 740;
constexpr int32_t kLocalConfiguration = 3;
constexpr int kBoundMs = 60000;

TEST(ConfigDialogCore, TheStationRegistersAtTheServerSavedInTheDialog)
{
    const AppTestKit::AppHome home(TestTree::SourcePath("config"));
    TestPeers::CKamailioPeer first;
    first.SetAddress("127.0.0.2");
    first.AddSubscriber("alice", kStationPassword);
    TestPeers::CKamailioPeer second;
    second.SetAddress("127.0.0.3");
    second.AddSubscriber("alice", kStationPassword);
    std::string error;
    if (!first.Start(error) || !second.Start(error))
        QELTO_PEER_MISSING() << error;
    QeltoTest::WindowManager windowManager;
    ASSERT_TRUE(windowManager.Start());

    LogCapture coreLog;
    QeltoWidgets::InitResources();
    qApp->setStyleSheet(QeltoWidgets::StyleSheet());
    AppTestKit::AppStation station(kStationPassword);
    SecurityStorageModule::instance()->setUseSettingsStore(true);
    UIManager manager;
    AppTestKit::AppLayers layers;
    ASSERT_TRUE(layers.Start({}, &manager)) << coreLog.Text();
    ASSERT_TRUE(AppTestKit::PointStationAt(first, "alice"));
    ASSERT_EQ(WEQConfigurationModule::SetSetting(kSignInType, kLocalConfiguration), 0);
    ConfigDialogFactory::Register();
    manager.setCredentialStore(station.Store());
    manager.Initialize();
    const auto logs = [&] { return AppLogFolder::Text() + coreLog.Text() + first.Log() + second.Log(); };
    const auto until = [](const std::function<bool()>& condition) { return QTest::qWaitFor(condition, kBoundMs); };

    CWEQMainWindow& window = *manager.mainWindow();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* entry = window.findChild<QAction*>("MainWindow_ActConfiguration");
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    ConfigDialogWindow* dialog = nullptr;
    ASSERT_TRUE(until([&] {
        dialog = window.findChild<ConfigDialogWindow*>();
        return dialog && dialog->isVisible();
    })) << logs();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    const QImage shot = QeltoTest::TakeScreenshot(*dialog, "config-dialog-opened");
    EXPECT_EQ(QeltoTest::CheckScreenshot(shot, QSize(825, 600), true), "");
    EXPECT_EQ(QeltoTest::LayoutFaults(*dialog, shot), "");

    auto* primary =
        dialog->findChild<CustomConfigFrame*>("ConfigurationDialog_SettingsTab_ServerSettings_PrimaryAddress");
    ASSERT_NE(primary, nullptr);
    ASSERT_TRUE(primary->isEnabled()) << "the station is not signed in yet";
    EXPECT_EQ(primary->getValue().toStringList(),
              (QStringList{"127.0.0.2", QString::number(first.Port()), "TCP"}))
        << "the server list's \"tcp\" is the frame's TCP";
    primary->setValue(QStringList{"127.0.0.3", QString::number(second.Port()), "TCP"});
    auto* domain = dialog->findChild<CustomConfigFrame*>("ConfigurationDialog_SettingsTab_ServerSettings_SIPDomain");
    ASSERT_NE(domain, nullptr);
    domain->setValue("127.0.0.3");
    // Nothing the check would refuse (its message box would wait for the
    // agent).
    QStringList invalid;
    for (CustomConfigFrame* item : dialog->findChildren<CustomConfigFrame*>())
        if (!item->isValid())
            invalid << item->objectName();
    ASSERT_TRUE(invalid.isEmpty()) << invalid.join(" ").toStdString();
    QPointer<ConfigDialogWindow> open(dialog);
    dialog->findChild<QPushButton*>("ConfigurationDialog_SaveBtn")->click();
    ASSERT_TRUE(until([&] { return open.isNull(); })) << "the manager deletes the finished dialog";
    QString servers;
    WEQConfigurationModule::GetSettingString(799, servers);
    EXPECT_EQ(servers, "127.0.0.3:" + QString::number(second.Port()) + ";transport=TCP,");

    // A new server list forgets the station's user; the agent gives it again
    // as the sign-in window asks, and signs the station in.
    ASSERT_EQ(WEQConfigurationModule::SetSettingString(kStationUserName, "sip:alice@127.0.0.3"), 0);
    layers.bridge->StartExtensionLogin();
    ASSERT_TRUE(until([&] { return AppLogFolder::Text().find("Extension Log-in success") != std::string::npos; }))
        << logs();
    EXPECT_TRUE(second.RegisterAnswered([](const auto& entry) { return entry.contact.find("alice") != std::string::npos; }))
        << second.Log();
    EXPECT_EQ(first.RegistersAnswered(), 0) << first.Log();
}

} // namespace
