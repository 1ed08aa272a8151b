#pragma once
// CNoHoldConferenceManager: adds another party to the agent's active call
// without holding it, through the call server's "no-hold-conf" feature. It
// picks the call and the destination, lets the call's screen pop for the
// operation run first, invokes or cancels the feature, keeps one
// conference at a time (asking the agent before replacing one in
// progress), follows the feature's status and turns failures into
// messages. The windows hear of it through the UI signal hub only.
//
// Threads: the agent's actions arrive on the GUI thread, the feature's
// status and failures on the core adaptor's listener "tCWEQAgent". The
// mutex guards NHCInfo, invokedHere and the overlap destination; it is
// never held while the bridge or the hub is called.
#include "agent/bridge/application/AdaptorManagers.h"
#include "agent/control/AgentFeatureManager.h"
#include "agent/control/OperationDetails.h"
#include "agent/ui/appmanagers/AppManagerBridge.h"
#include "agent/ui/base/UiRecords.h"

#include <QObject>
#include <QString>

#include <mutex>

class WEQAUserInterfaceController;

class CNoHoldConferenceManager : public QObject,
                                 public INoHoldConferenceManager,
                                 public INoHoldConferenceFeatureLamp,
                                 public INoHoldConferenceCompletion {
    Q_OBJECT
public:
    // The process-wide manager, made on first use; it talks to the
    // process-wide hub.
    static CNoHoldConferenceManager* Instance();

    // A manager of its own over the given hub (not owned).
    explicit CNoHoldConferenceManager(WEQAUserInterfaceController* hub);

    // Not owned; null: none.
    void SetBridge(IAppManagerBridge* bridge);
    IAppManagerBridge* Bridge();

    // The feature button: cancels a conference in progress, else prepares
    // one to the button's destination. Always true.
    bool InitiateOrCancelNoHoldConference() override;
    void PrepareNoHoldConferenceInitiation(const QString& destination, bool fromFeatureButton) override;
    // A parked operation of type 5 is due.
    void CompleteNoHoldConferenceInitiation(int sessionId, const QString& destination) override;
    void CancelPendingNoHoldConference() override;
    // The agent's answer to the overlap question.
    void OverlapNoHoldConference(bool accepted);
    void OverlapCurrentNoHoldConferenceSession(bool accepted) override { OverlapNoHoldConference(accepted); }
    // A conference is in progress on the call.
    bool isWaitingForFeatureInvocation(int callId) override;
    // The feature's state text: "pending" (exactly) or anything else.
    void UpdateFeatureStatus(const QString& status) override;
    // The response's status code of a failed invocation.
    void ShowNoHoldConferenceError(int code) override;
    void SetFeatureState(int state);

    NHCInfo info();
    bool invokedHere();
    QString overlapDestination();

private:
    void startConference(int sessionId, const QString& destination);
    static int featureIndex();

    WEQAUserInterfaceController* m_hub;
    IAppManagerBridge* m_bridge = nullptr;
    std::mutex m_mutex;
    NHCInfo m_info;
    bool m_invokedHere = false;
    QString m_overlapDestination;
};
