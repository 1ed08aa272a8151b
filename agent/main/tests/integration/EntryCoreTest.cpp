// The entry's filters over the program's own layers on the real core: a
// file-open event with a call URL places the call through the bridge (a
// service-observing session stops it with one line), and each stop signal
// opens the confirm-quit dialog once.
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/main/ApplicationEventFilter.h"
#include "agent/main/WinEventFilter.h"
#include "session/SessionEndNotifier.h"
#include "testing/AppLayers.h"
#include "testing/AppLogFolder.h"
#include "testing/TreePaths.h"

#include <QCoreApplication>
#include <QFileOpenEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace {

testing::Environment* const g_entryLog = testing::AddGlobalTestEnvironment(new AppLogFolder);

// A service-observing session that is active (mode 1) or none.
class ObservingStandIn : public IServiceObservingManager {
public:
    bool changeMode(int) override { return true; }
    bool createSOSession(const QString&) override { return true; }
    int mode() override { return observing ? 1 : 0; }
    void endSOSession() override { observing = false; }
    bool observing = false;
};

// One start of the core serves every test of the program.
class EntryCoreTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        home = new AppTestKit::AppHome(TestTree::SourcePath("config"));
        station = new AppTestKit::AppStation("entry-secret");
        layers = new AppTestKit::AppLayers();
        started = layers->Start();
        AdaptorManagers managers;
        managers.serviceObserving = &observing;
        layers->bridge->SetManagers(managers);
    }
    static void TearDownTestSuite()
    {
        delete layers;
        delete station;
        delete home;
    }
    void SetUp() override
    {
        ASSERT_TRUE(started);
        observing.observing = false;
        QCoreApplication::instance()->installEventFilter(&filter);
    }
    void TearDown() override { QCoreApplication::instance()->removeEventFilter(&filter); }
    // Sent to the application object as the platform sends it.
    static void OpenUrl(const QString& url)
    {
        QFileOpenEvent event{QUrl(url)};
        QCoreApplication::sendEvent(QCoreApplication::instance(), &event);
    }

    static inline AppTestKit::AppHome* home = nullptr;
    static inline AppTestKit::AppStation* station = nullptr;
    static inline AppTestKit::AppLayers* layers = nullptr;
    static inline bool started = false;
    static inline ObservingStandIn observing;
    ApplicationEventFilter filter;
};

TEST_F(EntryCoreTest, AFileOpenEventWithACallUrlPlacesTheCall)
{
    QSignalSpy raised(layers->hub, &WEQAUserInterfaceController::FocusOnMainWindow);
    OpenUrl("qelto-agent-call://call?to=2000");
    EXPECT_EQ(layers->bridge->lastDialedNumber(), "2000");
    EXPECT_EQ(raised.count(), 1);

    // A file, and a command name that is none, change nothing and write no
    // line of their own.
    const size_t before = AppLogFolder::Text().size();
    OpenUrl("file:///tmp/readme.txt");
    OpenUrl("qelto-agent-call://dial?to=3000");
    EXPECT_EQ(layers->bridge->lastDialedNumber(), "2000");
    EXPECT_EQ(raised.count(), 1);
    EXPECT_EQ(AppLogFolder::Text().substr(before).find("3000"), std::string::npos);
}

TEST_F(EntryCoreTest, ACallDuringServiceObservingWritesOneLineAndPlacesNoCall)
{
    observing.observing = true;
    const size_t before = AppLogFolder::Text().size();
    const QString last = layers->bridge->lastDialedNumber();
    OpenUrl("qelto-agent-call://call?to=2001");
    EXPECT_EQ(layers->bridge->lastDialedNumber(), last);
    const std::string written = AppLogFolder::Text().substr(before);
    EXPECT_NE(written.find(" INF "), std::string::npos) << written;
    EXPECT_NE(written.find("Unable to initiate a new call at the current moment due to a service observing session."),
              std::string::npos)
        << written;
}

TEST_F(EntryCoreTest, EachStopSignalOpensTheConfirmQuitDialogOnce)
{
    platform::SessionEndNotifier notifier;
    WinEventFilter sessionFilter(&notifier);
    QSignalSpy quit(layers->hub, &WEQAUserInterfaceController::openConfirmQuitDialog);
    ASSERT_EQ(kill(getpid(), SIGTERM), 0);
    ASSERT_TRUE(quit.wait(10000));
    // Nothing more comes for the one signal.
    EXPECT_FALSE(quit.wait(300));
    ASSERT_EQ(quit.count(), 1);
    EXPECT_EQ(quit.at(0).at(0).toInt(), WinEventFilter::kEndOfSessionReason);
    ASSERT_EQ(kill(getpid(), SIGHUP), 0);
    ASSERT_TRUE(quit.wait(10000));
    EXPECT_EQ(quit.count(), 2);
    // Native events pass unchanged.
    long result = 0;
    EXPECT_FALSE(sessionFilter.nativeEventFilter("xcb_generic_event_t", nullptr, &result));
    EXPECT_EQ(result, 0);
}

} // namespace
