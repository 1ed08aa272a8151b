#pragma once
// What the no-hold conference and service-observing managers ask of the
// application bridge: the active call, the session's records, the parked
// operations and the feature, button and call requests, and the observing
// error message. The program hands the managers the bridge's own
// (SetBridge); without one a request logs one line and does nothing.
#include "agent/bridge/TelephonyAction.h"
#include "agent/control/OperationDetails.h"
#include "agent/ui/base/UiRecords.h"

#include <QString>

#include <memory>

class IAppManagerBridge {
public:
    virtual ~IAppManagerBridge() = default;
    // -1 when no call is active.
    virtual int GetActiveCallId() = 0;
    virtual SessionDetails GetSessionDetails(int callId) = 0;
    // True when the operation was parked until the call's screen pop ends.
    virtual bool InitiateOperationCompleteWaiting(int callId, int operationType,
                                                  std::shared_ptr<OperationDetails::BaseOperationDetails> details) = 0;
    virtual bool InvokeNoHoldConferenceFeature(const QString& number) = 0;
    virtual void CancelFeatureInvocation(int featureIndex) = 0;
    virtual bool InvokeFeature(int featureIndex) = 0;
    virtual void PressButton(int buttonCode) = 0;
    virtual bool InvokeServiceObserving(const QString& agentNumber, const QString& mode) = 0;
    virtual bool InvokeEndServiceObserving() = 0;
    virtual bool InvokeEndCoaching() = 0;
    virtual bool PerformTelephonyAction(int callId, int secondId, TelephonyAction action, const QString& number,
                                        bool flag) = 0;
    virtual void ShowSOErrorMessage(const QString& text) = 0;
};
