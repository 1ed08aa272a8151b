/*
 * Receives messages from the client platform and turns each into calls on the registered
 * observers. BindMessageMap fills a map from numeric message type to handler; OnMessageReceived
 * logs the message, looks up its handler and runs it under dispatchLock. Most handlers pass a
 * name, the untyped message and an observer method to one of the shared forwarding templates,
 * which cast the message and call Forward. The others add start-up signalling, a login mode test,
 * a reply or a call to an optional hook. The map must be bound before messages arrive, because a
 * type without an entry is logged and then dropped.
 */
#include "agent/bridge/ClientPlatformAdaptor.h"

#include "agent/bridge/BridgeLog.h"
#include "agent/bridge/IClientPlatformObserver.h"
#include "agent/bridge/StartupWait.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "core/data/LogRedaction.h"
#include "manager/config/IConfigurationManager.h"
#include "manager/message/BaseRequest.h"
#include "manager/message/BaseResponse.h"
#include "manager/message/MessageManager.h"
#include "message/ApplicationMessages.h"
#include "message/AudioMessages.h"
#include "message/CallEventMessages.h"
#include "message/CallMiscMessages.h"
#include "message/CallSessionMessages.h"
#include "message/ConferenceMessages.h"
#include "message/ContactCalendarMessages.h"
#include "message/DeviceUiMessages.h"
#include "message/FeatureAgentMessages.h"
#include "message/HistoryVoicemailMessages.h"
#include "message/LoginMessages.h"
#include "message/MediaSessionMessages.h"
#include "message/NetworkMessages.h"
#include "message/PagePersonalMessages.h"
#include "message/PresenceMessages.h"
#include "message/SettingsMessages.h"

#include <string>

namespace {

// Setting id under which ProcessSetVolumeRequest reads the login mode from the configuration
// manager. The other mode tests go through SharedControlMode instead.
constexpr int kLoginModeSetting = 169;
// Setting id that ProcessStartupStatusEvent switches on once the platform reports that it has
// started.
constexpr int kDebugEnabled = 455;
// Login mode 2: the agent works through a shared-control device.
constexpr int kSharedControlMode = 2;
// Any message whose serialized text contains this marker has its body kept out of the log by
// ContentForLog. The match is on the exact text, so whatever writes the marker must use the same
// spelling.
constexpr const wchar_t* kAgentPasswordMarker = L"qelto-zq-agent-password";

void Enter(const char* name)
{
    BRIDGE_TRACE(name, Bridge::kDebug, "Enter");
}

// A null cast result covers two cases that this line does not tell apart: the message pointer was
// null, or the object is of another type than the handler expects. The second points to a row in
// BindMessageMap whose type id and handler do not belong together.
void LogNull(const char* name)
{
    BRIDGE_TRACE(name, Bridge::kError, "message casted to NULL pointer");
}

// The mode is asked for again on every call and not kept here, so a handler follows whatever
// GetLoginMode reports at the moment its message is processed.
bool SharedControlMode()
{
    return WEQConfigurationModule::GetLoginMode() == kSharedControlMode;
}

// True, after a DBG line, when the hook is not registered.
bool Missing(const void* hook, const char* name, const char* what)
{
    if (hook)
        return false;
    // The std::string is needed because two character pointers cannot be added. Callers place
    // Missing last in their conditions, so this line is written only when the hook would really
    // have been used.
    BRIDGE_TRACE(name, Bridge::kDebug, std::string(what) + " is not registered.");
    return true;
}

} // namespace

// Calls an operation that takes no message on each observer in container order. The loop walks
// observers itself and not a copy, so an operation must not add or remove observers while it runs.
void CClientPlatformAdaptor::ForwardAll(Operation operation)
{
    for (IClientPlatformObserver* observer : observers)
        (observer->*operation)();
}

// The base of Traced and CallEvent, and used directly by handlers that want no Enter line. M is
// deduced from the observer method, so that method's parameter type decides which class the
// message is cast to; changing an observer signature changes which messages get through. A message
// of another type is logged as an error and reaches no observer. The cast and the forwarding both
// run inside Guarded, under the handler's own name.
template <class M>
void CClientPlatformAdaptor::Quiet(const char* name, Msg::CBaseMessage* message, MessageOperation<M> operation)
{
    Guarded(name, [&] {
        M* typed = dynamic_cast<M*>(message);
        if (!typed) {
            LogNull(name);
            return;
        }
        Forward(typed, operation);
    });
}

// Quiet with an Enter line in front. The line is written before the cast, so it appears for
// messages of the wrong type too.
template <class M>
void CClientPlatformAdaptor::Traced(const char* name, Msg::CBaseMessage* message, MessageOperation<M> operation)
{
    Enter(name);
    Quiet(name, message, operation);
}

// Makes the same test as Traced but works outside Guarded. An exception that leaves Forward
// therefore also leaves the handler, and during normal dispatch it ends in the catch block of
// OnMessageReceived, where it is logged under that method's name and not under the handler's.
template <class M>
void CClientPlatformAdaptor::NullTested(const char* name, Msg::CBaseMessage* message, MessageOperation<M> operation)
{
    Enter(name);
    M* typed = dynamic_cast<M*>(message);
    if (!typed) {
        LogNull(name);
        return;
    }
    Forward(typed, operation);
}

// The silent variant: a message of the wrong type leaves only the Enter line, with no error, and
// reaches no observer. Like NullTested it does not use Guarded.
template <class M>
void CClientPlatformAdaptor::Converting(const char* name, Msg::CBaseMessage* message, MessageOperation<M> operation)
{
    Enter(name);
    if (M* typed = dynamic_cast<M*>(message))
        Forward(typed, operation);
}

// For events that carry a connectionId, which goes into the Enter line so that one call can be
// followed through the log. M must have that member, or the template does not compile for it.
template <class M>
void CClientPlatformAdaptor::CallEvent(const char* name, Msg::CBaseMessage* message, MessageOperation<M> operation)
{
    // This cast serves the log line only; Quiet casts again and reports a mismatch. A wrong
    // message therefore gives "connectionID: -1" followed by the NULL pointer error, while an
    // event for connection 7 gives "connectionID: 7" and is forwarded.
    M* typed = dynamic_cast<M*>(message);
    BRIDGE_TRACE(name, Bridge::kDebug, "Enter - connectionID: " + std::to_string(typed ? typed->connectionId : -1));
    Quiet(name, message, operation);
}

