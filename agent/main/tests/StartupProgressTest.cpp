// The program's wait for the core's start: the steps reach the UI manager
// on the GUI thread while the wait lasts, in words a person reads, "started"
// ends it, and a start already over does not wait.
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
    EXPECT_EQ(shownWhileWaiting, (QStringList{"Starting the network...", "Waiting for the certificates (1 s)..."}));
    // A step told after the wait has nothing left to show.
    startup.progress("display_mycert_success", QString());
    QCoreApplication::processEvents();
    EXPECT_EQ(ui.steps,
              (QStringList{"Starting the network...", "Waiting for the certificates (1 s)...", "Started."}));
}

// No step shows the core's own words.
TEST(StartupProgressTest, EachStepReadsInWords)
{
    const struct {
        const char* text;
        const char* data;
        const char* shown;
    } steps[] = {
        {"NetworkInit", "", "Starting the network..."},
        {"SecurityInit", "", "Preparing secure connections..."},
        {"display_wait_mycert", "", "Waiting for the certificates..."},
        {"display_wait_mycert", "12 secs", "Waiting for the certificates (12 s)..."},
        {"display_wait_mycert", "soon", "Waiting for the certificates..."},
        {"display_mycert_success", "", "The identity certificate is in place."},
        {"display_mycert_failure", "", "Failed to apply Identity Certificate, please contact system administrator"},
        {"display_mycert_pending", "3 secs", "The identity certificate is still being issued..."},
        {"no_file_server", "", "No configuration file server is configured yet."},
        {"no_call_server", "", "No call server is configured yet."},
        {"started", "", "Started."},
        {"Started", "", "Starting..."},
        {"display_something_new", "", "Starting..."},
    };
    for (const auto& step : steps)
        EXPECT_EQ(StartupStepText(step.text, step.data).toStdString(), step.shown) << step.text << " " << step.data;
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
