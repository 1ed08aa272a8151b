#pragma once
// ServiceObservingManager: the service-observing session, in which the user
// listens to (or coaches) the calls of another agent. SIP: the session is a
// contact-centre feature invocation through the bridge and the server
// reports it in observing information events. H.323: the station's
// observing button, the agent number pressed as dial-pad keys 2 s later,
// and the release button; the button's lamp tells the state. Every change
// reaches the windows as one SOInfo through the UI signal hub.
//
// Threads: the agent's requests and the key-press timer run on the GUI
// thread, the information events, lamps and call events on the core
// adaptor's listener "tCWEQAgent". The mutex guards SOInfo and the lamps
// and session id; it is never held while the bridge or the hub is called.
#include "agent/bridge/AdaptorHooks.h"
#include "agent/bridge/application/AdaptorManagers.h"
#include "agent/control/AgentFeatureManager.h"
#include "agent/ui/appmanagers/AppManagerBridge.h"
#include "agent/ui/base/UiRecords.h"

#include <QObject>
#include <QString>

#include <mutex>

class QTimer;
class WEQAUserInterfaceController;
namespace Msg {
class CSOInfoUpdatedEvent;
}

enum ServiceObservingMode : int {
    kObservingListenOnly = 0,
    kObservingListenTalk = 1,
    kObservingCoaching = 2,
};

class ServiceObservingManager : public QObject,
                                public IServiceObservingManager,
                                public IServiceObservingHook,
                                public IObservingFeatureLamps {
    Q_OBJECT
public:
    // The process-wide manager, made once on first use; it talks to the
    // process-wide hub.
    static ServiceObservingManager* instance();

    // A manager of its own over the given hub (not owned).
    explicit ServiceObservingManager(WEQAUserInterfaceController* hub);

    // Not owned; null: none.
    void SetBridge(IAppManagerBridge* bridge);
    IAppManagerBridge* Bridge();

    bool createSOSession(const QString& agentNumber) override;
    // Only while observing is active (state 3).
    bool changeMode(int mode) override;
    void endCoaching();
    void endSOSession() override;
    // A call the agent has just accepted ends an observing session (SIP).
    void dropSOSessionIfExists(int sessionId) override;
    bool isSOSession(const SessionDetails& session);
    void processSOInfoUpdatedEvent(const Msg::CSOInfoUpdatedEvent& event) override;
    void updateSOOnSessionEnded(const SessionDetails& session);
    // "on", "off" or "wink" of the H.323 observing button.
    void setObservingLampStatus(const QString& state) override;
    void setSIPObservingFlags(bool listenOnly, bool coaching) override;
    void setSOSessionId(int sessionId) override;
    void resetSOState() override;
    SOInfo getSOInfo() override;
    int sessionId();

    // The bridge's view: the session's state, 0 when none exists.
    int mode() override;
    int GetState() override;

private slots:
    void onTimeout();

private:
    static bool isSip();
    void updateStates(); // with the mutex held
    void announce();

    WEQAUserInterfaceController* m_hub;
    IAppManagerBridge* m_bridge = nullptr;
    std::mutex m_mutex;
    SOInfo m_info;
    QTimer* m_keyPressTimer = nullptr;
    int m_observingLamp = 0;
    int m_buttonLamp = -1;
    int m_sessionId = -1;
};
