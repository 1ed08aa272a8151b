#pragma once
// CStationStateMachine: follows the station's registration from the
// extension controller's events and reports each change to the main window
// (through the UI signal hub) and to the application bridge; it also passes
// the station's mute and volume events on to the main window.
//
// Threads: the events come on the listener thread "tCWEQAgent";
// ExtensionRecovery also on the GUI thread and the silent-failover thread.
// One lock covers each whole event operation, so a recovery from another
// thread never meets a half-done transition or a half-updated set.
#include "agent/control/ExtensionEventListener.h"
#include "agent/control/StationStates.h"

#include <mutex>
#include <set>

class CStationStateMachine : public CBaseExtensionEventListener {
public:
    // Neither pointer is owned; both outlive the machine.
    CStationStateMachine(WEQAUserInterfaceController* hub, IStateMachineBridge* bridge);

    void ExtensionRegistered() override;
    void ExtensionRecovery() override;
    void ExtensionUnregistered() override;
    void ExtensionLogin() override;
    void ExtensionLogout() override;
    void CallInitiated(const Msg::CSessionCreatedEvent& event) override;
    void IncomingCall(const Msg::CIncomingSessionEvent& event) override;
    void CallEstablished(const Msg::CEstablishedEvent& event) override;
    void CallDelivered(const Msg::CDeliveredEvent& event) override;
    void CallEnded(const Msg::CSessionEndedEvent& event) override;
    void OperationFailed(const OperationFailureInfo& failure) override;
    void MuteStateChanged(const Msg::CMuteStateEvent& event) override;
    void OnGetMuteStateResponse(const Msg::CGetMuteStateResponse& response) override;
    void OnMuteMediaResponse(const Msg::CMuteMediaResponse& response) override;
    void OnUnMuteMediaResponse(const Msg::CUnMuteMediaResponse& response) override;
    void OnSetVolumeRequest(const Msg::CSetVolumeRequest& request) override;
    void OnSetVolumeResponse(const Msg::CSetVolumeResponse& response) override;

    IStationState* currentState() const;
    std::set<int32_t> activeConnections() const;

private:
    void CallActive(int32_t connectionId);
    // Null keeps the current state (with an error line).
    void setNextState(IStationState* next);

    const StationNeighbours m_neighbours;
    mutable std::recursive_mutex m_lock;
    IStationState* m_currentState;
    std::set<int32_t> m_activeConnections;
};
