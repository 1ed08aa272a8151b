#pragma once
// The two workers of the sign-in flows, each on a thread of its own:
// CAgentLoginWorker waits for the agent's feature list before an automatic
// agent sign-in, CancellationWaiter holds the final sign-out report of a
// cancelled station sign-in back. Their results reach the bridge queued, on
// the GUI thread.
#include <QObject>

class WEQAControlLayer;

class CAgentLoginWorker : public QObject {
    Q_OBJECT
public:
    CAgentLoginWorker(WEQAControlLayer* controlLayer, bool recovery);

public slots:
    // Blocks until the feature list is known; in H.323 it then waits one
    // more second and, in a recovery without a signed-in agent, has the
    // list refreshed.
    void doWork();

signals:
    void finished(bool featuresAvailable, bool recovery);

private:
    WEQAControlLayer* const m_controlLayer;
    const bool m_recovery;
};

class CancellationWaiter : public QObject {
    Q_OBJECT
public:
    explicit CancellationWaiter(int waitMs) : m_waitMs(waitMs) {}

public slots:
    void doWork();

signals:
    void finished();

private:
    const int m_waitMs;
};
