// The main of every Qt test program: one QApplication for the whole run
// (widgets, timers and queued connections need it), then GoogleTest.
#include "testing/qt/QtTestMain.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

QeltoTest::BeforeApplicationStep& BeforeApplication()
{
    static QeltoTest::BeforeApplicationStep step = nullptr;
    return step;
}

} // namespace

bool QeltoTest::RunBeforeApplication(BeforeApplicationStep step)
{
    BeforeApplication() = step;
    return true;
}

int main(int argc, char** argv)
{
    // Off screen unless the test runs under a display (the screenshot
    // programs run under Xvfb with the xcb platform).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (BeforeApplication())
        BeforeApplication()();
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
