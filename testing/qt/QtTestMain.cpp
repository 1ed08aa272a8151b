// The main of every Qt test program: one QApplication for the whole run
// (widgets, timers and queued connections need it), then GoogleTest; or,
// for a program that leaves it to its tests, GoogleTest alone.
#include "testing/qt/QtTestMain.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

QeltoTest::BeforeApplicationStep& BeforeApplication()
{
    static QeltoTest::BeforeApplicationStep step = nullptr;
    return step;
}

bool& ApplicationLeftToTests()
{
    static bool left = false;
    return left;
}

std::string& ProgramName()
{
    static std::string name = "qelto-test";
    return name;
}

} // namespace

bool QeltoTest::RunBeforeApplication(BeforeApplicationStep step)
{
    BeforeApplication() = step;
    return true;
}

bool QeltoTest::LeaveApplicationToTests()
{
    ApplicationLeftToTests() = true;
    return true;
}

QeltoTest::TestApplication::TestApplication() : m_name(ProgramName())
{
    m_argv[0] = m_name.data();
    m_application = std::make_unique<QApplication>(m_argc, m_argv);
}

QeltoTest::TestApplication::~TestApplication() = default;

int main(int argc, char** argv)
{
    // Off screen unless the test runs under a display (the screenshot
    // programs run under Xvfb with the xcb platform).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 0)
        ProgramName() = argv[0];
    if (BeforeApplication())
        BeforeApplication()();
    if (ApplicationLeftToTests()) {
        testing::InitGoogleTest(&argc, argv);
        return RUN_ALL_TESTS();
    }
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