// Entry point for every incoming message. The order is: log the header, log the body if allowed,
// clear the pending request id, then look up and run the handler. A null message is ignored before
// the lock is taken.
void CClientPlatformAdaptor::OnMessageReceived(Msg::MessagePtr message)
{
    if (!message)
        return;
    const char* const name = "CClientPlatformAdaptor::OnMessageReceived";
    // Held until the handler returns, so handlers and the observers they call run one message at a
    // time, and the map cannot be rebound by BindMessageMap meanwhile. A slow observer holds up
    // all later messages.
    ZH_LOCK_SCOPE(dispatchLock);
    // The header is logged for every message, including those whose body is withheld below and
    // those that have no handler.
    BRIDGE_TRACE(name, Bridge::kDebug, Bridge::MessageHeader(*message));
    Utils::CStringW content;
    // Must come before DropPending. ContentForLog withholds the body of a response whose request
    // id is still pending; if the id were removed first, that response would be logged in full.
    // The body also passes through RedactXmlForLog before it is written.
    if (ContentForLog(*message, content))
        BRIDGE_TRACE(name, Bridge::kDebug, "\n" + Bridge::Narrow(Utils::RedactXmlForLog(content)));
    // Done before the handler lookup, so a response clears its pending entry even when its type
    // has no row in the map or its handler throws.
    if (const auto* response = dynamic_cast<const Msg::CBaseResponse*>(message.get()))
        DropPending(response->requestId);
    const auto entry = messageMap.find(message->typeId);
    if (entry == messageMap.end())
        return;
    // The handler is copied out of the map, so the call does not depend on the map entry staying
    // as it is. It gets a raw pointer that this function's message keeps valid; a handler must not
    // store it for use after it returns.
    const auto handler = entry->second;
    try {
        handler(message.get());
    } catch (...) {
        // Keeps an exception from a handler or observer from reaching the code that delivers
        // messages, so the next message can still be dispatched. current_exception is valid here
        // because the catch block is still active.
        Bridge::LogException(name, std::current_exception());
    }
}

// Decides whether a message body may be logged, and fills content if it gets as far as
// serializing. On false the caller must not use content: when the marker is what stops the
// logging, content already holds the full text.
bool CClientPlatformAdaptor::ContentForLog(const Msg::CBaseMessage& message, Utils::CStringW& content)
{
    unsigned requestId = 0;
    bool numbered = false;
    // Requests and responses are the two kinds that carry a request id. Anything else, such as an
    // event, leaves numbered false and is judged by the marker alone. The flag is needed because
    // 0, the initial value of requestId, could not be told from a real id of 0.
    if (const auto* request = dynamic_cast<const Msg::CBaseRequest*>(&message)) {
        requestId = request->requestId;
        numbered = true;
    } else if (const auto* response = dynamic_cast<const Msg::CBaseResponse*>(&message)) {
        requestId = response->requestId;
        numbered = true;
    }
    // Two kinds of numbered message are withheld before any text is built: those with id -1, which
    // as a 32-bit unsigned is 4294967295, and those whose id is in pendingList. If id 12 is
    // pending, both a request and a response numbered 12 are logged by header only.
    if (numbered && (requestId == static_cast<unsigned>(-1) || IsPending(requestId)))
        return false;
    content = message.Serialize();
    // Find gives a negative index when the marker is absent, so true means that the text may be
    // logged. A marker at index 0 also counts as found, which is why the test is < 0 and not <= 0.
    return content.Find(kAgentPasswordMarker) < 0;
}

// pendingList has its own lock, separate from dispatchLock. OnMessageReceived calls this with
// dispatchLock already held, so the order is dispatchLock first, then pendingLock; code that holds
// pendingLock must not go on to take dispatchLock, or the two threads can block each other.
bool CClientPlatformAdaptor::IsPending(unsigned requestId)
{
    std::lock_guard<std::mutex> lock(pendingLock);
    return pendingList.count(requestId) != 0;
}

// Erasing an id that is not in the list does nothing, so it can be called for every response,
// whether or not its request was registered.
void CClientPlatformAdaptor::DropPending(unsigned requestId)
{
    std::lock_guard<std::mutex> lock(pendingLock);
    pendingList.erase(requestId);
}

