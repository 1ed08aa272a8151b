#include "agent/control/StationStateMachine.h"

#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/byid/WEQConfigurationModule.h"

namespace {

constexpr int kDeskPhone = 2;
constexpr int kPlaybackDevice = 0;

bool DeskPhone()
{
    return WEQConfigurationModule::GetLoginMode() == kDeskPhone;
}

} // namespace

CStationStateMachine::CStationStateMachine(WEQAUserInterfaceController* hub, IStateMachineBridge* bridge)
    : m_neighbours{hub, bridge}, m_currentState(CStationUnregisteredState::GetInstance())
{
}

IStationState* CStationStateMachine::currentState() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_currentState;
}

std::set<int32_t> CStationStateMachine::activeConnections() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_activeConnections;
}

void CStationStateMachine::setNextState(IStationState* next)
{
    WEQ_TRACE() << "Enter";
    if (!next) {
        WEQ_TRACE().SetLevel(trc::kLevelInfo)
            << "ERROR: UNKNOWN EVENT COMING FROM PBX. Station State Machine my be unstable from now on...";
        return;
    }
    m_currentState = next;
}

void CStationStateMachine::ExtensionRegistered()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    setNextState(m_currentState->OnRegistered(m_neighbours));
}

void CStationStateMachine::ExtensionRecovery()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    setNextState(m_currentState->OnConnectionRecovery(m_neighbours));
}

void CStationStateMachine::ExtensionUnregistered()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    setNextState(m_currentState->OnUnregistered(m_neighbours));
}

void CStationStateMachine::ExtensionLogin()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    setNextState(m_currentState->OnLogin(m_neighbours));
}

void CStationStateMachine::ExtensionLogout()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    setNextState(m_currentState->OnLogout(m_neighbours));
}

void CStationStateMachine::CallActive(int32_t connectionId)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_activeConnections.insert(connectionId);
    setNextState(m_currentState->OnActiveCall(m_neighbours));
}

void CStationStateMachine::CallInitiated(const Msg::CSessionCreatedEvent& event)
{
    CallActive(event.connectionId);
}

void CStationStateMachine::IncomingCall(const Msg::CIncomingSessionEvent& event)
{
    CallActive(event.connectionId);
}

void CStationStateMachine::CallEstablished(const Msg::CEstablishedEvent& event)
{
    CallActive(event.connectionId);
}

void CStationStateMachine::CallDelivered(const Msg::CDeliveredEvent& event)
{
    CallActive(event.connectionId);
}

void CStationStateMachine::CallEnded(const Msg::CSessionEndedEvent& event)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_activeConnections.erase(event.connectionId);
    setNextState(m_currentState->OnCallEnded(m_neighbours, m_activeConnections.empty()));
}

void CStationStateMachine::OperationFailed(const OperationFailureInfo& failure)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    setNextState(m_currentState->OnOperationFailed(m_neighbours, failure));
}

void CStationStateMachine::MuteStateChanged(const Msg::CMuteStateEvent& event)
{
    if (!event.audioMuted.IsSet())
        return;
    if (DeskPhone())
        m_neighbours.hub->MainWindow_setRemoteMute(event.audioMuted.Get());
    else
        m_neighbours.hub->MainWindow_setMute(event.audioMuted.Get(), event.SCRemoteMessage.Get());
}

void CStationStateMachine::OnGetMuteStateResponse(const Msg::CGetMuteStateResponse& response)
{
    if (response.audioMuted.IsSet() && DeskPhone())
        m_neighbours.hub->MainWindow_setRemoteMute(response.audioMuted.Get());
}

void CStationStateMachine::OnMuteMediaResponse(const Msg::CMuteMediaResponse& response)
{
    if (response.reasonAudio.IsSet() && DeskPhone())
        m_neighbours.hub->MainWindow_setRemoteMute(response.reasonAudio.Get() == 0);
}

void CStationStateMachine::OnUnMuteMediaResponse(const Msg::CUnMuteMediaResponse& response)
{
    if (response.reasonAudio.IsSet() && DeskPhone())
        m_neighbours.hub->MainWindow_setRemoteMute(response.reasonAudio.Get() != 0);
}

void CStationStateMachine::OnSetVolumeRequest(const Msg::CSetVolumeRequest& request)
{
    if (request.deviceType == kPlaybackDevice && !DeskPhone())
        m_neighbours.hub->MainWindow_remoteSetVolume(request.volume);
}

void CStationStateMachine::OnSetVolumeResponse(const Msg::CSetVolumeResponse& response)
{
    if (DeskPhone())
        m_neighbours.hub->MainWindow_remoteConfirmSetVolume(response.statusCode != 0);
}
