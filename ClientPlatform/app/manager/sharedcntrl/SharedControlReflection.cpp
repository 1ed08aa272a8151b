// Which local messages go to the peer, and when: the reflection filter, the
// login queue held back until the link is up, and the answer to requests
// while the manager cleans up.
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/config/ResultCodes.h"
#include "manager/message/BaseRequest.h"
#include "manager/message/BaseResponse.h"
#include "manager/message/MessageCategory.h"
#include "manager/sharedcntrl/SharedControlManager.h"
#include "manager/sharedcntrl/SharedControlSession.h"
#include "message/CallEventMessages.h"
#include "message/CallSessionMessages.h"
#include "message/FeatureAgentMessages.h"
#include "message/MessageDocument.h"
#include "message/MessageFactory.h"
#include "message/MessageTypeIds.h"
#include "message/MessageTypes.h"

#include <algorithm>
#include <memory>

namespace Control {

namespace {

// Media-session messages the peer is told about.
constexpr int kReflectedMediaTypes[] = {524, 527, 529, 533, 537, 539, 543, 547, 548, 549, 550, 563, 565};
// Never reflected: capabilities and configuration updates, settings requests.
constexpr int kNeverReflectedTypes[] = {119, 338, 361, 363};
// Buttons that stay local.
constexpr int kLocalButtons[] = {5, 7, 8, 54, 55};
// Requests kept back until the link is up.
constexpr int kLoginQueuedTypes[] = {236, 744};

template <size_t N>
bool Contains(const int (&list)[N], int value)
{
    return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

// The raw user-to-user data goes out hex-encoded when no decoded form is set.
template <class Event>
void CarryRawUui(Event& event)
{
    if (!event.uuiInfo.IsSet() && event.rawUuiInfo.IsSet() && !event.rawUuiInfo.Get().IsEmpty())
        event.uuiInfo.Set(event.rawUuiInfo.Get() + L";encoding=hex");
}

std::unique_ptr<Msg::CBaseMessage> WithRawUui(const Msg::CBaseMessage& message)
{
    std::unique_ptr<Msg::CBaseMessage> copy(message.Clone());
    switch (message.typeId) {
    case Msg::eMSG_INCOMING_SESSION_EVENT:
        CarryRawUui(static_cast<Msg::CIncomingSessionEvent&>(*copy));
        break;
    case Msg::eMSG_SESSION_CREATED_EVENT:
        CarryRawUui(static_cast<Msg::CSessionCreatedEvent&>(*copy));
        break;
    case Msg::eMSG_SESSION_UPDATED_EVENT:
        CarryRawUui(static_cast<Msg::CSessionUpdatedEvent&>(*copy));
        break;
    default:
        break;
    }
    return copy;
}

} // namespace

void CSharedControlManager::ReflectOrQueue(const Msg::CBaseMessage& original)
{
    std::unique_ptr<Msg::CBaseMessage> message = WithRawUui(original);
    switch (m_state) {
    case STATE_NONE:
        QueueLoginMessage(*message);
        return;
    case STATE_INITIALIZED:
    case STATE_ACTIVATING:
        if (Contains(kLoginQueuedTypes, message->typeId))
            QueueLoginMessage(*message);
        return;
    case STATE_ACTIVE:
        if (m_sessions.empty() || !PassesReflectionFilter(*message))
            return;
        if (message->typeId == Msg::eMSG_CREATE_SESSION_REQUEST && message->clientId == 0)
            message->clientId = static_cast<unsigned>(m_nextClientId);
        ReflectMessage(message->category, message->Serialize());
        return;
    case STATE_HELD:
        return;
    default:
        AnswerNotRegistered(*message);
        return;
    }
}

bool CSharedControlManager::PassesReflectionFilter(const Msg::CBaseMessage& message) const
{
    if (message.category == Msg::MSG_CATEGORY_BUTTON && message.typeId == Msg::eMSG_BUTTON_PRESSED_EVENT &&
        Contains(kLocalButtons, static_cast<const Msg::CButtonPressedEvent&>(message).button))
        return false;
    if (message.category == Msg::MSG_CATEGORY_MEDIA_SESSION && !Contains(kReflectedMediaTypes, message.typeId))
        return false;
    if (message.category == Msg::MSG_CATEGORY_AUDIO) {
        const bool volumeRequest = message.typeId == 452 && m_setup.deskPhoneMode;
        const bool volumeResponse = message.typeId == 453 && !m_setup.deskPhoneMode;
        if (!volumeRequest && !volumeResponse)
            return false;
    }
    return !Contains(kNeverReflectedTypes, message.typeId);
}

void CSharedControlManager::QueueLoginMessage(const Msg::CBaseMessage& message)
{
    Utils::Log()->LogDebug(
        Utils::LOG_CAT_SHRDCTRL,
        L"CSharedControlSession::ReflectMessage - queueing message <%ls> during login until connection is established.",
        message.GetElementName().GetString());
    m_loginQueue.AddMessage(message.Serialize(), -1);
}

void CSharedControlManager::ReleaseQueuedRequests()
{
    Utils::CStringW text;
    while (m_loginQueue.GetMessage(text)) {
        m_loginQueue.RemoveAt(0);
        std::unique_ptr<Msg::CBaseMessage> message = Msg::CreateMessageFromDocument(text);
        if (!message) {
            Utils::Log()->LogError(
                Utils::LOG_CAT_SHRDCTRL,
                L"SCManager::ReleaseQueuedRequests -  Unrecognized message type. Ignoring the message.");
            continue;
        }
        Utils::Log()->LogDebug(
            Utils::LOG_CAT_SHRDCTRL,
            L"SCManager::ReleaseQueuedRequests -  reflecting a queued login request with a message ID of <%d>.",
            message->typeId);
        ReflectMessage(message->category, text);
    }
}

void CSharedControlManager::ReflectMessage(int category, const Utils::CStringW& text)
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_SHRDCTRL, L"SCManager::ReflectMessage");
    for (const auto& session : m_sessions) {
        if (session->ReflectMessage(category, text) != 0)
            break;
    }
}

void CSharedControlManager::AnswerNotRegistered(const Msg::CBaseMessage& message)
{
    if (message.kind == Msg::MSG_KIND_REQUEST)
        AnswerRequest(static_cast<const Msg::CBaseRequest&>(message), Config::kResultNotRegistered,
                      Config::ResultCodeToText(Config::kResultNotRegistered));
}

void CSharedControlManager::AnswerRequest(const Msg::CBaseRequest& request, unsigned statusCode,
                                          const Utils::CStringW& reason)
{
    const int responseType = Msg::GetResponseTypeId(request.typeId);
    std::unique_ptr<Msg::CBaseMessage> made(responseType > 0 ? CMessageFactory::Create(responseType) : nullptr);
    auto* response = dynamic_cast<Msg::CBaseResponse*>(made.get());
    Msg::CBaseResponse plain;
    if (!response)
        response = &plain;
    response->clientId = request.clientId;
    response->requestId = request.requestId;
    response->statusCode = statusCode;
    response->reason = reason;
    if (request.senderId != 0) {
        m_listener.SendResponse(&request, response);
        return;
    }
    // A request read back from a queued text no longer knows its sender: the
    // answer goes to everyone but this manager, which would reflect it.
    response->SetRequestInfo(&request);
    response->senderId = GetListenerId();
    m_listener.SendMessage(response);
}

} // namespace Control