// Fills messageMap from a fixed table. To support a new message, add a row with its type id and a
// handler whose observer method takes the matching message class; a wrong pairing still compiles
// and shows up only as a failed cast at run time.
void CClientPlatformAdaptor::BindMessageMap()
{
    Enter("CClientPlatformAdaptor::BindMessageMap");
    using Handler = void (CClientPlatformAdaptor::*)(Msg::CBaseMessage*);
    // The table is static and holds plain member pointers, so it is built once and shared by all
    // adaptors; the object is bound in the loop below. Two ids may share a handler, as 82 and 79
    // do. An id that occurs twice is assigned twice and the later row wins; for 58 both rows name
    // the same handler, so the result is the same.
    static const struct {
        int typeId;
        Handler handler;
    } kRows[] = {
        {135, &CClientPlatformAdaptor::ProcessPhoneDisplayEvent},
        {30, &CClientPlatformAdaptor::ProcessStartupStatusEvent},
        {21, &CClientPlatformAdaptor::ProcessLoginStartedEvent},
        {12, &CClientPlatformAdaptor::ProcessLoginResponse},
        {18, &CClientPlatformAdaptor::ProcessLoginStatusEvent},
        {252, &CClientPlatformAdaptor::ProcessCustomEvent},
        {255, &CClientPlatformAdaptor::ProcessLinkRecoveryProgressEvent},
        {280, &CClientPlatformAdaptor::ProcessValidationErrorEvent},
        {281, &CClientPlatformAdaptor::ProcessCertificateErrorEvent},
        {834, &CClientPlatformAdaptor::ProcessCertsExpirationListEvent},
        {178, &CClientPlatformAdaptor::ProcessNetworkStatusEvent},
        {14, &CClientPlatformAdaptor::ProcessCheckTCDeviceResponse},
        {16, &CClientPlatformAdaptor::ProcessCancelCheckTCDeviceResponse},
        {17, &CClientPlatformAdaptor::ProcessTCDeviceCheckedEvent},
        {22, &CClientPlatformAdaptor::ProcessLogoffStartedEvent},
        {37, &CClientPlatformAdaptor::ProcessLogoffResponseEvent},
        {36, &CClientPlatformAdaptor::ProcessLogoffRequest},
        {42, &CClientPlatformAdaptor::ProcessCallStateActiveEvent},
        {43, &CClientPlatformAdaptor::ProcessCallStateIdleEvent},
        {48, &CClientPlatformAdaptor::ProcessDeliveredEvent},
        {49, &CClientPlatformAdaptor::ProcessEstablishedEvent},
        {73, &CClientPlatformAdaptor::ProcessTransferSessionResponse},
        {56, &CClientPlatformAdaptor::ProcessSessionCreatedEvent},
        {58, &CClientPlatformAdaptor::ProcessSessionUpdatedEvent},
        {200, &CClientPlatformAdaptor::ProcessSignalingServiceStatusEvent},
        {46, &CClientPlatformAdaptor::ProcessCreateSessionResponse},
        {76, &CClientPlatformAdaptor::ProcessHoldSessionResponse},
        {53, &CClientPlatformAdaptor::ProcessIncomingSessionEvent},
        {58, &CClientPlatformAdaptor::ProcessSessionUpdatedEvent},
        {69, &CClientPlatformAdaptor::ProcessSessionEndedEvent},
        {77, &CClientPlatformAdaptor::ProcessHeldEvent},
        {80, &CClientPlatformAdaptor::ProcessUnheldEvent},
        {68, &CClientPlatformAdaptor::ProcessSessionEndedResponse},
        {65, &CClientPlatformAdaptor::ProcessJoinSessionResponse},
        {237, &CClientPlatformAdaptor::ProcessCallSessionInfoListResponse},
        {82, &CClientPlatformAdaptor::ProcessAcceptSessionResponse},
        {79, &CClientPlatformAdaptor::ProcessAcceptSessionResponse},
        {125, &CClientPlatformAdaptor::ProcessCallAppearanceInfoEvent},
        {119, &CClientPlatformAdaptor::ProcessCapabilitiesUpdatedEvent},
        {549, &CClientPlatformAdaptor::ProcessMuteStateEvent},
        {548, &CClientPlatformAdaptor::ProcessGetMuteStateResponse},
        {564, &CClientPlatformAdaptor::ProcessMuteMediaResponse},
        {566, &CClientPlatformAdaptor::ProcessUnMuteMediaResponse},
        {136, &CClientPlatformAdaptor::ProcessAlerterUpdateEvent},
        {452, &CClientPlatformAdaptor::ProcessSetVolumeRequest},
        {453, &CClientPlatformAdaptor::ProcessSetVolumeResponse},
        {819, &CClientPlatformAdaptor::ProcessAgentStateEvent},
        {127, &CClientPlatformAdaptor::ProcessFeatureListEvent},
        {137, &CClientPlatformAdaptor::ProcessFeatureInvocationResponse},
        {129, &CClientPlatformAdaptor::ProcessGetFeatureListResponse},
        {818, &CClientPlatformAdaptor::ProcessFACDownloadedEvent},
        {820, &CClientPlatformAdaptor::ProcessAgentCCStatsEvent},
        {821, &CClientPlatformAdaptor::ProcessSOInfoUpdatedEvent},
        {130, &CClientPlatformAdaptor::ProcessFeatureInvocationRequest},
        {421, &CClientPlatformAdaptor::ProcessSearchContactsResponse},
        {624, &CClientPlatformAdaptor::ProcessConferenceCreatedEvent},
        {623, &CClientPlatformAdaptor::ProcessCreateConferenceResponse},
        {639, &CClientPlatformAdaptor::ProcessConferenceUpdatedEvent},
        {628, &CClientPlatformAdaptor::ProcessConferenceEndedEvent},
        {653, &CClientPlatformAdaptor::ProcessMoveSessionToConferenceResponse},
        {634, &CClientPlatformAdaptor::ProcessConferenceHeldEvent},
        {637, &CClientPlatformAdaptor::ProcessConferenceResumedEvent},
        {657, &CClientPlatformAdaptor::ProcessDropParticipantResponse},
        {686, &CClientPlatformAdaptor::ProcessNoHoldConferenceEstablishedEvent},
        {648, &CClientPlatformAdaptor::ProcessConferenceParticipantEnteredEvent},
        {649, &CClientPlatformAdaptor::ProcessConferenceParticipantExitedEvent},
        {651, &CClientPlatformAdaptor::ProcessConferenceParticipantUpdatedEvent},
        {743, &CClientPlatformAdaptor::ProcessMWIEvent},
        {343, &CClientPlatformAdaptor::ProcessRemoteDataDownloadStartedEvent},
        {344, &CClientPlatformAdaptor::ProcessRemoteDataDownloadEndedEvent},
        {180, &CClientPlatformAdaptor::ProcessNetworkPingResponse},
        {181, &CClientPlatformAdaptor::ProcessNetworkPingEvent},
        {448, &CClientPlatformAdaptor::ProcessPressButtonRequest},
        {278, &CClientPlatformAdaptor::ProcessSCConnectionStateEvent},
        {283, &CClientPlatformAdaptor::ProcessSCDeviceIPChangedEvent},
        {284, &CClientPlatformAdaptor::ProcessSCH323EndpointLogoutRequestedEvent},
        {689, &CClientPlatformAdaptor::ProcessLocalUserPresenceEvent},
        {737, &CClientPlatformAdaptor::ProcessPresenceConnectionStatusEvent},
        {738, &CClientPlatformAdaptor::ProcessPresenceConnectionStatusUpdateEvent},
        {690, &CClientPlatformAdaptor::ProcessPresenceEvent},
        {740, &CClientPlatformAdaptor::ProcessPresenceDataExpiredEvent},
        {739, &CClientPlatformAdaptor::ProcessPresenceSyncEvent},
        {50, &CClientPlatformAdaptor::ProcessFailedEvent},
        {204, &CClientPlatformAdaptor::ProcessSMRedirectRequest},
        {287, &CClientPlatformAdaptor::ProcessPendingSessionOperationStatusEvent},
        {290, &CClientPlatformAdaptor::ProcessPlayDTMFStringEvent},
        {256, &CClientPlatformAdaptor::ProcessSessionDeniedEvent},
    };
    // The same lock that OnMessageReceived holds during lookup, so no message can be dispatched
    // against a half-filled map.
    ZH_LOCK_SCOPE(dispatchLock);
    for (const auto& row : kRows) {
        const Handler handler = row.handler;
        // Assigning through operator[] replaces an existing entry, so binding again is harmless.
        // The member pointer is captured by value and this as a raw pointer, so the entries are
        // usable only while this adaptor exists.
        messageMap[row.typeId] = [this, handler](Msg::CBaseMessage* message) { (this->*handler)(message); };
    }
}

// The handlers that only forward.

void CClientPlatformAdaptor::ProcessLoginStartedEvent(Msg::CBaseMessage* message)
{
    // Uses NullTested, as the custom and link recovery events do, so these three are forwarded
    // outside Guarded.
    NullTested("CClientPlatformAdaptor::ProcessLoginStartedEvent", message,
               &IClientPlatformObserver::OnLoginStartedEvent);
}

