#pragma once
// The windows' tests: the process's settings with the application's table
// in a data root of the test's own, and a setting written for the test.
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/settings/byid/tests/AppConfiguration.h"

#include "agent/main/keystrokes/KeyStrokes.h"
#include "agent/ui/base/LockManager.h"
#include "agent/ui/managers/mainwindow/MainWindow.h"
#include "agent/widgets/WidgetResources.h"

#include <QAction>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace MainWindowTest {

// One tick of a timer, whether or not it runs.
inline void Tick(QTimer* timer)
{
    ASSERT_TRUE(QMetaObject::invokeMethod(timer, "timeout"));
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(config.Started()); }
    static void Set(int32_t id, int32_t value) { ASSERT_EQ(WEQConfigurationModule::SetSetting(id, value), 0) << id; }
    AppConfiguration config;
};

// A main window after its set-up, over a lock manager of the test's own;
// the key-stroke registry goes with it.
class MainWindowFixture : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        QeltoWidgets::InitResources();
    }
    void TearDown() override
    {
        window.reset();
        KeyStrokes::destroyInstance();
    }
    CWEQMainWindow& Make(bool initialize = true)
    {
        window = std::make_unique<CWEQMainWindow>(&locks);
        if (initialize)
            window->Initialize();
        return *window;
    }
    template <class T = QWidget>
    T* Child(const char* name)
    {
        return window->findChild<T*>(name);
    }
    QAction* Action(const char* suffix) { return Child<QAction>((std::string("MainWindow_") + suffix).c_str()); }

    CLockManager locks;
    std::unique_ptr<CWEQMainWindow> window;
};

} // namespace MainWindowTest
