// Control::CPresencePublisher: where the published state comes from (the
// application's presence data and requests, the presence actions, the
// automatic on-the-phone state that follows calls) and NOTIFY mode, in
// which the client answers watchers' SUBSCRIBEs itself.
#include "manager/presence/PresencePublisher.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/data/Enumerations.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/signal/ISignalInterface.h"
#include "message/CallEventMessages.h"
#include "message/PresenceMessages.h"
#include "message/SignalSubscriptionEvents.h"

namespace Control {
namespace {

constexpr int32_t kOnline = 0;
constexpr int32_t kAway = 2;
constexpr int32_t kOnPhoneCall = 4;
constexpr int32_t kChannelEnterpriseIM = 1;
constexpr int32_t kChannelVideo = 4;
constexpr int32_t kChannelVoice = 5;
constexpr int32_t kChannelAll = 6;

// Shared by every publisher: the presence actions and the call in progress.
bool g_presenceAction1 = false;
bool g_presenceAction2 = false;
bool g_onCall = false;

bool IsVideoMedia(int32_t mediaType)
{
    return mediaType == 1 || mediaType == 6;
}

// The "user@host" of a From or To text; empty when it names no SIP address.
Utils::CStringW SipAddressOf(const Utils::CStringW& text)
{
    std::wstring address(text.GetString());
    const size_t open = address.find(L'<');
    if (open != std::wstring::npos) {
        const size_t close = address.find(L'>', open);
        address = address.substr(open + 1, close == std::wstring::npos ? std::wstring::npos : close - open - 1);
    }
    for (const wchar_t* scheme : {L"sips:", L"sip:"}) {
        const std::wstring prefix(scheme);
        if (address.compare(0, prefix.size(), prefix) == 0) {
            address.erase(0, prefix.size());
            break;
        }
    }
    const size_t parameters = address.find(L';');
    if (parameters != std::wstring::npos)
        address.erase(parameters);
    const size_t at = address.find(L'@');
    if (at == 0 || at == std::wstring::npos || at + 1 == address.size() ||
        address.find_first_of(L" :<>\"") != std::wstring::npos)
        return Utils::CStringW();
    return Utils::CStringW(address.c_str());
}

template <class Response, class Request>
void Answer(const Request& request, bool ok)
{
    Response response;
    response.SetRequestInfo(&request);
    response.statusCode = ok ? 0 : 1;
    GetMessageManager()->SendToSender(&response);
}

} // namespace

int32_t CPresencePublisher::GetAutomaticPresenceState()
{
    if (g_onCall)
        return kOnPhoneCall;
    return g_presenceAction1 || g_presenceAction2 ? kAway : kOnline;
}

void CPresencePublisher::ResetSharedFlags()
{
    g_presenceAction1 = g_presenceAction2 = g_onCall = false;
}

bool CPresencePublisher::MergePresenceData(const CPresenceData& data, bool publish)
{
    for (unsigned i = 0; i < data.channelData.GetCount(); ++i) {
        const CPresenceElement& element = *data.channelData.GetAt(static_cast<int>(i));
        for (unsigned j = 0; j < m_presenceData.channelData.GetCount(); ++j)
            if (m_presenceData.channelData.GetAt(static_cast<int>(j))->channel == element.channel) {
                m_presenceData.channelData.RemoveAt(static_cast<int>(j));
                break;
            }
        if (element.channel == kChannelVoice) {
            if (element.state != kOnPhoneCall)
                m_forceNextAutomaticUpdate = false;
            else if (m_context && m_context->IsActiveManagerIdle())
                m_forceNextAutomaticUpdate = true;
        }
        m_presenceData.channelData.Add(element);
    }
    if (data.personData.IsSet())
        m_presenceData.personData.Set(data.personData.Get());
    else
        m_presenceData.personData.Clear();
    m_presenceData.presentity = data.presentity;
    if (publish && GetRegistrationState() == eRS_REGISTERED_ACTIVE && m_active)
        return PublishPresence(SUB_ACTIVE, Utils::CStringW(), Utils::CStringW(), -1);
    return true;
}

bool CPresencePublisher::MergeChannels(std::initializer_list<int32_t> channels, int32_t state, bool publish)
{
    CPresenceData data;
    data.presentity = m_presenceData.presentity;
    for (int32_t channel : channels) {
        CPresenceElement element;
        element.channel = channel;
        element.state = state;
        data.channelData.Add(element);
    }
    if (m_presenceData.personData.IsSet())
        data.personData.Set(m_presenceData.personData.Get());
    return MergePresenceData(data, publish);
}

void CPresencePublisher::SetPresence(int32_t state, int32_t channel, bool publish)
{
    if (channel == kChannelEnterpriseIM)
        return;
    if (channel == kChannelAll) {
        if (m_videoSupported)
            MergeChannels({kChannelVoice, kChannelVideo}, state, publish);
        else
            MergeChannels({kChannelVoice}, state, publish);
        return;
    }
    if (channel == kChannelVideo && !m_videoSupported) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, L"CPresencePublisher::SetPresence(). video is not supported. "
                                                        L"do not publish video channel.");
        return;
    }
    MergeChannels({channel}, state, publish);
}

