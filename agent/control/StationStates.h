#pragma once
// The station's registration states. Each state answers every event with
// the next state, performing the actions of that transition itself, or
// with null when the event is not valid there. The states hold no data and
// exist once in the process (GetInstance).
#include "agent/control/ExtensionEventListener.h"

class IStateMachineBridge;
class WEQAUserInterfaceController;

// Whom a transition reports to.
struct StationNeighbours {
    WEQAUserInterfaceController* hub;
    IStateMachineBridge* bridge;
};

class IStationState {
public:
    virtual ~IStationState() = default;
    virtual IStationState* OnRegistered(const StationNeighbours& to) = 0;
    virtual IStationState* OnConnectionRecovery(const StationNeighbours& to) = 0;
    virtual IStationState* OnLogin(const StationNeighbours& to) = 0;
    virtual IStationState* OnLogout(const StationNeighbours& to) = 0;
    virtual IStationState* OnUnregistered(const StationNeighbours& to) = 0;
    virtual IStationState* OnActiveCall(const StationNeighbours& to) = 0;
    virtual IStationState* OnCallEnded(const StationNeighbours& to, bool noCallsLeft) = 0;
    virtual IStationState* OnOperationFailed(const StationNeighbours& to, const OperationFailureInfo& failure) = 0;
    virtual void invalidTransition() = 0;
};

// A registered event is ignored (the state stays); every other event is
// invalid.
class CBaseStationState : public IStationState {
public:
    IStationState* OnRegistered(const StationNeighbours& to) override;
    IStationState* OnConnectionRecovery(const StationNeighbours& to) override;
    IStationState* OnLogin(const StationNeighbours& to) override;
    IStationState* OnLogout(const StationNeighbours& to) override;
    IStationState* OnUnregistered(const StationNeighbours& to) override;
    IStationState* OnActiveCall(const StationNeighbours& to) override;
    IStationState* OnCallEnded(const StationNeighbours& to, bool noCallsLeft) override;
    IStationState* OnOperationFailed(const StationNeighbours& to, const OperationFailureInfo& failure) override;
    void invalidTransition() override;

protected:
    CBaseStationState();
    ~CBaseStationState() override;
};

class CStationUnregisteredState : public CBaseStationState {
public:
    static CStationUnregisteredState* GetInstance();
    IStationState* OnLogin(const StationNeighbours& to) override;
    IStationState* OnOperationFailed(const StationNeighbours& to, const OperationFailureInfo& failure) override;
};

class CStationLoginState : public CBaseStationState {
public:
    static CStationLoginState* GetInstance();
    IStationState* OnRegistered(const StationNeighbours& to) override;
    IStationState* OnUnregistered(const StationNeighbours& to) override;
    IStationState* OnOperationFailed(const StationNeighbours& to, const OperationFailureInfo& failure) override;
};

class CStationIdleState : public CBaseStationState {
public:
    static CStationIdleState* GetInstance();
    IStationState* OnConnectionRecovery(const StationNeighbours& to) override;
    IStationState* OnLogout(const StationNeighbours& to) override;
    IStationState* OnUnregistered(const StationNeighbours& to) override;
    IStationState* OnActiveCall(const StationNeighbours& to) override;
    IStationState* OnCallEnded(const StationNeighbours& to, bool noCallsLeft) override;
    IStationState* OnOperationFailed(const StationNeighbours& to, const OperationFailureInfo& failure) override;
};

class CStationActiveState : public CBaseStationState {
public:
    static CStationActiveState* GetInstance();
    IStationState* OnConnectionRecovery(const StationNeighbours& to) override;
    IStationState* OnUnregistered(const StationNeighbours& to) override;
    IStationState* OnActiveCall(const StationNeighbours& to) override;
    IStationState* OnCallEnded(const StationNeighbours& to, bool noCallsLeft) override;
    IStationState* OnOperationFailed(const StationNeighbours& to, const OperationFailureInfo& failure) override;
};

class CStationLogoutState : public CBaseStationState {
public:
    static CStationLogoutState* GetInstance();
    IStationState* OnUnregistered(const StationNeighbours& to) override;
    IStationState* OnOperationFailed(const StationNeighbours& to, const OperationFailureInfo& failure) override;
};

class CStationConnectionRecoveryState : public CBaseStationState {
public:
    static CStationConnectionRecoveryState* GetInstance();
    IStationState* OnRegistered(const StationNeighbours& to) override;
    IStationState* OnUnregistered(const StationNeighbours& to) override;
    IStationState* OnOperationFailed(const StationNeighbours& to, const OperationFailureInfo& failure) override;
};
