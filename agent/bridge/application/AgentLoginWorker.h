#pragma once
// The two workers of the sign-in flows, each on a thread of its own:
// CAgentLoginWorker waits for the agent's feature list before an automatic
// agent sign-in, CancellationWaiter holds the final sign-out report of a
// cancelled station sign-in back. Their results reach the bridge queued, on
// the GUI thread.
#include <QObject>

#include <functional>
#include <memory>
#include <mutex>

class WEQAControlLayer;

// The agent sign-in worker's way to the control layer. The bridge releases
// it before it deletes the control layer; a worker still waiting for the
// feature list then finds it gone instead of reaching a deleted one.
class ControlLayerAccess {
public:
    explicit ControlLayerAccess(WEQAControlLayer* controlLayer) : m_controlLayer(controlLayer) {}
    // Waits for a running use to end; afterwards every use finds nothing.
    void Release();
    // Runs the operation with the control layer while it lives, holding it
    // alive meanwhile; false when it is gone.
    bool Use(const std::function<void(WEQAControlLayer&)>& operation);

private:
    std::mutex m_mutex;
    WEQAControlLayer* m_controlLayer;
};

class CAgentLoginWorker : public QObject {
    Q_OBJECT
public:
    CAgentLoginWorker(std::shared_ptr<ControlLayerAccess> controlLayer, bool recovery);

public slots:
    // Blocks until the feature list is known; in H.323 it then waits one
    // more second and, in a recovery without a signed-in agent, has the
    // list refreshed.
    void doWork();

signals:
    void finished(bool featuresAvailable, bool recovery);

private:
    const std::shared_ptr<ControlLayerAccess> m_controlLayer;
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
