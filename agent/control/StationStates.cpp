#include "agent/control/StationStates.h"

#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/control/StateMachineBridge.h"
#include "agent/main/logger/trace/Trace.h"

namespace {

// Registered: the station is idle.
IStationState* Registered(const StationNeighbours& to, bool afterRecovery)
{
    to.bridge->SetStationRegistered(true);
    to.hub->raiseStationLoginCompleted(0, afterRecovery);
    to.hub->MainWindow_setStationState(kUIStationIdle);
    return CStationIdleState::GetInstance();
}

IStationState* Unregistered(const StationNeighbours& to)
{
    to.bridge->SetStationRegistered(false);
    to.hub->raiseStationLogoutCompleted(true);
    return CStationUnregisteredState::GetInstance();
}

// A failed operation outside the unregistered state.
IStationState* Failed(const StationNeighbours& to, const OperationFailureInfo& failure)
{
    to.hub->raiseStationLoginCompleted(failure.statusCode, false);
    to.hub->MainWindow_setStationState(kUIStationUnregistered);
    to.bridge->SetStationRegistered(false);
    return CStationUnregisteredState::GetInstance();
}

IStationState* Recovering(const StationNeighbours& to)
{
    to.hub->MainWindow_showRecovering();
    return CStationConnectionRecoveryState::GetInstance();
}

} // namespace

CBaseStationState::CBaseStationState()
{
    WEQ_TRACE() << "Constructor";
}

CBaseStationState::~CBaseStationState()
{
    WEQ_TRACE() << "Destructor";
}

IStationState* CBaseStationState::OnRegistered(const StationNeighbours&)
{
    WEQ_TRACE().SetLevel(trc::kLevelInfo) << "Station is already registered. Ignoring Registered event.";
    return this;
}

IStationState* CBaseStationState::OnConnectionRecovery(const StationNeighbours&)
{
    invalidTransition();
    return nullptr;
}

IStationState* CBaseStationState::OnLogin(const StationNeighbours&)
{
    invalidTransition();
    return nullptr;
}

IStationState* CBaseStationState::OnLogout(const StationNeighbours&)
{
    invalidTransition();
    return nullptr;
}

IStationState* CBaseStationState::OnUnregistered(const StationNeighbours&)
{
    invalidTransition();
    return nullptr;
}

IStationState* CBaseStationState::OnActiveCall(const StationNeighbours&)
{
    invalidTransition();
    return nullptr;
}

IStationState* CBaseStationState::OnCallEnded(const StationNeighbours&, bool)
{
    invalidTransition();
    return nullptr;
}

IStationState* CBaseStationState::OnOperationFailed(const StationNeighbours&, const OperationFailureInfo&)
{
    invalidTransition();
    return nullptr;
}

void CBaseStationState::invalidTransition()
{
    WEQ_TRACE().SetLevel(trc::kLevelInfo)
        << "ERROR: Station State Machine has received an invalid State. System may be unstable from now on...";
}

CStationUnregisteredState* CStationUnregisteredState::GetInstance()
{
    static CStationUnregisteredState state;
    return &state;
}

IStationState* CStationUnregisteredState::OnLogin(const StationNeighbours&)
{
    return CStationLoginState::GetInstance();
}

IStationState* CStationUnregisteredState::OnOperationFailed(const StationNeighbours& to,
                                                            const OperationFailureInfo& failure)
{
    to.hub->raiseStationLoginCompleted(failure.statusCode, false);
    return this;
}

CStationLoginState* CStationLoginState::GetInstance()
{
    static CStationLoginState state;
    return &state;
}

IStationState* CStationLoginState::OnRegistered(const StationNeighbours& to)
{
    return Registered(to, false);
}

IStationState* CStationLoginState::OnUnregistered(const StationNeighbours& to)
{
    return Unregistered(to);
}

IStationState* CStationLoginState::OnOperationFailed(const StationNeighbours& to, const OperationFailureInfo& failure)
{
    return Failed(to, failure);
}

CStationIdleState* CStationIdleState::GetInstance()
{
    static CStationIdleState state;
    return &state;
}

IStationState* CStationIdleState::OnConnectionRecovery(const StationNeighbours& to)
{
    return Recovering(to);
}

IStationState* CStationIdleState::OnLogout(const StationNeighbours& to)
{
    to.hub->MainWindow_setStationState(kUIStationUnregistered);
    return CStationLogoutState::GetInstance();
}

IStationState* CStationIdleState::OnUnregistered(const StationNeighbours& to)
{
    return Unregistered(to);
}

IStationState* CStationIdleState::OnActiveCall(const StationNeighbours& to)
{
    to.hub->MainWindow_setStationState(kUIStationActive);
    return CStationActiveState::GetInstance();
}

IStationState* CStationIdleState::OnCallEnded(const StationNeighbours&, bool)
{
    WEQ_TRACE() << "Enter";
    return this;
}

IStationState* CStationIdleState::OnOperationFailed(const StationNeighbours& to, const OperationFailureInfo& failure)
{
    return Failed(to, failure);
}

CStationActiveState* CStationActiveState::GetInstance()
{
    static CStationActiveState state;
    return &state;
}

IStationState* CStationActiveState::OnConnectionRecovery(const StationNeighbours& to)
{
    return Recovering(to);
}

IStationState* CStationActiveState::OnUnregistered(const StationNeighbours& to)
{
    to.hub->MainWindow_setStationState(kUIStationUnregistered);
    to.hub->raiseStationLogoutCompleted(true);
    to.bridge->SetStationRegistered(false);
    return CStationUnregisteredState::GetInstance();
}

IStationState* CStationActiveState::OnActiveCall(const StationNeighbours&)
{
    WEQ_TRACE() << "Enter";
    return this;
}

IStationState* CStationActiveState::OnCallEnded(const StationNeighbours& to, bool noCallsLeft)
{
    if (!noCallsLeft)
        return this;
    to.hub->MainWindow_setStationState(kUIStationIdle);
    return CStationIdleState::GetInstance();
}

IStationState* CStationActiveState::OnOperationFailed(const StationNeighbours& to, const OperationFailureInfo& failure)
{
    return Failed(to, failure);
}

CStationLogoutState* CStationLogoutState::GetInstance()
{
    static CStationLogoutState state;
    return &state;
}

IStationState* CStationLogoutState::OnUnregistered(const StationNeighbours& to)
{
    return Unregistered(to);
}

IStationState* CStationLogoutState::OnOperationFailed(const StationNeighbours& to, const OperationFailureInfo& failure)
{
    return Failed(to, failure);
}

CStationConnectionRecoveryState* CStationConnectionRecoveryState::GetInstance()
{
    static CStationConnectionRecoveryState state;
    return &state;
}

IStationState* CStationConnectionRecoveryState::OnRegistered(const StationNeighbours& to)
{
    return Registered(to, true);
}

IStationState* CStationConnectionRecoveryState::OnUnregistered(const StationNeighbours& to)
{
    return Unregistered(to);
}

IStationState* CStationConnectionRecoveryState::OnOperationFailed(const StationNeighbours& to,
                                                                  const OperationFailureInfo& failure)
{
    return Failed(to, failure);
}
