#pragma once
// The application bridge as the managers ask it: each question forwarded
// to the process-wide CWEQAdaptor. The program hands one of these to the
// no-hold conference and service-observing managers (SetBridge) and to the
// recovery control.
#include "agent/ui/appmanagers/AppManagerBridge.h"
#include "agent/ui/appmanagers/AutoAgentRecoveryControl.h"

class CWEQAdaptor;

class CAdaptorBridge : public IAppManagerBridge, public IRecoveryBridge {
public:
    explicit CAdaptorBridge(CWEQAdaptor& adaptor) : m_adaptor(adaptor) {}

    int GetActiveCallId() override;
    SessionDetails GetSessionDetails(int callId) override;
    bool InitiateOperationCompleteWaiting(int callId, int operationType,
                                          std::shared_ptr<OperationDetails::BaseOperationDetails> details) override;
    bool InvokeNoHoldConferenceFeature(const QString& number) override;
    void CancelFeatureInvocation(int featureIndex) override;
    bool InvokeFeature(int featureIndex) override;
    void PressButton(int buttonCode) override;
    bool InvokeServiceObserving(const QString& agentNumber, const QString& mode) override;
    bool InvokeEndServiceObserving() override;
    bool InvokeEndCoaching() override;
    bool PerformTelephonyAction(int callId, int secondId, TelephonyAction action, const QString& number,
                                bool flag) override;
    void ShowSOErrorMessage(const QString& text) override;

    int GetAgentState() override;
    int GetControlLayerAgentFlag() override;
    void ExtensionForceLogin() override;
    void ExtensionLogout() override;
    void AutoAgentLogin(bool recovery) override;
    QString GetZQDefaultAuxReasonCode() override;

private:
    CWEQAdaptor& m_adaptor;
};
