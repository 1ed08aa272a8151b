#pragma once
// The UI managers' tests: the real full-window manager with its real
// windows, over the real UI signal hub, the real control layer and the real
// bridge; the control layer's controllers record what they are asked
// (RecordingControllers.h) and the core is a core of the test's own, so no
// station signs in. Offscreen unless under Xvfb.
//
//   UIManagerTest      the stack up to the bridge; Make() builds the manager
//                      and connects the hub to it, Initialize() also runs
//                      its Initialize. Settings are written before either;
//                      BeforeBridge() sets what the bridge reads as it
//                      starts.
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/bridge/application/tests/AdaptorTesting.h"
#include "agent/main/keystrokes/KeyStrokes.h"
#include "agent/main/options/CommandLineOptions.h"
#include "agent/settings/SettingString.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/managers/UIManager.h"
#include "agent/ui/managers/mainwindow/MainWindow.h"
#include "agent/widgets/WidgetResources.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace UIManagerTesting {

class UIManagerTest : public AdaptorTesting::AdaptorTest {
protected:
    void SetUp() override
    {
        // Every test starts from the settings' defaults: the home folder
        // outlives the tests, and the settings a test writes are saved.
        QDirIterator stored(s_home, {QStringLiteral("config.xml")}, QDir::Files, QDirIterator::Subdirectories);
        while (stored.hasNext())
            QFile::remove(stored.next());
        AdaptorTest::SetUp();
        BeforeBridge();
        QeltoWidgets::InitResources();
        bridge = Initialised();
        // The program's command line: no options unless a test gives some.
        commandLineParser().parse({QStringLiteral("agent")});
    }
    void TearDown() override
    {
        manager.reset();
        // The windows the manager deletes later go before the layers.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        KeyStrokes::destroyInstance();
        AdaptorTest::TearDown();
    }

    // What a fixture sets before the bridge is initialised (the settings
    // and factories its initialisation reads).
    virtual void BeforeBridge() {}

    // The manager, connected to the hub in place of the test's stand-in.
    UIManager& Make()
    {
        manager = std::make_unique<UIManager>();
        QObject::disconnect(hub, nullptr, &ui, nullptr);
        EXPECT_TRUE(hub->Initialize(manager.get()));
        return *manager;
    }
    UIManager& Initialize()
    {
        UIManager& made = manager ? *manager : Make();
        made.Initialize();
        return made;
    }

    static void Set(int32_t id, int32_t value) { ASSERT_EQ(WEQConfigurationModule::SetSetting(id, value), 0) << id; }
    static void Set(int32_t id, bool value) { ASSERT_EQ(WEQConfigurationModule::SetSetting(id, value), 0) << id; }
    static void SetText(int32_t id, const QString& value)
    {
        ASSERT_EQ(WEQConfigurationModule::SetSettingString(id, value), 0) << id;
    }

    CWEQMainWindow* Window() const { return manager->mainWindow(); }
    template <class T = QWidget>
    T* Find(const char* name) const
    {
        return Window()->findChild<T*>(name);
    }

    CWEQAdaptor* bridge = nullptr;
    std::unique_ptr<UIManager> manager;
};

} // namespace UIManagerTesting
