#pragma once
// The presence manager of one assembled signaling manager, with what it asks
// of its owner answered through the master signaling manager: whether the
// owner is the active manager, and whether the owner's session manager has
// a call. (Without these answers the presence manager takes its owner for
// inactive and drops the capability data and the server's actions.)
// Runs on the master's listener, as the presence manager does.
#include "manager/presence/PresenceManager.h"

namespace Control {
class CMasterSignalingManager;
class CSessionManager;
} // namespace Control

class CSignalingPresenceContext : public Control::IPresenceManagerContext {
public:
    // `sessions` belongs to the same signaling manager as the presence
    // manager and outlives it.
    CSignalingPresenceContext(Control::CMasterSignalingManager& master, int ownerId,
                              const Control::CSessionManager& sessions);

    bool IsOwnerActiveSignalingManager() const override;
    bool IsActiveManagerIdle() const override;
    bool HasCallOrConferenceSession() const override;

private:
    Control::CMasterSignalingManager& m_master;
    const int m_ownerId;
    const Control::CSessionManager& m_sessions;
};

namespace SignalingPresenceDetail {
// Made before the presence manager that points at it, gone after it.
struct CContextHolder {
    CSignalingPresenceContext context;
};
} // namespace SignalingPresenceDetail

class CSignalingPresenceManager : private SignalingPresenceDetail::CContextHolder, public Control::CPresenceManager {
public:
    CSignalingPresenceManager(Control::CMasterSignalingManager& master, int ownerId,
                              const Control::CSessionManager& sessions);
};
