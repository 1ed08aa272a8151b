#pragma once
// The end of the user's session as this platform announces it: SIGTERM and
// SIGHUP (the session ending, or someone asking the program to stop), and
// the session manager's request to save before it ends (which is cancelled,
// so that the session does not end at once). Each announcement is one
// endOfSessionQueried on the GUI thread; the program asks the user whether
// to quit. SIGINT (Ctrl+C at the terminal) is one quitRequested: the
// program quits without asking. Only one notifier lives per process. GUI
// thread.
#include <QObject>

class QSessionManager;
class QSocketNotifier;

namespace platform {

class SessionEndNotifier : public QObject {
    Q_OBJECT
public:
    // From now on the three signals no longer end the process, SIGINT also
    // when it was ignored before.
    SessionEndNotifier();
    // The signals end the process again (their default action).
    ~SessionEndNotifier() override;
    SessionEndNotifier(const SessionEndNotifier&) = delete;
    SessionEndNotifier& operator=(const SessionEndNotifier&) = delete;

    bool isActive() const { return m_notifier != nullptr; }

signals:
    void endOfSessionQueried();
    void quitRequested();

private slots:
    void onSignalPipeReadable();
    void onCommitDataRequest(QSessionManager& manager);

private:
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace platform