void CPresencePublisher::SetIMAddress(const Utils::CStringW& address)
{
    m_imAddress = address.IsEmpty() ? Utils::CStringW() : Utils::CStringW(L"im:") + address;
}

void CPresencePublisher::ApplyPresenceAction(int32_t action)
{
    switch (action) {
    case 1:
        g_presenceAction1 = true;
        break;
    case 2:
        g_presenceAction1 = false;
        break;
    case 3:
        g_presenceAction2 = true;
        break;
    case 4:
        g_presenceAction2 = false;
        break;
    default:
        break;
    }
}

bool CPresencePublisher::ChangePresenceStatus(int32_t action)
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, L"ChangePresenceStatus(action= %d).", action);
    ApplyPresenceAction(action);
    if (m_establishedLine < 0) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, L"CPresencePublisher::SendPublish().");
        if (GetRegistrationState() == eRS_UNREGISTERED)
            return false;
        PublishPresence(PUB_REGULAR);
        return true;
    }
    return SetAutoUpdatePresenceState(GetAutomaticPresenceState(), true);
}

bool CPresencePublisher::SetAutoUpdatePresenceState(int32_t state, bool publish)
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, L"SetAutoUpdatePresenceState(new state= %ls).",
                           PresenceStateToText(state).GetString());
    if (GetRegistrationState() == eRS_UNREGISTERED) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, L"Not registered. Ignoring the state update.");
        return false;
    }
    const bool videoFirst = !m_calls.empty() && m_calls.front().second;
    bool changed = false;
    for (unsigned i = 0; i < m_presenceData.channelData.GetCount(); ++i) {
        CPresenceElement& element = *m_presenceData.channelData.GetAt(static_cast<int>(i));
        int32_t target = -1;
        if (element.channel == kChannelVideo)
            target = state == kOnPhoneCall && !videoFirst ? kOnline : state;
        else if (element.channel == kChannelVoice)
            target = state;
        if (element.state != target || m_forceNextAutomaticUpdate) {
            element.state = target;
            changed = true;
            m_forceNextAutomaticUpdate = false;
        }
    }
    if (!changed)
        Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, L"New state is the same as the old one. Notification is not "
                                                        L"sent.");
    else if (publish && !m_delayTimer.IsStarted())
        PublishPresence(SUB_ACTIVE, Utils::CStringW(), Utils::CStringW(), -1);
    return true;
}

void CPresencePublisher::OnCallStateActive()
{
    g_onCall = true;
}

void CPresencePublisher::OnCallStateIdle()
{
    g_onCall = false;
    m_calls.clear();
    SetAutoUpdatePresenceState(GetAutomaticPresenceState(), true);
}

int CPresencePublisher::FindCall(int32_t connectionId) const
{
    for (size_t i = 0; i < m_calls.size(); ++i)
        if (m_calls[i].first == connectionId)
            return static_cast<int>(i);
    return -1;
}

void CPresencePublisher::TrackCall(int32_t connectionId, bool video)
{
    if (!m_automaticOnThePhone || !g_onCall)
        return;
    const int index = FindCall(connectionId);
    if (index != 0) {
        if (index > 0)
            m_calls.erase(m_calls.begin() + index);
        m_calls.insert(m_calls.begin(), {connectionId, false});
    }
    m_calls.front().second = video;
    SetAutoUpdatePresenceState(GetAutomaticPresenceState(), true);
}

void CPresencePublisher::OnSessionEvent(const Msg::CBaseMessage& event)
{
    if (auto* established = dynamic_cast<const Msg::CEstablishedEvent*>(&event)) {
        g_onCall = true;
        TrackCall(established->connectionId, false);
    } else if (auto* created = dynamic_cast<const Msg::CSessionCreatedEvent*>(&event)) {
        if (!created->remoteSession)
            TrackCall(created->connectionId, IsVideoMedia(created->mediaType));
    } else if (auto* updated = dynamic_cast<const Msg::CSessionUpdatedEvent*>(&event)) {
        const int index = FindCall(updated->connectionId);
        if (!m_automaticOnThePhone || index < 0 || !updated->mediaType.IsSet())
            return;
        bool& video = m_calls[static_cast<size_t>(index)].second;
        const bool nowVideo = IsVideoMedia(updated->mediaType.Get());
        if (nowVideo == video)
            return;
        video = nowVideo;
        if (index == 0)
            SetAutoUpdatePresenceState(GetAutomaticPresenceState(), true);
    } else if (auto* ended = dynamic_cast<const Msg::CSessionEndedEvent*>(&event)) {
        const int index = FindCall(ended->connectionId);
        if (index < 0)
            return;
        m_calls.erase(m_calls.begin() + index);
        if (index != 0)
            return;
        if (m_calls.empty())
            g_onCall = false;
        SetAutoUpdatePresenceState(GetAutomaticPresenceState(), true);
    }
}

