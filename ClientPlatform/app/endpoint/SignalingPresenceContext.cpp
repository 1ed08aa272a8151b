#include "endpoint/SignalingPresenceContext.h"

#include "manager/session/SessionManager.h"
#include "manager/signal/MasterSignalingManager.h"

CSignalingPresenceContext::CSignalingPresenceContext(Control::CMasterSignalingManager& master, int ownerId,
                                                     const Control::CSessionManager& sessions)
    : m_master(master), m_ownerId(ownerId), m_sessions(sessions)
{
}

bool CSignalingPresenceContext::IsOwnerActiveSignalingManager() const
{
    return m_master.GetActiveId() == m_ownerId;
}

// The active manager is the owner whenever the presence manager acts; a
// presence manager whose owner is not active takes no call into account.
bool CSignalingPresenceContext::IsActiveManagerIdle() const
{
    return IsOwnerActiveSignalingManager() && !m_sessions.HasActiveCallSessions();
}

bool CSignalingPresenceContext::HasCallOrConferenceSession() const
{
    return IsOwnerActiveSignalingManager() && m_sessions.HasActiveCallSessions();
}

CSignalingPresenceManager::CSignalingPresenceManager(Control::CMasterSignalingManager& master, int ownerId,
                                                     const Control::CSessionManager& sessions)
    : CContextHolder{CSignalingPresenceContext(master, ownerId, sessions)}, CPresenceManager(ownerId, &context)
{
}