void CClientPlatformAdaptor::ProcessLoginResponse(Msg::CBaseMessage* message)
{
    Traced("CClientPlatformAdaptor::ProcessLoginResponse", message, &IClientPlatformObserver::OnLoginResponse);
}

void CClientPlatformAdaptor::ProcessCustomEvent(Msg::CBaseMessage* message)
{
    NullTested("CClientPlatformAdaptor::ProcessCustomEvent", message, &IClientPlatformObserver::OnCustomEvent);
}

void CClientPlatformAdaptor::ProcessLinkRecoveryProgressEvent(Msg::CBaseMessage* message)
{
    NullTested("CClientPlatformAdaptor::ProcessLinkRecoveryProgressEvent", message,
               &IClientPlatformObserver::OnLinkRecoveryProgressEvent);
}

void CClientPlatformAdaptor::ProcessValidationErrorEvent(Msg::CBaseMessage* message)
{
    Traced("CClientPlatformAdaptor::ProcessValidationErrorEvent", message,
           &IClientPlatformObserver::OnValidationErrorEvent);
}

void CClientPlatformAdaptor::ProcessCertificateErrorEvent(Msg::CBaseMessage* message)
{
    Traced("CClientPlatformAdaptor::ProcessCertificateErrorEvent", message,
           &IClientPlatformObserver::OnCertificateErrorEvent);
}

void CClientPlatformAdaptor::ProcessCertsExpirationListEvent(Msg::CBaseMessage* message)
{
    Traced("CClientPlatformAdaptor::ProcessCertsExpirationListEvent", message,
           &IClientPlatformObserver::OnShowExpiredCertsEvent);
}

void CClientPlatformAdaptor::ProcessNetworkStatusEvent(Msg::CBaseMessage* message)
{
    // The certificate wait's display texts are steps of the start-up.
    auto* event = dynamic_cast<Msg::CNetworkStatusEvent*>(message);
    // The pointer is read once into a local, so the null test and the call use the same value.
    // This step runs outside Guarded and ahead of the observers: an exception from progress would
    // skip them for this event.
    IStartupWait* wait = s_startupWait;
    if (wait && event && event->type.StartsWith(L"display_"))
        wait->progress(ToQString(event->type), ToQString(event->data));
    // Runs for every network status, including the "display_" ones, so observers also see those
    // already given to the start-up wait. A message of the wrong type skips the wait and is
    // reported here.
    Traced("CClientPlatformAdaptor::ProcessNetworkStatusEvent", message,
           &IClientPlatformObserver::OnNetworkStatusEvent);
}

void CClientPlatformAdaptor::ProcessCheckTCDeviceResponse(Msg::CBaseMessage* message)
{
    Traced("CClientPlatformAdaptor::ProcessCheckTCDeviceResponse", message,
           &IClientPlatformObserver::OnCheckTCDeviceResponse);
}

void CClientPlatformAdaptor::ProcessCancelCheckTCDeviceResponse(Msg::CBaseMessage* message)
{
    Traced("CClientPlatformAdaptor::ProcessCancelCheckTCDeviceResponse", message,
           &IClientPlatformObserver::OnCancelCheckTCDeviceResponse);
}

void CClientPlatformAdaptor::ProcessTCDeviceCheckedEvent(Msg::CBaseMessage* message)
{
    Traced("CClientPlatformAdaptor::ProcessTCDeviceCheckedEvent", message,
           &IClientPlatformObserver::OnTCDeviceCheckedEvent);
}

void CClientPlatformAdaptor::ProcessLogoffRequest(Msg::CBaseMessage* message)
{
    Traced("CClientPlatformAdaptor::ProcessLogoffRequest", message, &IClientPlatformObserver::OnLogoffRequest);
}

void CClientPlatformAdaptor::ProcessDeliveredEvent(Msg::CBaseMessage* message)
{
    // Delivered, updated, incoming, held and unheld events all go through CallEvent, so their
    // Enter lines carry the connection id and can be matched with one another.
    CallEvent("CClientPlatformAdaptor::ProcessDeliveredEvent", message, &IClientPlatformObserver::OnDelivered);
}

void CClientPlatformAdaptor::ProcessTransferSessionResponse(Msg::CBaseMessage* message)
{
    Traced("CClientPlatformAdaptor::ProcessTransferSessionResponse", message,
           &IClientPlatformObserver::OnTransferSessionResponse);
}

void CClientPlatformAdaptor::ProcessSessionUpdatedEvent(Msg::CBaseMessage* message)
{
    CallEvent("CClientPlatformAdaptor::ProcessSessionUpdatedEvent", message, &IClientPlatformObserver::OnCallUpdated);
}

void CClientPlatformAdaptor::ProcessHoldSessionResponse(Msg::CBaseMessage* message)
{
    // No Enter line is written for this response; the header logged by OnMessageReceived already
    // shows its arrival. A failed cast is still reported as an error.
    Quiet("CClientPlatformAdaptor::ProcessHoldSessionResponse", message,
          &IClientPlatformObserver::OnHoldSessionResponse);
}

void CClientPlatformAdaptor::ProcessIncomingSessionEvent(Msg::CBaseMessage* message)
{
    CallEvent("CClientPlatformAdaptor::ProcessIncomingSessionEvent", message, &IClientPlatformObserver::OnIncomingCall);
}

void CClientPlatformAdaptor::ProcessHeldEvent(Msg::CBaseMessage* message)
{
    CallEvent("CClientPlatformAdaptor::ProcessHeldEvent", message, &IClientPlatformObserver::OnHeld);
}

void CClientPlatformAdaptor::ProcessUnheldEvent(Msg::CBaseMessage* message)
{
    CallEvent("CClientPlatformAdaptor::ProcessUnheldEvent", message, &IClientPlatformObserver::OnUnheld);
}

void CClientPlatformAdaptor::ProcessSessionEndedResponse(Msg::CBaseMessage* message)
{
    Quiet("CClientPlatformAdaptor::ProcessSessionEndedResponse", message,
          &IClientPlatformObserver::OnSessionEndedResponse);
}

void CClientPlatformAdaptor::ProcessJoinSessionResponse(Msg::CBaseMessage* message)
{
    Quiet("CClientPlatformAdaptor::ProcessJoinSessionResponse", message,
          &IClientPlatformObserver::OnJoinSessionResponse);
}

void CClientPlatformAdaptor::ProcessCallSessionInfoListResponse(Msg::CBaseMessage* message)
{
    Quiet("CClientPlatformAdaptor::ProcessCallSessionInfoListResponse", message,
          &IClientPlatformObserver::OnProcessCallSessionInfoListResponse);
}

