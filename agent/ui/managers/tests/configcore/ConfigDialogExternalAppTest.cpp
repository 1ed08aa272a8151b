// The external-application interface switched through the configuration
// dialog, over the program's layers and the real core: Headset Integration
// "External API" saved opens the interface's socket at once (a client
// registers), and "Disabled" saved closes it again (the client is sent its
// DisconnectRequest and the socket goes), without a restart.
#include "agent/ui/managers/tests/TestProgram.h"

#include "agent/settings/SecurityStorageModule.h"
#include "agent/ui/config/ConfigCatalogue.h"
#include "agent/ui/config/ConfigDialogFactory.h"
#include "agent/ui/config/ConfigDialogWindow.h"
#include "agent/ui/config/CustomConfigFrame.h"
#include "agent/ui/managers/UIManager.h"
#include "agent/ui/managers/mainwindow/MainWindow.h"
#include "agent/widgets/WidgetResources.h"
#include "core/net/IPCSocket.h"
#include "external/extapp/ExtAppManager.h"
#include "testing/AppLayers.h"
#include "testing/ExtAppClient.h"
#include "testing/LogCapture.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TreePaths.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Saves the headset setting twice through the real dialog and watches the result from outside the
// program. Mode 3 must make the socket's file appear and let a client register; mode 0 must send
// that client a DisconnectRequest, close its connection and remove the file. One lambda does both
// saves and returns once the dialog is deleted, while the file is polled for, as it may change a
// little later.
constexpr int kInterfaceBoundMs = 60000;
constexpr int kHeadsetDisabled = 0;
constexpr int kHeadsetExternalApi = 3;

TEST(ConfigDialogExternalApp, TheInterfaceFollowsTheSavedHeadsetIntegration)
{
    const AppTestKit::AppHome home(TestTree::SourcePath("config"));
    TempDir runtime;
    // Set before the layers start and before the socket path is asked for. The folder and the
    // variable are declared ahead of the manager and the layers, so they are destroyed after them.
    ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", runtime.Path().c_str());
    LogCapture coreLog;
    QeltoWidgets::InitResources();
    qApp->setStyleSheet(QeltoWidgets::StyleSheet());
    AppTestKit::AppStation station("extapp-dialog-secret");
    SecurityStorageModule::instance()->setUseSettingsStore(true);
    UIManager manager;
    AppTestKit::AppLayers layers;
    ASSERT_TRUE(layers.Start({}, &manager)) << coreLog.Text();
    ConfigDialogFactory::Register();
    manager.setCredentialStore(station.Store());
    manager.Initialize();
    const auto until = [](const std::function<bool()>& condition) {
        return QTest::qWaitFor(condition, kInterfaceBoundMs);
    };
    CWEQMainWindow& window = *manager.mainWindow();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Opens the dialog from the menu, picks the mode and saves.
    const auto saveHeadsetIntegration = [&](int mode) {
        window.findChild<QAction*>("MainWindow_ActConfiguration")->trigger();
        ConfigDialogWindow* dialog = nullptr;
        // A failed ASSERT in here returns from the lambda only, which is why it has no return
        // value.
        ASSERT_TRUE(until([&] {
            dialog = window.findChild<ConfigDialogWindow*>();
            return dialog && dialog->isVisible();
        }));
        auto* headset =
            dialog->findChild<CustomConfigFrame*>(ConfigCatalogue::kPrefix + "AudioAdvanced_HeadsetIntegration");
        ASSERT_NE(headset, nullptr);
        ASSERT_TRUE(headset->isEnabled()) << "the login mode is My Computer";
        headset->setValue(mode);
        // Read back before saving, so that a mode the frame did not take fails here and not later
        // as a missing socket.
        ASSERT_EQ(headset->getValue().toInt(), mode);
        // The QPointer turns null when the dialog is deleted, where the plain pointer would
        // dangle. Waiting for that also keeps the second save from finding the first dialog.
        QPointer<ConfigDialogWindow> open(dialog);
        dialog->findChild<QPushButton*>("ConfigurationDialog_SaveBtn")->click();
        ASSERT_TRUE(until([&] { return open.isNull(); }));
    };
    const std::string path = Utils::CIPCSocket::GetSocketPath(ExtAppAPI::CExtAppManager::PipeName()).GetString();
    // Without this check, a socket that was already there would make the first save look as if it
    // had worked.
    ASSERT_NE(access(path.c_str(), F_OK), 0) << "no interface before the setting";

    saveHeadsetIntegration(kHeadsetExternalApi);
    ASSERT_TRUE(until([&] { return access(path.c_str(), F_OK) == 0; })) << coreLog.Text();
    CExtAppClient client;
    ASSERT_TRUE(client.Connect(path));
    ASSERT_TRUE(client.Send(R"({"vnd.qelto.clientresources.RegisterRequest.v1": )"
                            R"({"transactionId": "d1", "applicationId": "crm"}})"));
    EXPECT_NE(client.Receive().find("vnd.qelto.clientresources.RegisterResponse.v1"), std::string::npos);

    saveHeadsetIntegration(kHeadsetDisabled);
    // Events may come first (the audio devices' names).
    std::string last;
    // Reads until the connection closes or an empty message comes. The empty one is never copied
    // to last, so after an event, the DisconnectRequest and an empty read, last still holds the
    // DisconnectRequest.
    for (std::string message; !client.Closed() && !(message = client.Receive()).empty();)
        last = message;
    EXPECT_TRUE(client.Closed());
    EXPECT_NE(last.find("vnd.qelto.clientresources.DisconnectRequest.v1"), std::string::npos) << last;
    // Polled, as the client may see its connection close before the file is removed.
    EXPECT_TRUE(until([&] { return access(path.c_str(), F_OK) != 0; })) << "the socket goes with the interface";
}

} // namespace
