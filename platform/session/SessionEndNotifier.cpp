#include "session/SessionEndNotifier.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// The signal handler's only work: the signal's number as one byte into the
// pipe.
int g_pipe[2] = {-1, -1};

void OnSignal(int signal)
{
    const int saved = errno;
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t written = write(g_pipe[1], &byte, 1);
    errno = saved;
}

void SetHandler(int signal, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

} // namespace

SessionEndNotifier::SessionEndNotifier()
{
    if (g_pipe[0] >= 0 || pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SessionEndNotifier::onSignalPipeReadable);
    SetHandler(SIGTERM, OnSignal);
    SetHandler(SIGHUP, OnSignal);
    // Also when the process was started with SIGINT ignored (a background
    // job of a shell script).
    SetHandler(SIGINT, OnSignal);
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        app->setFallbackSessionManagementEnabled(false);
        connect(app, &QGuiApplication::commitDataRequest, this, &SessionEndNotifier::onCommitDataRequest,
                Qt::DirectConnection);
    }
}

SessionEndNotifier::~SessionEndNotifier()
{
    if (!m_notifier)
        return;
    SetHandler(SIGTERM, SIG_DFL);
    SetHandler(SIGHUP, SIG_DFL);
    SetHandler(SIGINT, SIG_DFL);
    delete m_notifier;
    close(g_pipe[0]);
    close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

// Signals of one kind that came close together were one request.
void SessionEndNotifier::onSignalPipeReadable()
{
    bool interrupted = false;
    bool queried = false;
    char buffer[64];
    for (ssize_t count; (count = read(g_pipe[0], buffer, sizeof buffer)) > 0;) {
        for (ssize_t i = 0; i < count; ++i)
            (buffer[i] == SIGINT ? interrupted : queried) = true;
    }
    if (queried)
        emit endOfSessionQueried();
    if (interrupted)
        emit quitRequested();
}

void SessionEndNotifier::onCommitDataRequest(QSessionManager& manager)
{
    // The user decides; the session does not end meanwhile.
    if (manager.allowsInteraction())
        manager.cancel();
    emit endOfSessionQueried();
}

} // namespace platform