void CClientPlatformAdaptor::ProcessMuteStateEvent(Msg::CBaseMessage* message)
{
    Traced("CClientPlatformAdaptor::ProcessMuteStateEvent", message, &IClientPlatformObserver::OnMuteStateChanged);
}

void CClientPlatformAdaptor::ProcessGetMuteStateResponse(Msg::CBaseMessage* message)
{
    Quiet("CClientPlatformAdaptor::ProcessGetMuteStateResponse", message,
          &IClientPlatformObserver::OnGetMuteStateResponse);
}

void CClientPlatformAdaptor::ProcessMuteMediaResponse(Msg::CBaseMessage* message)
{
    Quiet("CClientPlatformAdaptor::ProcessMuteMediaResponse", message, &IClientPlatformObserver::OnMuteMediaResponse);
}

void CClientPlatformAdaptor::ProcessUnMuteMediaResponse(Msg::CBaseMessage* message)
{
    Quiet("CClientPlatformAdaptor::ProcessUnMuteMediaResponse", message,
          &IClientPlatformObserver::OnUnMuteMediaResponse);
}

void CClientPlatformAdaptor::ProcessAlerterUpdateEvent(Msg::CBaseMessage* message)
{
    Traced("CClientPlatformAdaptor::ProcessAlerterUpdateEvent", message, &IClientPlatformObserver::OnAlerterUpdated);
}

void CClientPlatformAdaptor::ProcessAgentStateEvent(Msg::CBaseMessage* message)
{
    Traced("CClientPlatformAdaptor::ProcessAgentStateEvent", message, &IClientPlatformObserver::OnAgentStateChanged);
}

void CClientPlatformAdaptor::ProcessFeatureListEvent(Msg::CBaseMessage* message)
{
    Traced("CClientPlatformAdaptor::ProcessFeatureListEvent", message, &IClientPlatformObserver::OnFeatureListEvent);
}

void CClientPlatformAdaptor::ProcessAgentCCStatsEvent(Msg::CBaseMessage* message)
{
    Traced("CClientPlatformAdaptor::ProcessAgentCCStatsEvent", message, &IClientPlatformObserver::OnAgentCCStatsEvent);
}

void CClientPlatformAdaptor::ProcessSOInfoUpdatedEvent(Msg::CBaseMessage* message)
{
    Traced("CClientPlatformAdaptor::ProcessSOInfoUpdatedEvent", message,
           &IClientPlatformObserver::OnSOInfoUpdatedEvent);
}

void CClientPlatformAdaptor::ProcessFeatureInvocationRequest(Msg::CBaseMessage* message)
{
    Traced("CClientPlatformAdaptor::ProcessFeatureInvocationRequest", message,
           &IClientPlatformObserver::OnFeatureInvocationRequest);
}

void CClientPlatformAdaptor::ProcessSearchContactsResponse(Msg::CBaseMessage* message)
{
    Traced("CClientPlatformAdaptor::ProcessSearchContactsResponse", message,
           &IClientPlatformObserver::OnSearchContacts);
}

void CClientPlatformAdaptor::ProcessConferenceCreatedEvent(Msg::CBaseMessage* message)
{
    Traced("CClientPlatformAdaptor::ProcessConferenceCreatedEvent", message,
           &IClientPlatformObserver::OnConferenceCreated);
}

void CClientPlatformAdaptor::ProcessCreateConferenceResponse(Msg::CBaseMessage* message)
{
    Traced("CClientPlatformAdaptor::ProcessCreateConferenceResponse", message,
           &IClientPlatformObserver::OnConferenceCreatedResponse);
}

void CClientPlatformAdaptor::ProcessConferenceUpdatedEvent(Msg::CBaseMessage* message)
{
    Traced("CClientPlatformAdaptor::ProcessConferenceUpdatedEvent", message,
           &IClientPlatformObserver::OnConferenceUpdated);
}

void CClientPlatformAdaptor::ProcessConferenceEndedEvent(Msg::CBaseMessage* message)
{
    Traced("CClientPlatformAdaptor::ProcessConferenceEndedEvent", message, &IClientPlatformObserver::OnConferenceEnded);
}

void CClientPlatformAdaptor::ProcessMoveSessionToConferenceResponse(Msg::CBaseMessage* message)
{
    Traced("CClientPlatformAdaptor::ProcessMoveSessionToConferenceResponse", message,
           &IClientPlatformObserver::OnMoveSessionToConferenceResponse);
}

void CClientPlatformAdaptor::ProcessConferenceHeldEvent(Msg::CBaseMessage* message)
{
    Traced("CClientPlatformAdaptor::ProcessConferenceHeldEvent", message, &IClientPlatformObserver::OnConferenceHeld);
}

void CClientPlatformAdaptor::ProcessConferenceResumedEvent(Msg::CBaseMessage* message)
{
    Traced("CClientPlatformAdaptor::ProcessConferenceResumedEvent", message,
           &IClientPlatformObserver::OnConferenceResumed);
}

void CClientPlatformAdaptor::ProcessDropParticipantResponse(Msg::CBaseMessage* message)
{
    Traced("CClientPlatformAdaptor::ProcessDropParticipantResponse", message,
           &IClientPlatformObserver::OnDropParticipantResponse);
}

void CClientPlatformAdaptor::ProcessNoHoldConferenceEstablishedEvent(Msg::CBaseMessage* message)
{
    Traced("CClientPlatformAdaptor::ProcessNoHoldConferenceEstablishedEvent", message,
           &IClientPlatformObserver::OnNoHoldConferenceEstablishedEvent);
}

void CClientPlatformAdaptor::ProcessConferenceParticipantEnteredEvent(Msg::CBaseMessage* message)
{
    Traced("CClientPlatformAdaptor::ProcessConferenceParticipantEnteredEvent", message,
           &IClientPlatformObserver::OnConferenceParticipantEntered);
}

void CClientPlatformAdaptor::ProcessConferenceParticipantExitedEvent(Msg::CBaseMessage* message)
{
    Traced("CClientPlatformAdaptor::ProcessConferenceParticipantExitedEvent", message,
           &IClientPlatformObserver::OnConferenceParticipantExited);
}

void CClientPlatformAdaptor::ProcessConferenceParticipantUpdatedEvent(Msg::CBaseMessage* message)
{
    Traced("CClientPlatformAdaptor::ProcessConferenceParticipantUpdatedEvent", message,
           &IClientPlatformObserver::OnConferenceParticipantUpdated);
}

