#pragma once
// The tray-only manager's tests: the real HeadlessManager over the same
// stack as the full-window manager's tests (UIManagerTesting.h), and a
// configuration dialog of the tests' own behind the dialog's factory.
#include "agent/ui/base/ConfigDialog.h"
#include "agent/ui/managers/HeadlessManager.h"
#include "agent/ui/managers/mainwindow/SystemTrayIcon.h"
#include "agent/ui/managers/mainwindow/ToolBar.h"
#include "agent/ui/managers/tests/SignInSettings.h"
#include "agent/ui/managers/tests/UIManagerTesting.h"
#include "testing/TestConfiguration.h"

#include <QAction>
#include <QMenu>

#include <memory>

namespace TrayOnlyTesting {

// A configuration dialog that only counts what it is asked.
class TestConfigDialog : public CConfigDialog {
public:
    explicit TestConfigDialog(QWidget* parent) : CConfigDialog(parent) {}
    void updateItemsState(const QVariantList&) override { ++updates; }
    void onDesktopResized(int) override {}
    void onInputDeviceAvailabilityChanged(bool available) override { inputAvailable = available; }
    int updates = 0;
    bool inputAvailable = false;
};

// The factory registered for the object's life.
class ConfigDialogFactory {
public:
    ConfigDialogFactory()
    {
        CConfigDialog::SetFactory([this](CLockManager*, QWidget* parent) {
            ++made;
            return new TestConfigDialog(parent);
        });
    }
    ~ConfigDialogFactory() { CConfigDialog::SetFactory({}); }
    int made = 0;
};

class TrayOnlyTest : public AdaptorTesting::AdaptorTest {
protected:
    void SetUp() override
    {
        AdaptorTest::SetUp();
        QeltoWidgets::InitResources();
        bridge = Initialised();
        commandLineParser().parse({QStringLiteral("agent")});
        SignInSettings::Reset();
    }
    void TearDown() override
    {
        manager.reset();
        noServer.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        KeyStrokes::destroyInstance();
        AdaptorTest::TearDown();
    }
    HeadlessManager& Make()
    {
        manager = std::make_unique<HeadlessManager>();
        QObject::disconnect(hub, nullptr, &ui, nullptr);
        EXPECT_TRUE(hub->Initialize(manager.get()));
        return *manager;
    }
    HeadlessManager& Initialize()
    {
        HeadlessManager& made = manager ? *manager : Make();
        made.Initialize();
        return made;
    }
    // A first start without a call server: none in 799 or 257, no sign-in
    // type; the manager initialised, its sign-in dialog open.
    LoginDialog* SignInWithoutServer()
    {
        noServer = std::make_unique<TestConfig::ScopedParameter>(257, Utils::CStringW(L""));
        SetText(799, QString());
        SetText(743, QString());
        LoginDialog* dialog = Initialize().loginDialog();
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }
    // The tray menu, which has no parent.
    static QMenu* TrayMenu()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() == "m_pSystemTrayMenu")
                return qobject_cast<QMenu*>(window);
        }
        return nullptr;
    }
    // The floating tool bar, once Initialize made it.
    static WEQToolBar* ToolBar()
    {
        for (QWidget* widget : QApplication::allWidgets()) {
            if (auto* bar = qobject_cast<WEQToolBar*>(widget))
                return bar;
        }
        return nullptr;
    }
    QAction* Entry(const char* suffix)
    {
        // The entries are the tray icon's.
        return manager && manager->trayIcon()
                   ? manager->trayIcon()->findChild<QAction*>(QStringLiteral("MainWindow_") + suffix)
                   : nullptr;
    }
    // The station signed in (or out) and the agent state as the control
    // layer keeps them.
    void SignIn(bool station, int agentState)
    {
        static_cast<IStateMachineBridge*>(bridge)->SetStationRegistered(station);
        bridge->UpdateAgentState(agentState, QString());
    }
    static void SetText(int32_t id, const QString& value)
    {
        ASSERT_EQ(WEQConfigurationModule::SetSettingString(id, value), 0) << id;
    }
    static void Set(int32_t id, int32_t value) { ASSERT_EQ(WEQConfigurationModule::SetSetting(id, value), 0) << id; }

    CWEQAdaptor* bridge = nullptr;
    std::unique_ptr<HeadlessManager> manager;
    std::unique_ptr<TestConfig::ScopedParameter> noServer;
};

} // namespace TrayOnlyTesting
