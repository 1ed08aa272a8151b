// The stop signals reach the GUI thread as one Qt signal each, and only
// while the notifier lives.
#include "session/SessionEndNotifier.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(SessionEndNotifierTest, EachStopSignalIsOneQuery)
{
    platform::SessionEndNotifier notifier;
    ASSERT_TRUE(notifier.isActive());
    QSignalSpy queried(&notifier, &platform::SessionEndNotifier::endOfSessionQueried);
    for (int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        const int before = queried.count();
        ASSERT_EQ(kill(getpid(), signal), 0);
        ASSERT_TRUE(queried.count() > before || queried.wait(5000));
        EXPECT_EQ(queried.count(), before + 1);
    }
}

// SIGINT asks for the quit itself, also when the process was started with
// it ignored (a background job of a script); it is no end-of-session query.
TEST(SessionEndNotifierTest, AnInterruptIsOneQuitRequest)
{
    signal(SIGINT, SIG_IGN);
    platform::SessionEndNotifier notifier;
    ASSERT_TRUE(notifier.isActive());
    QSignalSpy quit(&notifier, &platform::SessionEndNotifier::quitRequested);
    QSignalSpy queried(&notifier, &platform::SessionEndNotifier::endOfSessionQueried);
    ASSERT_EQ(kill(getpid(), SIGINT), 0);
    ASSERT_TRUE(quit.wait(5000));
    EXPECT_EQ(quit.count(), 1);
    EXPECT_EQ(queried.count(), 0);
}

// Afterwards SIGTERM ends a process again (seen in a child of the test).
TEST(SessionEndNotifierTest, TheDefaultActionComesBackWithTheNotifier)
{
    { platform::SessionEndNotifier notifier; }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        kill(getpid(), SIGTERM);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
}

} // namespace
