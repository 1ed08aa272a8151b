// The core's messages to CExtAppManager and the events they give: on the
// core listener thread "tExternalAppInterface", with the manager's lock held.
#include "external/extapp/ExtAppManager.h"

#include "external/extapp/ExtAppManagerLock.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "external/extapp/ExtAppRegistry.h"
#include "message/AudioMessages.h"
#include "message/CallMiscMessages.h"
#include "message/CallSessionMessages.h"
#include "message/MessageTypeIds.h"

namespace ExtAppAPI {

namespace {

constexpr int32_t kDevicePlayback = 0;
constexpr int32_t kDeviceMicrophone = 1;
// The two codes appear only in FanOut's log text; the event itself is chosen by type name.
constexpr int kCodeUpdatedEvent = 2;
constexpr int kCodeDeviceEvent = 3;

} // namespace

void CExtAppManager::OnMessageReceived(Msg::MessagePtr message)
{
    if (!message)
        return;
    CLock lock(*this);
    // The destructor sets this flag under the same lock, so a message that gets the lock
    // afterwards is dropped before it can start an event.
    if (m_stopping)
        return;
    // The casts below rely on typeId alone to tell the concrete message type.
    switch (message->typeId) {
    case Msg::eMSG_CREATE_SESSION_RESPONSE:
        OnCreateSessionResponse(static_cast<const Msg::CCreateSessionResponse&>(*message));
        break;
    case Msg::eMSG_GENERIC_CALL_SESSION_INFORMATION_CHANGED_EVENT:
        OnCallInformation(static_cast<const Msg::CGenericCallSessionInformationChangedEvent&>(*message));
        break;
    case Msg::eMSG_AUDIO_DEVICE_NAME_CHANGED_EVENT:
        SendDeviceChangedEvent(static_cast<const Msg::CAudioDeviceNameChangedEvent&>(*message));
        break;
    default:
        break;
    }
    // Comes after the handlers, so readers set aside by a failed send can be freed here once their
    // threads have ended. It also runs for message types that are not handled.
    PurgeContexts();
}

void CExtAppManager::OnCreateSessionResponse(const Msg::CCreateSessionResponse& response)
{
    for (const ContextPtr& context : m_contexts) {
        if (!context || !context->IsPendingRequest(static_cast<int>(response.requestId)))
            continue;
        if (response.statusCode == 0) {
            // Listed here, in the order of the core's messages: a report of
            // the call that follows its answer finds it and comes after the
            // initiated record, whenever the waiting request takes it up.
            const auto creating = m_creating.find(static_cast<int>(response.requestId));
            // The record prepared for the request gets the id the core has now given. If request 5
            // is answered with connection 31, the record stored under 5 is listed under 31 and
            // announced with that id.
            if (creating != m_creating.end()) {
                creating->second.connectionId = response.connectionId;
                InsertCall(response.connectionId, creating->second);
            }
            context->CompletePending(response.connectionId);
        } else {
            // The waiting request is woken on failure too, so it need not sit out its full
            // timeout.
            context->FailPending();
        }
    }
}

// The first report of a call lists it, and InsertCall sends the event; a later report sends one
// only if some field changed. The ended call is removed last, so clients still receive its final
// state.
void CExtAppManager::OnCallInformation(const Msg::CGenericCallSessionInformationChangedEvent& event)
{
    const CGenericCallSessionInformation& record = event.SessionInfo;
    auto it = m_calls.find(record.connectionId);
    if (it == m_calls.end()) {
        InsertCall(record.connectionId, record);
        it = m_calls.find(record.connectionId);
    } else if (it->second->SetSessionInformation(std::make_shared<CGenericCallSessionInformation>(record))) {
        SendCallUpdateEvent(it->second);
    }
    // An ended call leaves the list, also one first reported ended.
    if (record.SessionEnded && it != m_calls.end())
        m_calls.erase(it);
}

// The creation answer and the first call report can both lead here. Whichever comes first lists
// the call, and the other returns without a second event. The record is copied, so later changes
// to the caller's record do not reach the listed call.
void CExtAppManager::InsertCall(int32_t connectionId, const CGenericCallSessionInformation& record)
{
    if (m_calls.count(connectionId))
        return;
    auto call = std::make_shared<CExternalAppCall>(std::make_shared<CGenericCallSessionInformation>(record), m_audio);
    m_calls.emplace(connectionId, call);
    SendCallUpdateEvent(call);
}

// A client gets events only after its registration was accepted, and no longer once its socket is
// marked closed, even if the next purge has yet to remove it.
std::vector<ContextPtr> CExtAppManager::RegisteredContexts() const
{
    std::vector<ContextPtr> contexts;
    for (const ContextPtr& context : m_contexts)
        if (context && context->IsRegistered() && !context->IsClosed())
            contexts.push_back(context);
    return contexts;
}

// Sends one event to each registered client. The event's type name is derived from the client's
// own registration through nameFor, so clients of different versions each get their own form, and
// fill then writes the same content into it.
template <class Event, class Fill>
void CExtAppManager::FanOut(Utils::CStringA (CExtAppTypeRelations::*nameFor)(const Utils::CStringA&) const, int code,
                            const Fill& fill)
{
    // A copy: a client that fails is closed and leaves the list meanwhile.
    for (const ContextPtr& context : RegisteredContexts()) {
        const auto& registration = context->GetRegistration();
        // The cast gives null both when no event could be created for the name and when the name
        // leads to another message class.
        auto event = std::dynamic_pointer_cast<Event>(CreateEvent((m_relations.*nameFor)(registration->GetTypeName())));
        if (!event) {
            Utils::Log()->LogError(Utils::LOG_CAT_EXTAPP, "Unable to create event %d: %s!\n", code,
                                   registration->GetTypeName().GetString());
            return;
        }
        event->CopyContextFrom(registration);
        event->SetContext(context);
        fill(*event);
        if (!event->Send()) {
            Utils::Log()->LogError(Utils::LOG_CAT_EXTAPP, "Unable to send: %s\n", event->GetTypeName().GetString());
            // Takes the client out of m_contexts at once; the loop runs on its own list, and the
            // shared pointer there keeps the context alive until the loop is done.
            CloseContext(context);
        }
    }
}

void CExtAppManager::SendCallUpdateEvent(const CallPtr& call)
{
    FanOut<CExternalAppUpdateEvent>(&CExtAppTypeRelations::GetUpdatedEventName, kCodeUpdatedEvent,
                                    [&](CExternalAppUpdateEvent& event) { event.SetCall(*call); });
}

void CExtAppManager::SendDeviceChangedEvent(const Msg::CAudioDeviceNameChangedEvent& changed)
{
    if (changed.deviceType != kDevicePlayback && changed.deviceType != kDeviceMicrophone) {
        Utils::Log()->LogError(Utils::LOG_CAT_EXTAPP, "Changed name of the unsupported device!\n");
        return;
    }
    // Built once and handed to the event of each client, since the device name is the same for all
    // of them.
    auto resource = CreateMediaResource();
    resource->SetDeviceName(Utils::WideToUtf8(changed.deviceName));
    // The check above has left only two device types, so whatever is not the microphone (1) is
    // playback (0).
    const eDevice device = changed.deviceType == kDeviceMicrophone ? DEVICE_RECORDING : DEVICE_PLAYBACK;
    FanOut<CExternalAppAudioDeviceChangedEvent>(
        &CExtAppTypeRelations::GetDeviceChangedEventName, kCodeDeviceEvent,
        [&](CExternalAppAudioDeviceChangedEvent& event) { event.SetDevice(device, resource); });
}

} // namespace ExtAppAPI
