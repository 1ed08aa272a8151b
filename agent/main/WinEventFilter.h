#pragma once
// The end of the user's session: each query (SIGTERM, SIGHUP or the session
// manager's request, platform::SessionEndNotifier) opens the confirm-quit
// dialog through the application bridge (reason 10) instead of ending the
// program; the user decides there. As the application's native event filter
// it lets every native event pass. GUI thread.
#include <QAbstractNativeEventFilter>
#include <QObject>

namespace platform {
class SessionEndNotifier;
}

class WinEventFilter : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // The reason the confirm-quit dialog is opened with.
    static constexpr int kEndOfSessionReason = 10;

    // Follows the notifier's queries (not owned).
    explicit WinEventFilter(platform::SessionEndNotifier* notifier);
    bool nativeEventFilter(const QByteArray& eventType, void* message, long* result) override;

public slots:
    void onEndOfSessionQueried();
};