void CPresencePublisher::OnSetLocalUserPresenceRequest(const Msg::CSetLocalUserPresenceRequest& request)
{
    Answer<Msg::CSetLocalUserPresenceResponse>(request, MergePresenceData(request.presence, true));
}

void CPresencePublisher::OnSetPresenceAvailabilityRequest(const Msg::CSetPresenceAvailabilityRequest& request)
{
    Answer<Msg::CSetPresenceAvailabilityResponse>(request,
                                                  PublishAvailability(request.automatic, request.availability));
}

void CPresencePublisher::OnSetPresenceNoteRequest(const Msg::CSetPresenceNoteRequest& request)
{
    Answer<Msg::CSetPresenceNoteResponse>(request, PublishNote(request.presenceNote));
}

void CPresencePublisher::OnSignalSubscriptionRequest(const Msg::CSignalRemoteSubscribeEvent& event)
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE,
                           L"OnSignalSubscriptionRequest(line set= %ls, line number= %d, from= %ls, to= %ls, "
                           L"contact= %ls, package= %ls, expires= %d).",
                           event.lineSetName.GetString(), event.lineNumber, event.from.GetString(),
                           event.to.GetString(), event.contact.GetString(), event.package.GetString(), event.expires);
    const Utils::CStringW remote = SipAddressOf(event.from);
    if (remote.IsEmpty()) {
        Utils::Log()->LogWarning(Utils::LOG_CAT_PRESENCE, L"OnSignalSubscriptionRequest: Not a valid URI: %ls.",
                                 event.from.GetString());
        return;
    }
    if (event.expires == 0) {
        AcceptSubscription(event.lineNumber, 0, false);
        RemoveSubscriber(event.lineNumber);
        return;
    }
    const Utils::CStringW local = SipAddressOf(event.to);
    AcceptSubscription(event.lineNumber,
                       Config::CConfigurationManager::GetInstance()->GetIntValue(
                           Config::Param::InboundSubscriptionGrantDuration, 3600),
                       false);
    AddSubscriber(local, remote, event.lineNumber);
    PublishPresence(SUB_ACTIVE, local, remote, event.lineNumber);
}

void CPresencePublisher::OnSignalSubscriptionEndedEvent(const Msg::CSignalSubscriberTerminatedEvent& event)
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE,
                           L"OnSignalSubscriptionEndedEvent(line set name= %ls, line number= %d).",
                           event.lineSetName.GetString(), event.lineNumber);
    RemoveSubscriber(event.lineNumber);
}

bool CPresencePublisher::GeneratePresenceNotification(int32_t subscriptionState, const Utils::CStringW& localUser,
                                                      const Utils::CStringW& remoteUser, int32_t line)
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE,
                           L"GeneratePresenceNotification(line number= %d, subscription state= %d, local user= %ls, "
                           L"remote user= %ls).",
                           line, subscriptionState, localUser.IsEmpty() ? L"N/A" : localUser.GetString(),
                           remoteUser.IsEmpty() ? L"all users" : remoteUser.GetString());
    PrintSubscribers();
    ISignalInterface* signal = GetSignalInterface();
    if (!signal)
        return true;
    const bool hasState = m_presenceData.channelData.GetCount() > 0;
    const int32_t state = hasState ? m_presenceData.channelData.GetAt(0)->state : -1;
    const bool terminated = subscriptionState == SUB_TERMINATED;
    if (remoteUser.IsEmpty()) {
        for (int i = 0; i < GetInboundSubscriptionCount(); ++i) {
            const CSubscriptionInfo& watcher = *GetInboundSubscriptionInfo(i);
            if (terminated) {
                Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE,
                                       L"Cancelling presence notification of %ls. subscription line number= %d",
                                       watcher.remoteUser.GetString(), watcher.line);
                signal->CancelPresenceSubscription(watcher.line);
                continue;
            }
            Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE,
                                   L"Sending presence notification to %ls. subscription line number= %d",
                                   watcher.remoteUser.GetString(), watcher.line);
            if (hasState)
                signal->SendPresenceNotification(watcher.line, subscriptionState, watcher.localUser, watcher.remoteUser,
                                                 state);
        }
        if (terminated)
            RemoveInboundSubscribers(-1);
        return true;
    }
    if (terminated) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, L"Cancelling presence subscription of %ls.",
                               remoteUser.GetString());
        signal->CancelPresenceSubscription(line);
        RemoveSubscriber(line);
        return true;
    }
    Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, L"Sending presence notification to %ls.", remoteUser.GetString());
    if (hasState)
        signal->SendPresenceNotification(line, subscriptionState, localUser, remoteUser, state);
    return true;
}

} // namespace Control