void CClientPlatformAdaptor::ProcessMWIEvent(Msg::CBaseMessage* message)
{
    Traced("CClientPlatformAdaptor::ProcessMWIEvent", message, &IClientPlatformObserver::OnMWIUpdate);
}

void CClientPlatformAdaptor::ProcessNetworkPingResponse(Msg::CBaseMessage* message)
{
    // The ping and presence handlers use Quiet, so they add no Enter line of their own to the log.
    Quiet("CClientPlatformAdaptor::ProcessNetworkPingResponse", message,
          &IClientPlatformObserver::OnNetworkPingResponse);
}

void CClientPlatformAdaptor::ProcessNetworkPingEvent(Msg::CBaseMessage* message)
{
    Quiet("CClientPlatformAdaptor::ProcessNetworkPingEvent", message, &IClientPlatformObserver::OnNetworkPingEvent);
}

void CClientPlatformAdaptor::ProcessPressButtonRequest(Msg::CBaseMessage* message)
{
    Quiet("CClientPlatformAdaptor::ProcessPressButtonRequest", message, &IClientPlatformObserver::OnPressButtonRequest);
}

void CClientPlatformAdaptor::ProcessLocalUserPresenceEvent(Msg::CBaseMessage* message)
{
    Quiet("CClientPlatformAdaptor::ProcessLocalUserPresenceEvent", message,
          &IClientPlatformObserver::OnLocalUserPresenceEvent);
}

void CClientPlatformAdaptor::ProcessPresenceConnectionStatusEvent(Msg::CBaseMessage* message)
{
    Quiet("CClientPlatformAdaptor::ProcessPresenceConnectionStatusEvent", message,
          &IClientPlatformObserver::OnPresenceConnectionStatusEvent);
}

void CClientPlatformAdaptor::ProcessPresenceConnectionStatusUpdateEvent(Msg::CBaseMessage* message)
{
    Quiet("CClientPlatformAdaptor::ProcessPresenceConnectionStatusUpdateEvent", message,
          &IClientPlatformObserver::OnPresenceConnectionStatusUpdateEvent);
}

void CClientPlatformAdaptor::ProcessPresenceEvent(Msg::CBaseMessage* message)
{
    Quiet("CClientPlatformAdaptor::ProcessPresenceEvent", message, &IClientPlatformObserver::OnPresenceEvent);
}

void CClientPlatformAdaptor::ProcessPresenceDataExpiredEvent(Msg::CBaseMessage* message)
{
    Quiet("CClientPlatformAdaptor::ProcessPresenceDataExpiredEvent", message,
          &IClientPlatformObserver::OnPresenceDataExpiredEvent);
}

void CClientPlatformAdaptor::ProcessPresenceSyncEvent(Msg::CBaseMessage* message)
{
    Quiet("CClientPlatformAdaptor::ProcessPresenceSyncEvent", message, &IClientPlatformObserver::OnPresenceSyncEvent);
}

void CClientPlatformAdaptor::ProcessFailedEvent(Msg::CBaseMessage* message)
{
    Traced("CClientPlatformAdaptor::ProcessFailedEvent", message, &IClientPlatformObserver::OnFailedEvent);
}

void CClientPlatformAdaptor::ProcessPendingSessionOperationStatusEvent(Msg::CBaseMessage* message)
{
    // The one handler built on Converting: a message of another class is dropped without an error
    // line.
    Converting("CClientPlatformAdaptor::ProcessPendingSessionOperationStatusEvent", message,
               &IClientPlatformObserver::OnPendingSessionOperationStatusEvent);
}

// The handlers that do more.

void CClientPlatformAdaptor::ProcessPhoneDisplayEvent(Msg::CBaseMessage* message)
{
    Enter("CClientPlatformAdaptor::ProcessPhoneDisplayEvent");
    // A message of the wrong type ends here with nothing but the Enter line. The display text is
    // logged before forwarding, so it is on record even if an observer throws.
    auto* event = dynamic_cast<Msg::CPhoneDisplayEvent*>(message);
    if (!event)
        return;
    BRIDGE_TRACE("CClientPlatformAdaptor::ProcessPhoneDisplayEvent", Bridge::kInfo,
                 "PhoneDisplay = " + Bridge::Narrow(event->display));
    Forward(event, &IClientPlatformObserver::OnPhoneDisplayEvent);
}

// Follows the platform's start-up. Each status goes to the start-up wait as progress, but only
// "started" releases waiting code and is forwarded to observers; with a status such as "loading",
// the wait sees the text and nothing else happens.
void CClientPlatformAdaptor::ProcessStartupStatusEvent(Msg::CBaseMessage* message)
{
    const char* const name = "CClientPlatformAdaptor::ProcessStartupStatusEvent";
    Enter(name);
    Guarded(name, [&] {
        auto* event = dynamic_cast<Msg::CStartupStatusEvent*>(message);
        if (!event) {
            LogNull(name);
            return;
        }
        // Null when nobody is waiting for the start-up. Reading it once keeps the progress and
        // started calls below on the same object.
        IStartupWait* wait = s_startupWait;
        if (wait)
            wait->progress(ToQString(event->status), QString());
        if (event->status != L"started")
            return;
        BRIDGE_TRACE(name, Bridge::kInfo, "'Client Platform started' event happened");
        // Signalled before the wait's own callback and before the observers, so a thread blocked
        // on startedEvent can resume while the rest of this handler is still running. It must not
        // assume that observers have already been told.
        startedEvent.Set();
        if (wait)
            wait->started();
        WEQConfigurationModule::SetSetting(kDebugEnabled, true);
        Forward(event, &IClientPlatformObserver::OnStartupStatusEvent);
    });
}

void CClientPlatformAdaptor::ProcessLoginStatusEvent(Msg::CBaseMessage* message)
{
    const char* const name = "CClientPlatformAdaptor::ProcessLoginStatusEvent";
    Enter(name);
    Guarded(name, [&] {
        auto* event = dynamic_cast<Msg::CLoginStatusEvent*>(message);
        if (!event) {
            LogNull(name);
            return;
        }
        // Logged before forwarding, so the registration result and code are recorded even when an
        // observer throws. The flag is written as 1 or 0.
        BRIDGE_TRACE(name, Bridge::kInfo,
                     "'Login Status Event' Registered = " + std::to_string(event->registered ? 1 : 0) +
                         " code = " + std::to_string(event->statusCode));
        Forward(event, &IClientPlatformObserver::OnLoginStatusEvent);
    });
}

