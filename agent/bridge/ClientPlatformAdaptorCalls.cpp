// The calls that an agent login or logout makes the core place: the senders
// arm the trackers, four call handlers keep those calls from the observers
// and report their outcome as the end of the login or logout.
#include "agent/bridge/ClientPlatformAdaptor.h"

#include "agent/bridge/BridgeLog.h"
#include "agent/bridge/IClientPlatformObserver.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "manager/config/IConfigurationManager.h"
#include "manager/message/BaseRequest.h"
#include "message/CallEventMessages.h"
#include "message/CallSessionMessages.h"

#include <string>

namespace {

constexpr int kH323Signaling = 1;
constexpr int kSipSignaling = 2;
constexpr int kShouldBeLoggedOut = 104;
constexpr int kBridgeConnecting = 1;
constexpr int kBridgeOnCall = 2;
constexpr int kServiceObservingInvoked = 1;

// The state of the event's line appearance; -1 without one.
template <class Event>
int LineAppearanceState(const Event& event)
{
    // The -1 equals neither kBridgeConnecting nor kBridgeOnCall, so an event without a line
    // appearance can't be taken for the bridged call of a logout.
    return event.lineAppearance.IsSet() ? static_cast<int>(event.lineAppearance.Get().state) : -1;
}

void EnterConnection(const char* name, int connectionId)
{
    BRIDGE_TRACE(name, Bridge::kDebug, "Enter - connectionID: " + std::to_string(connectionId));
}

} // namespace

AgentCallTracker::Clock::time_point CClientPlatformAdaptor::Now() const
{
    return m_clock ? m_clock() : AgentCallTracker::Clock::now();
}

void CClientPlatformAdaptor::SendAgentLoginRequest(Msg::CBaseRequest* request)
{
    BRIDGE_TRACE("CClientPlatformAdaptor::SendAgentLoginRequest", Bridge::kInfo, "Enter");
    // Taken before the request goes out and held until the tracker is armed.
    // ProcessCreateSessionResponse needs the same lock, so even a response that arrives at once
    // finds the request id in place.
    ZH_LOCK_SCOPE(agentLoginLock);
    const int requestId = SendRequest(request, false);
    // Under other signaling the login is sent but no tracker is armed, and a pending H.323 logout
    // tracker stays as it is.
    if (WEQConfigurationModule::GetSignaling() != kH323Signaling)
        return;
    agentLoginCall.Arm(requestId, Now());
    // A login cancels a logout still waiting for its call.
    if (h323AgentLogoutCall.state == AgentCallTracker::kRequested)
        h323AgentLogoutCall.state = AgentCallTracker::kIdle;
}

void CClientPlatformAdaptor::SendAgentLogoutRequest(Msg::CBaseRequest* request)
{
    BRIDGE_TRACE("CClientPlatformAdaptor::SendAgentLogoutRequest", Bridge::kInfo, "Enter");
    ZH_LOCK_SCOPE(agentLoginLock);
    // Unlike the login request, this one lets its content be logged.
    const int requestId = SendRequest(request, true);
    if (WEQConfigurationModule::GetSignaling() == kH323Signaling) {
        h323AgentLogoutCall.Arm(requestId, Now());
    } else {
        // The call shows up on a bridged line; the request id plays no part.
        sipAgentLogoutCall.Arm(sipAgentLogoutCall.requestId, Now());
    }
}

// Call with agentLoginLock held. The call handlers below run it before they look at a tracker, so
// a lapsed wait is noticed when the next call message comes in. With the default bound of 30000
// ms, a login armed at 0 and still without its call no longer hides a session created at 31000 ms.
void CClientPlatformAdaptor::ExpireTrackers()
{
    const auto now = Now();
    // The entries hold references, so Expire changes the members themselves.
    const struct {
        AgentCallTracker& tracker;
        const char* what;
    } trackers[] = {
        {agentLoginCall, "agent login"},
        {h323AgentLogoutCall, "agent logout"},
        {sipAgentLogoutCall, "agent logout on a bridged line"},
    };
    for (const auto& entry : trackers) {
        if (entry.tracker.Expire(now, m_trackerBound))
            BRIDGE_TRACE("CClientPlatformAdaptor::ExpireTrackers", Bridge::kWarning,
                         std::string("The call of the ") + entry.what + " was not reported within " +
                             std::to_string(m_trackerBound.count()) + " ms; it is no longer awaited.");
    }
}

bool CClientPlatformAdaptor::LoginMayEnd()
{
    // True while the parameter reads false. When it reads true, the handlers still reset the login
    // tracker but leave out OnH323AgentLoginResponse.
    return !Configuration()->GetBoolValue(kShouldBeLoggedOut, false);
}

bool CClientPlatformAdaptor::HiddenByTrackers(int connectionId)
{
    // A requested tracker has no connection id to compare yet, so until its call is identified
    // every connection counts as hidden; after that just its own does.
    if (agentLoginCall.state == AgentCallTracker::kRequested || agentLoginCall.Matches(connectionId))
        return true;
    if (h323AgentLogoutCall.state == AgentCallTracker::kRequested || h323AgentLogoutCall.Matches(connectionId))
        return true;
    // Service observing hides calls whatever their connection id. The hook may be unset, hence the
    // null test.
    return m_hooks.serviceObserving && m_hooks.serviceObserving->GetState() == kServiceObservingInvoked;
}

