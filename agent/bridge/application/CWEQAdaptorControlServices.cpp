// What the control layer's controllers, state machines and call sessions
// ask of the bridge: each question goes to the control layer, the hub or
// the managers the bridge holds.
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/control/OneStepConferenceStateMachine.h"
#include "agent/control/WEQAControlLayer.h"
#include "agent/main/logger/trace/Trace.h"
#include "media/wrtc/WRTCAudioAdaptor.h"

namespace {

// The sessions' questions, answered by the bridge and its control layer.
class BridgeSessionServices : public ISessionServices {
public:
    explicit BridgeSessionServices(CWEQAdaptor& bridge, WEQAControlLayer& control)
        : m_bridge(bridge), m_control(control)
    {
    }

    int GetAgentState() override { return m_bridge.GetAgentState(); }

    QMap<QString, QString> FindContactListItemByPhone(const QString& number, int kind) override
    {
        QMap<QString, QString> item;
        const MappedRecord record = m_control.findContactListItemByPhone(number, kind);
        for (auto it = record.cbegin(); it != record.cend(); ++it)
            item.insert(it.key(), it.value().toString());
        return item;
    }

    PresenceInfo GetPresenceInfo(const QString& number) override { return m_bridge.GetContactPresence(number); }
    void AddTramelFeatureForSession(int session, const CQeltoTramelFeature& feature) override
    {
        m_bridge.AddTramelFeatureForSession(session, feature);
    }
    QList<CQeltoTramelFeature> GetTramelActionsForSession(int session) override
    {
        return m_bridge.GetTramelActionsForSession(session);
    }
    QStringList GetTramelLabelsForSession(int session) override { return m_bridge.GetTramelLabelsForSession(session); }
    void DropTramelFeaturesForSession(int session) override { m_bridge.DropTramelFeaturesForSession(session); }

    QString GetInitialNumber() override { return m_bridge.GetInitialNumber(); }
    void ClearInitialNumber() override { m_bridge.ClearInitialNumber(); }
    QString GetGreetingFilePathByKXZ(const QString& kxz) override { return m_bridge.GetGreetingFilePathByKXZ(kxz); }
    bool IsServiceObservingActive() override { return m_bridge.IsServiceObservingActive(); }
    int OneStepConferenceId() override { return COneStepConferenceStateMachine::GetInstance()->getConferenceId(); }
    int OneStepConferenceDestinationId() override
    {
        return COneStepConferenceStateMachine::GetInstance()->getDestinationId();
    }

    void InitiateOperationCompleteWaiting(int callId, int operation,
                                          std::shared_ptr<OperationDetails::BaseOperationDetails> details) override
    {
        m_bridge.InitiateOperationCompleteWaiting(callId, operation, std::move(details));
    }
    void CompletePendingOperationAfterUnhold(int callId) override
    {
        m_bridge.CompletePendingOperationAfterUnhold(callId);
    }

    std::shared_ptr<WEQMedia::CWRTCAudioAdaptor> GetAudioAdaptor() override
    {
        return WEQMedia::CWRTCAudioAdaptor::GetInstance();
    }

private:
    CWEQAdaptor& m_bridge;
    WEQAControlLayer& m_control;
};

} // namespace

void CWEQAdaptor::RegisterSessionServices(bool registered)
{
    if (registered && m_controlLayer) {
        m_sessionServices = std::make_unique<BridgeSessionServices>(*this, *m_controlLayer);
        SetSessionServices(m_sessionServices.get());
    } else {
        SetSessionServices(nullptr);
        m_sessionServices.reset();
    }
}

void CWEQAdaptor::SetStationRegistered(bool registered)
{
    if (m_controlLayer)
        SetStationState(registered ? 1 : 0);
}

void CWEQAdaptor::SetAgentState(int state, const QString& reasonCode)
{
    UpdateAgentState(state, reasonCode);
}

QString CWEQAdaptor::GetDoNotDisturbReasonCode()
{
    return getReasonCodeForDoNotDisturb();
}

bool CWEQAdaptor::IsPresenceConnected()
{
    return m_presenceConnected;
}

void CWEQAdaptor::SetRecoveryFlag()
{
    SetConnectionRecovery();
}

int CWEQAdaptor::GetControlLayerAgentFlag()
{
    return m_controlLayer ? m_controlLayer->m_stationState : 0;
}

bool CWEQAdaptor::IsExtensionLoginCancelled()
{
    return m_stationLoginCancelled;
}

void CWEQAdaptor::CancelAgentLogin()
{
    cancelAgentLogin();
}

bool CWEQAdaptor::IsServiceObservingOn()
{
    return IsServiceObservingActive();
}

void CWEQAdaptor::ObserveServiceSession(int connectionId)
{
    WEQ_TRACE() << "Service-observing call: " << connectionId;
    if (m_managers.serviceObserving)
        m_managers.serviceObserving->setSOSessionId(connectionId);
}

int CWEQAdaptor::GetAgentLoginConnectionId()
{
    return GetTCCallId();
}

bool CWEQAdaptor::IsAgentLoginPending()
{
    return IsControlInitialized() && m_controlLayer->IsTCAgentLoginInProgress();
}

void CWEQAdaptor::SetAgentLoginPending(bool pending)
{
    SetTCDeviceCheckPending(pending);
}

void CWEQAdaptor::CompleteOperationFromDeskPhone(int connectionId)
{
    CompletePendingOperationFromSC(connectionId);
}

QString CWEQAdaptor::ContactNameByPhone(const QString& number)
{
    if (!m_controlLayer)
        return QString();
    const MappedRecord contact = m_controlLayer->findContactListItemByPhone(number, 0);
    if (contact.isEmpty())
        return QString();
    return QString("%1 %2").arg(contact.value("firstName").toString(), contact.value("lastName").toString());
}

void CWEQAdaptor::ClearServiceObserving()
{
    if (m_managers.serviceObserving)
        m_managers.serviceObserving->resetSOState();
}

Media::IBaseAudioAdaptor* CWEQAdaptor::GetAudioAdaptor()
{
    return WEQMedia::CWRTCAudioAdaptor::GetInstance().get();
}

bool CWEQAdaptor::IsAllSessionsIdle()
{
    return !m_controlLayer || m_controlLayer->isAllSessionsIdle();
}

void CWEQAdaptor::MakeCall(const QString& number)
{
    PerformTelephonyAction(-1, -1, TA_MAKE_CALL, number, true);
}

int CWEQAdaptor::GetServiceObservingState()
{
    return m_managers.serviceObserving ? m_managers.serviceObserving->GetState() : 0;
}

void CWEQAdaptor::ProcessSOInfoUpdatedEvent(const Msg::CSOInfoUpdatedEvent& event)
{
    if (m_managers.serviceObserving)
        m_managers.serviceObserving->processSOInfoUpdatedEvent(event);
    else
        WEQ_TRACE_NOT_AVAILABLE("service-observing manager");
}

void CWEQAdaptor::NotifyNoHoldConferenceFailure(int statusCode)
{
    if (m_managers.noHoldConference)
        m_managers.noHoldConference->ShowNoHoldConferenceError(statusCode);
    else
        WEQ_TRACE_NOT_AVAILABLE("no-hold conference manager") << " " << statusCode;
}

void CWEQAdaptor::AddWorkCode(int sessionId, const QString& workCode)
{
    WEQ_TRACE() << "Session " << sessionId << ", work code " << workCode;
    if (m_controlLayer)
        m_controlLayer->addWorkCodeToSession(sessionId, workCode);
}