// Written out instead of using a template because it matches none of them: it logs no Enter line,
// reports a failed cast, and forwards outside Guarded.
void CClientPlatformAdaptor::ProcessLogoffStartedEvent(Msg::CBaseMessage* message)
{
    auto* event = dynamic_cast<Msg::CLogoffStartedEvent*>(message);
    if (!event) {
        LogNull("CClientPlatformAdaptor::ProcessLogoffStartedEvent");
        return;
    }
    Forward(event, &IClientPlatformObserver::OnLogoffStartedEvent);
}

void CClientPlatformAdaptor::ProcessLogoffResponseEvent(Msg::CBaseMessage* message)
{
    const char* const name = "CClientPlatformAdaptor::ProcessLogoffResponseEvent";
    Traced(name, message, &IClientPlatformObserver::OnLogoffResponse);
    BRIDGE_TRACE(name, Bridge::kDebug, "Logoff succeeded.");
}

// Only logs the client id; observers are not told about this event. A message of another type
// leaves just the Enter line.
void CClientPlatformAdaptor::ProcessCallStateActiveEvent(Msg::CBaseMessage* message)
{
    const char* const name = "CClientPlatformAdaptor::ProcessCallStateActiveEvent";
    Enter(name);
    if (auto* event = dynamic_cast<Msg::CCallStateActiveEvent*>(message))
        BRIDGE_TRACE(name, Bridge::kDebug, "Client ID: " + std::to_string(event->clientId));
}

void CClientPlatformAdaptor::ProcessCallStateIdleEvent(Msg::CBaseMessage* /*message*/)
{
    Enter("CClientPlatformAdaptor::ProcessCallStateIdleEvent");
}

void CClientPlatformAdaptor::ProcessSignalingServiceStatusEvent(Msg::CBaseMessage* message)
{
    const char* const name = "CClientPlatformAdaptor::ProcessSignalingServiceStatusEvent";
    // Observers are called first and the status is logged afterwards. The second cast is needed
    // because Quiet does not hand back the typed pointer; for a wrong type Quiet has already
    // logged the error, so nothing is added here.
    Quiet(name, message, &IClientPlatformObserver::OnSignalingServiceStatusEvent);
    if (auto* event = dynamic_cast<Msg::CSignalingServiceStatusEvent*>(message))
        BRIDGE_TRACE(name, Bridge::kDebug,
                     "Service availability status = " + std::to_string(static_cast<int>(event->status)));
}

// Serves type ids 82 and 79 and so accepts two classes, the accept and the unhold response. Both
// lead to the same step: the service-observing hook is told to drop its session for that
// connection. Observers are not called.
void CClientPlatformAdaptor::ProcessAcceptSessionResponse(Msg::CBaseMessage* message)
{
    const char* const name = "CClientPlatformAdaptor::ProcessAcceptSessionResponse";
    Enter(name);
    // Stays -1 if the message is neither of the two classes. The hook is still called then, with
    // -1, so it has to cope with an id that matches no connection.
    int connectionId = -1;
    if (const auto* accepted = dynamic_cast<Msg::CAcceptSessionResponse*>(message))
        connectionId = accepted->connectionId;
    else if (const auto* unheld = dynamic_cast<Msg::CUnholdSessionResponse*>(message))
        connectionId = unheld->connectionId;
    if (!Missing(m_hooks.serviceObserving, name, "The service-observing manager"))
        m_hooks.serviceObserving->dropSOSessionIfExists(connectionId);
}

void CClientPlatformAdaptor::ProcessCallAppearanceInfoEvent(Msg::CBaseMessage* message)
{
    const char* const name = "CClientPlatformAdaptor::ProcessCallAppearanceInfoEvent";
    // The count is logged ahead of forwarding. When the cast fails this line is skipped, and Quiet
    // below reports the mismatch.
    if (auto* event = dynamic_cast<Msg::CCallAppearanceInfoEvent*>(message))
        BRIDGE_TRACE(name, Bridge::kDebug,
                     "Local Call Appearances: " + std::to_string(event->localCallAppearanceList.GetCount()));
    Quiet(name, message, &IClientPlatformObserver::OnCallAppearanceInfo);
}

void CClientPlatformAdaptor::ProcessCapabilitiesUpdatedEvent(Msg::CBaseMessage* message)
{
    const char* const name = "CClientPlatformAdaptor::ProcessCapabilitiesUpdatedEvent";
    // The wording is the same as in ProcessCallAppearanceInfoEvent, so only the handler name tells
    // the two log lines apart. The number here is the size of lineAppearance.
    if (auto* event = dynamic_cast<Msg::CCapabilitiesUpdatedEvent*>(message))
        BRIDGE_TRACE(name, Bridge::kDebug,
                     "Local Call Appearances: " + std::to_string(event->lineAppearance.GetCount()));
    Quiet(name, message, &IClientPlatformObserver::OnCapabilitiesUpdated);
}

// Outside shared-control mode the agent carries out the volume request itself: observers get it,
// then a response is sent back to the requester. In login mode 2 the request is ignored and no
// reply is sent from here.
void CClientPlatformAdaptor::ProcessSetVolumeRequest(Msg::CBaseMessage* message)
{
    const char* const name = "CClientPlatformAdaptor::ProcessSetVolumeRequest";
    Guarded(name, [&] {
        // The fallback passed is -1, which differs from 2, so a login mode read as -1 lets the
        // request be handled.
        if (Configuration()->GetIntValue(kLoginModeSetting, -1) == kSharedControlMode)
            return;
        auto* request = dynamic_cast<Msg::CSetVolumeRequest*>(message);
        if (!request) {
            LogNull(name);
            return;
        }
        // Observers run before the reply is built, so an exception that leaves Forward means that
        // no response is sent. The reply does not reflect what they did: statusCode is 0 in every
        // case.
        Forward(request, &IClientPlatformObserver::OnSetVolumeRequest);
        Msg::CSetVolumeResponse response;
        // These four fields are copied from the request so that the response can be routed back
        // and matched to it. Leaving out requestId would break the match on the receiving side.
        response.requestorName = request->requestorName;
        response.clientId = request->clientId;
        response.senderId = request->senderId;
        response.requestId = request->requestId;
        response.statusCode = 0;
        // response is a local object, so the pointer passed is valid only until this lambda ends.
        MessageManager()->SendToSender(&response);
    });
}

// The counterpart of ProcessSetVolumeRequest: in login mode 2 that handler stays out, and the
// response is passed on to observers here. In the other modes a response is dropped without a log
// line from this handler.
void CClientPlatformAdaptor::ProcessSetVolumeResponse(Msg::CBaseMessage* message)
{
    if (SharedControlMode())
        Quiet("CClientPlatformAdaptor::ProcessSetVolumeResponse", message,
              &IClientPlatformObserver::OnSetVolumeResponse);
}