void CClientPlatformAdaptor::ProcessCreateSessionResponse(Msg::CBaseMessage* message)
{
    const char* const name = "CClientPlatformAdaptor::ProcessCreateSessionResponse";
    auto* response = dynamic_cast<Msg::CCreateSessionResponse*>(message);
    EnterConnection(name, response ? response->connectionId : -1);
    if (!response)
        return;
    Guarded(name, [&] {
        // The dispatch lock is already held here, so code holding agentLoginLock must not go on to
        // take the dispatch lock. Observers are called with both held.
        ZH_LOCK_SCOPE(agentLoginLock);
        ExpireTrackers();
        const int requestId = static_cast<int>(response->requestId);
        // Say the login went out as request 7. A response to 7 with status 0 and connection 42
        // only ties the tracker to 42; the login is reported when 42 ends. A failing status means
        // no such call will follow, so the outcome is reported right here. A response to 8 falls
        // through to the logout test and then to the observers.
        if (agentLoginCall.state == AgentCallTracker::kRequested && agentLoginCall.requestId == requestId) {
            if (response->statusCode == 0) {
                agentLoginCall.Identify(response->connectionId);
                return;
            }
            agentLoginCall.Reset();
            for (IClientPlatformObserver* observer : observers) {
                if (LoginMayEnd())
                    observer->OnH323AgentLoginResponse();
            }
            return;
        }
        // Same steps as for the login, but the outcome is reported without asking LoginMayEnd.
        if (h323AgentLogoutCall.state == AgentCallTracker::kRequested && h323AgentLogoutCall.requestId == requestId) {
            if (response->statusCode == 0) {
                h323AgentLogoutCall.Identify(response->connectionId);
                return;
            }
            h323AgentLogoutCall.Reset();
            ForwardAll(&IClientPlatformObserver::OnH323AgentLogoutResponse);
            return;
        }
        Forward(response, &IClientPlatformObserver::OnCreateSessionResponse);
    });
}

void CClientPlatformAdaptor::ProcessSessionEndedEvent(Msg::CBaseMessage* message)
{
    const char* const name = "CClientPlatformAdaptor::ProcessSessionEndedEvent";
    auto* event = dynamic_cast<Msg::CSessionEndedEvent*>(message);
    EnterConnection(name, event ? event->connectionId : -1);
    if (!event)
        return;
    Guarded(name, [&] {
        ZH_LOCK_SCOPE(agentLoginLock);
        ExpireTrackers();
        const int connectionId = event->connectionId;
        // The end of the identified call stands for the login's response, so observers don't get
        // OnCallEnded for it.
        if (agentLoginCall.Matches(connectionId)) {
            agentLoginCall.Reset();
            for (IClientPlatformObserver* observer : observers) {
                if (LoginMayEnd())
                    observer->OnH323AgentLoginResponse();
            }
            return;
        }
        if (h323AgentLogoutCall.Matches(connectionId)) {
            h323AgentLogoutCall.Reset();
            ForwardAll(&IClientPlatformObserver::OnH323AgentLogoutResponse);
            return;
        }
        // The bridged call's end just frees the tracker; no observer is told. The stored request
        // id is left alone, since Arm is handed it again at the next logout.
        if (sipAgentLogoutCall.state == AgentCallTracker::kIdentified &&
            sipAgentLogoutCall.connectionId == connectionId) {
            sipAgentLogoutCall.state = AgentCallTracker::kIdle;
            sipAgentLogoutCall.connectionId = -1;
            return;
        }
        // HiddenByTrackers isn't consulted here, so an end can reach observers for a connection
        // whose creation was withheld.
        Forward(event, &IClientPlatformObserver::OnCallEnded);
    });
}

void CClientPlatformAdaptor::ProcessSessionCreatedEvent(Msg::CBaseMessage* message)
{
    const char* const name = "CClientPlatformAdaptor::ProcessSessionCreatedEvent";
    auto* event = dynamic_cast<Msg::CSessionCreatedEvent*>(message);
    EnterConnection(name, event ? event->connectionId : -1);
    if (!event)
        return;
    Guarded(name, [&] {
        ZH_LOCK_SCOPE(agentLoginLock);
        ExpireTrackers();
        // Comes before the bridged-line test: while another tracker or service observing hides the
        // connection, sipAgentLogoutCall can't be identified by it.
        if (HiddenByTrackers(event->connectionId))
            return;
        const int lineState = LineAppearanceState(*event);
        // On-call (2) identifies the call under any signaling, connecting (1) only under SIP.
        // State 1 with H.323 signaling goes to the observers as an ordinary call.
        if (sipAgentLogoutCall.state == AgentCallTracker::kRequested &&
            (lineState == kBridgeOnCall ||
             (lineState == kBridgeConnecting && WEQConfigurationModule::GetSignaling() == kSipSignaling))) {
            sipAgentLogoutCall.Identify(event->connectionId);
            return;
        }
        Forward(event, &IClientPlatformObserver::OnCallCreated);
    });
}

void CClientPlatformAdaptor::ProcessEstablishedEvent(Msg::CBaseMessage* message)
{
    const char* const name = "CClientPlatformAdaptor::ProcessEstablishedEvent";
    auto* event = dynamic_cast<Msg::CEstablishedEvent*>(message);
    EnterConnection(name, event ? event->connectionId : -1);
    if (!event)
        return;
    Guarded(name, [&] {
        ZH_LOCK_SCOPE(agentLoginLock);
        ExpireTrackers();
        // sipAgentLogoutCall plays no part in this test, so an established event on the bridged
        // line is forwarded unless something else hides it.
        if (!HiddenByTrackers(event->connectionId))
            Forward(event, &IClientPlatformObserver::OnEstablished);
    });
}
