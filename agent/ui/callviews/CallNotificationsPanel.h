#pragma once
// The incoming-call pop-ups: one CallNotification per ringing incoming
// session, stacked upwards from the bottom-right corner of the screen that
// holds the main window, in at most four positions. The panel decides when a
// pop-up comes and goes, places it from the screen's available geometry and
// follows the main window onto another screen (it is the main window's
// event filter). A pop-up under the mouse is taken away only when the mouse
// leaves it. GUI thread only.
#include "agent/bridge/TelephonyAction.h"

#include <QMap>
#include <QMutex>
#include <QObject>
#include <QSet>

#include <array>

class CallNotification;
class QScreen;
class QWidget;
struct SessionDetails;

class CallNotificationsPanel : public QObject {
    Q_OBJECT
public:
    static constexpr int kPositions = 4;
    // Distances of a pop-up from the right edge and between positions.
    static constexpr int kRightOffset = 287;
    static constexpr int kRowHeight = 142;

    explicit CallNotificationsPanel(QWidget* parent);
    ~CallNotificationsPanel() override;

    void addNotification(const SessionDetails& session);
    void onH323SessionUpdated(const SessionDetails& session);
    void onSipSessionUpdated(const SessionDetails& session);

    // The pop-up of a session, or null (tests and the UI manager's checks).
    CallNotification* notification(int sessionId) const;

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void removeNotification(int sessionId, bool isForceClose = false);

signals:
    void acceptCallButtonClicked(int callID1, int callID2, TelephonyAction act, const QString& number,
                                 bool applyDialingRules);
    void allNotificationsClosed();

private slots:
    void onAcceptCallButtonClicked(int sessionId);
    void onNotificationClose(int sessionId);
    void onMouseLeftCallNotification(int sessionId);

private:
    // Both run with m_mutex held.
    bool isShown(int sessionId) const;
    void setCallNotificatorPosition(CallNotification* notification, int sessionId);
    void freePosition(int sessionId);

    QWidget* m_mainWindow;
    QMap<int, CallNotification*> m_notifications;
    std::array<int, kPositions> m_positions;
    QMutex m_mutex;
    QSet<int> m_closeWhenMouseLeft;
    QScreen* m_currentScreen;
};
