#include "agent/ui/appmanagers/AdaptorBridge.h"

#include "agent/bridge/application/CWEQAdaptor.h"

int CAdaptorBridge::GetActiveCallId()
{
    return m_adaptor.GetActiveCallId();
}

SessionDetails CAdaptorBridge::GetSessionDetails(int callId)
{
    return m_adaptor.GetSessionDetails(callId);
}

bool CAdaptorBridge::InitiateOperationCompleteWaiting(int callId, int operationType,
                                                      std::shared_ptr<OperationDetails::BaseOperationDetails> details)
{
    return m_adaptor.InitiateOperationCompleteWaiting(callId, operationType, std::move(details));
}

bool CAdaptorBridge::InvokeNoHoldConferenceFeature(const QString& number)
{
    return m_adaptor.InvokeNoHoldConferenceFeature(number);
}

void CAdaptorBridge::CancelFeatureInvocation(int featureIndex)
{
    m_adaptor.CancelFeatureInvocation(featureIndex);
}

bool CAdaptorBridge::InvokeFeature(int featureIndex)
{
    return m_adaptor.InvokeFeature(featureIndex);
}

void CAdaptorBridge::PressButton(int buttonCode)
{
    m_adaptor.PressButton(buttonCode);
}

bool CAdaptorBridge::InvokeServiceObserving(const QString& agentNumber, const QString& mode)
{
    return m_adaptor.InvokeServiceObserving(agentNumber, mode);
}

bool CAdaptorBridge::InvokeEndServiceObserving()
{
    return m_adaptor.InvokeEndServiceObserving();
}

bool CAdaptorBridge::InvokeEndCoaching()
{
    return m_adaptor.InvokeEndCoaching();
}

bool CAdaptorBridge::PerformTelephonyAction(int callId, int secondId, TelephonyAction action, const QString& number,
                                            bool flag)
{
    return m_adaptor.PerformTelephonyAction(callId, secondId, action, number, flag);
}

void CAdaptorBridge::ShowSOErrorMessage(const QString& text)
{
    m_adaptor.ShowSOErrorMessage(text);
}

int CAdaptorBridge::GetAgentState()
{
    return m_adaptor.GetAgentState();
}

int CAdaptorBridge::GetControlLayerAgentFlag()
{
    return m_adaptor.GetControlLayerAgentFlag();
}

void CAdaptorBridge::ExtensionForceLogin()
{
    m_adaptor.ExtensionForceLogin();
}

void CAdaptorBridge::ExtensionLogout()
{
    m_adaptor.ExtensionLogout();
}

void CAdaptorBridge::AutoAgentLogin(bool recovery)
{
    m_adaptor.AutoAgentLogin(recovery);
}

QString CAdaptorBridge::GetZQDefaultAuxReasonCode()
{
    return m_adaptor.GetZQDefaultAuxReasonCode();
}
