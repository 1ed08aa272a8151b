// The program's wait for the core's start: the steps reach the UI manager
// on the GUI thread while the wait lasts, "started" ends it, and a start
// already over does not wait.
#include "agent/main/StartupProgress.h"
#include "agent/ui/managers/base/BaseUIManager.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

#include <thread>

namespace {

class StepRecorder : public BaseUIManager {
public:
    void onLoginModeChanged(int) override {}
    void showStartupProgress(const QString& text) override { steps << text; }
    QStringList steps;
};

constexpr uint32_t kLongBoundMs = 600000;

TEST(StartupProgressTest, TheStepsAreShownWhileTheWaitLastsAndStartedEndsIt)
{
    StepRecorder ui;
    StartupProgress startup(ui);
    std::thread listener([&] {
        startup.progress("NetworkInit", QString());
        startup.progress("display_wait_mycert", "1 secs");
    });
    listener.join();
    QStringList shownWhileWaiting;
    QTimer::singleShot(0, [&] {
        shownWhileWaiting = ui.steps;
        startup.progress("started", QString());
        startup.started();
    });
    startup.wait(kLongBoundMs);
    EXPECT_EQ(shownWhileWaiting, (QStringList{"NetworkInit", "display_wait_mycert 1 secs"}));
    // A step told after the wait has nothing left to show.
    startup.progress("display_mycert_success", QString());
    QCoreApplication::processEvents();
    EXPECT_EQ(ui.steps, (QStringList{"NetworkInit", "display_wait_mycert 1 secs", "started"}));
}

TEST(StartupProgressTest, AStartAlreadyOverDoesNotWait)
{
    StepRecorder ui;
    StartupProgress startup(ui);
    startup.started();
    startup.wait(kLongBoundMs);
    SUCCEED();
}

} // namespace