void CClientPlatformAdaptor::ProcessFeatureInvocationResponse(Msg::CBaseMessage* message)
{
    // A message of another class is dropped silently, and forwarding takes place outside Guarded.
    if (auto* response = dynamic_cast<Msg::CFeatureInvocationResponse*>(message))
        Forward(response, &IClientPlatformObserver::OnFeatureInvocationResponse);
}

void CClientPlatformAdaptor::ProcessGetFeatureListResponse(Msg::CBaseMessage* message)
{
    const char* const name = "CClientPlatformAdaptor::ProcessGetFeatureListResponse";
    if (auto* response = dynamic_cast<Msg::CGetFeatureListResponse*>(message))
        Forward(response, &IClientPlatformObserver::OnGetFeatureListResponse);
    // This step depends on the login mode and the hook, not on the cast above, so it runs in mode
    // 2 even if the message was of another class. It comes after the observers have seen the list.
    if (SharedControlMode() && !Missing(m_hooks.agentFeatures, name, "The agent feature manager"))
        m_hooks.agentFeatures->updateFACDownloadState();
}

void CClientPlatformAdaptor::ProcessFACDownloadedEvent(Msg::CBaseMessage* message)
{
    const char* const name = "CClientPlatformAdaptor::ProcessFACDownloadedEvent";
    Traced(name, message, &IClientPlatformObserver::OnFACDownloaded);
    // A second Guarded block, separate from the one inside Traced, which has finished by now.
    // Unlike ProcessGetFeatureListResponse, this updates the hook's state in every login mode.
    Guarded(name, [&] {
        if (!Missing(m_hooks.agentFeatures, name, "The agent feature manager"))
            m_hooks.agentFeatures->updateFACDownloadState();
    });
}

void CClientPlatformAdaptor::ProcessRemoteDataDownloadStartedEvent(Msg::CBaseMessage* message)
{
    const char* const name = "CClientPlatformAdaptor::ProcessRemoteDataDownloadStartedEvent";
    auto* event = dynamic_cast<Msg::CRemoteDataDownloadStartedEvent*>(message);
    // Only the "EndpointInfo" download matters here; other types are ignored without a log line.
    // The tests run left to right, so a missing hook is logged only for that type. There is no
    // login mode test, and observers are not told.
    if (event && event->type == L"EndpointInfo" && !Missing(m_hooks.agentFeatures, name, "The agent feature manager"))
        m_hooks.agentFeatures->SetEndpointInfoDownload();
}

void CClientPlatformAdaptor::ProcessRemoteDataDownloadEndedEvent(Msg::CBaseMessage* message)
{
    const char* const name = "CClientPlatformAdaptor::ProcessRemoteDataDownloadEndedEvent";
    auto* event = dynamic_cast<Msg::CRemoteDataDownloadEndedEvent*>(message);
    // Reacts only to the end of a "QPRDataInfo" download, and only outside shared-control mode.
    // With login mode 2 the condition stops before Missing, so an absent hook is not even logged.
    if (event && event->type == L"QPRDataInfo" && !SharedControlMode() &&
        !Missing(m_hooks.agentFeatures, name, "The agent feature manager"))
        m_hooks.agentFeatures->QPRDownloadFinished();
}

void CClientPlatformAdaptor::ProcessSCConnectionStateEvent(Msg::CBaseMessage* message)
{
    // Outside login mode 2 the event is ignored with no trace from this handler, and its class is
    // not checked either.
    if (SharedControlMode())
        Quiet("CClientPlatformAdaptor::ProcessSCConnectionStateEvent", message,
              &IClientPlatformObserver::OnSCConnectionStateEvent);
}

void CClientPlatformAdaptor::ProcessSCDeviceIPChangedEvent(Msg::CBaseMessage* message)
{
    const char* const name = "CClientPlatformAdaptor::ProcessSCDeviceIPChangedEvent";
    // Written before the mode test, so the log shows the event arriving even in modes where it is
    // not forwarded. ProcessSCH323EndpointLogoutRequestedEvent does the same.
    Enter(name);
    if (SharedControlMode())
        Quiet(name, message, &IClientPlatformObserver::OnSCDeviceIPChangedEvent);
}

void CClientPlatformAdaptor::ProcessSCH323EndpointLogoutRequestedEvent(Msg::CBaseMessage* message)
{
    const char* const name = "CClientPlatformAdaptor::ProcessSCH323EndpointLogoutRequestedEvent";
    Enter(name);
    if (SharedControlMode())
        Quiet(name, message, &IClientPlatformObserver::OnSCH323EndpointLogoutRequested);
}

// Goes to the agent feature hook alone, never to the observers, and only outside shared-control
// mode. A message of the wrong class is dropped without an error.
void CClientPlatformAdaptor::ProcessSMRedirectRequest(Msg::CBaseMessage* message)
{
    const char* const name = "CClientPlatformAdaptor::ProcessSMRedirectRequest";
    Enter(name);
    Guarded(name, [&] {
        auto* request = dynamic_cast<Msg::CSMRedirectRequest*>(message);
        if (request && !SharedControlMode() && !Missing(m_hooks.agentFeatures, name, "The agent feature manager"))
            m_hooks.agentFeatures->SMRedirectRequestReceived(request);
    });
}

void CClientPlatformAdaptor::ProcessPlayDTMFStringEvent(Msg::CBaseMessage* message)
{
    const char* const name = "CClientPlatformAdaptor::ProcessPlayDTMFStringEvent";
    Enter(name);
    auto* event = dynamic_cast<Msg::CPlayDTMFStringEvent*>(message);
    if (!event) {
        // Logs its own text, which names the expected class, where LogNull would give the general
        // one. Forwarding is outside Guarded, as in ProcessSessionDeniedEvent below.
        BRIDGE_TRACE(name, Bridge::kError, "Unable to convert to CPlayDTMFStringEvent");
        return;
    }
    Forward(event, &IClientPlatformObserver::OnPlayDTMFStringEvent);
}

void CClientPlatformAdaptor::ProcessSessionDeniedEvent(Msg::CBaseMessage* message)
{
    const char* const name = "CClientPlatformAdaptor::ProcessSessionDeniedEvent";
    Enter(name);
    auto* event = dynamic_cast<Msg::CSessionDeniedEvent*>(message);
    if (!event) {
        // Returning here is what keeps a null pointer from being handed to the observers.
        BRIDGE_TRACE(name, Bridge::kError, "Unable to convert to CSessionDeniedEvent");
        return;
    }
    Forward(event, &IClientPlatformObserver::OnSessionDeniedEvent);
}
