// Control::CPresencePublisher: the publication cycle: what each publication
// carries, sending PUBLISH, its answers, the queue of publications waiting
// for an answer, the timers and the end of the publication.
#include "manager/presence/PresencePublisher.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/Random.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/config/ResultCodes.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/presence/PresenceUtils.h"
#include "manager/signal/ISignalInterface.h"
#include "message/PresenceMessages.h"
#include "message/SettingsMessages.h"
#include "message/SignalSubscriptionEvents.h"

#include <algorithm>

namespace Control {
namespace {

// Sends presence as PUBLISH requests with at most one waiting for its answer, or hands it to
// GeneratePresenceNotification while m_usePublishMethod is unset. InitPublication comes first,
// since it sets the expiry, the account address and the timers. A publish call made during a wait
// leaves a kind number in m_queue, not a body, so the body is built from the members' current
// values when its turn comes. OnSignalPublishResponseEvent matches the answer to m_pendingLine,
// updates m_establishedLine, and then continues the queue, repeats the last kind, waits for a
// retry or ends the publication.
constexpr int32_t kOfflineState = 1;
constexpr int32_t kOnlineState = 0;
constexpr int32_t kVoiceChannel = 5;
// Besides the final publication, notes and manually set availability also ask for this expiry
// instead of m_expiry.
constexpr int32_t kFinalExpires = 600;
constexpr unsigned kRetryAfterMs = 10000;
constexpr const wchar_t* kNotifyModeSuffix = L";qelto-sc-enabled;transport=tcp";

// The singleton must exist before a publisher is constructed, because the constructor's
// initialiser list already reads a setting through this function.
Config::CConfigurationManager& Configuration()
{
    return *Config::CConfigurationManager::GetInstance();
}

// The refresh time of a granted expiry: nine tenths, whole seconds, in ms.
unsigned RefreshMs(int32_t expires)
{
    // Multiplying before dividing keeps the fraction until the cut to whole seconds: 3600 gives
    // 3240 and so 3240000 ms, 5 gives 4 and so 4000 ms. An expiry of 1 gives 0, which the 200/202
    // answer treats as no refresh at all.
    return static_cast<unsigned>(expires * 9 / 10) * 1000u;
}

// With several elements for one channel the last one wins; with none the result is null, which
// callers must handle. The pointer refers into the list itself, so it is only good while that
// element stays there.
const CPresenceElement* LastOfChannel(const CPresenceData& data, int32_t channel)
{
    const CPresenceElement* found = nullptr;
    for (unsigned i = 0; i < data.channelData.GetCount(); ++i)
        if (data.channelData.GetAt(static_cast<int>(i))->channel == channel)
            found = data.channelData.GetAt(static_cast<int>(i));
    return found;
}

} // namespace

CPresencePublisher::CPresencePublisher(int ownerId, IPresenceSubsystemObserver* owner,
                                       IPresencePublisherContext* context)
    : CSubscriptionMgr(ownerId), m_owner(owner), m_context(context),
      m_automaticOnThePhone(Configuration().GetBoolValue(Config::Param::EnableAutomaticOnThePhonePresence, false))
{
}

void CPresencePublisher::ComputeProxyEnvironmentDependents()
{
    // The switch to PUBLISH is one way: once the flag is set, later changes of the proxy
    // environment no longer touch the address or the method.
    if (m_usePublishMethod)
        return;
    // The address is read afresh on each pass, so the suffix added in the other mode is neither
    // doubled by a second call nor left behind on a switch to PUBLISH.
    m_accountAddress = Configuration().GetStringValue(Config::Param::SipUserAccount, L"");
    if (Configuration().GetIntValue(Config::Param::PrimaryProxyEnvironment, 0) == 2) {
        Utils::Log()->LogInfo(
            Utils::LOG_CAT_PRESENCE,
            L"CPresencePublisher::ComputeProxyEnvironmentDependents(): Setting m_bUsePublishMethod=true.");
        m_usePublishMethod = true;
    } else {
        m_accountAddress += kNotifyModeSuffix;
    }
}

// The result is built on m_accountAddress, so it carries the notify mode suffix until PUBLISH is
// in use. ComputeProxyEnvironmentDependents has to run before the first call.
Utils::CStringW CPresencePublisher::GetOwnPresentityUri() const
{
    Utils::CStringW uri = L"sip:";
    if (Configuration().GetIntValue(Config::Param::SipSignalTransportType, 0) == 2) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, L"SIP Prefix for SUBSCRIBE message = sips: ");
        uri = L"sips:";
    }
    return uri + m_accountAddress;
}

// Starts a publication cycle from a clean state: lines left from an earlier cycle are destroyed,
// and the queue and the pending flag are cleared so that the first publication is not held back.
void CPresencePublisher::InitPublication(bool environmentFlag)
{
    Config::CConfigurationManager& config = Configuration();
    m_expiry = config.GetIntValue(Config::Param::InboundSubscriptionGrantDuration, 3600);
    ComputeProxyEnvironmentDependents();
    const bool protocolCheck = config.IsSignalProtocolMode2();
    const int listener = GetListenerId();
    // The periodic timer has three outcomes: an interval from the configuration (870 gives 870000
    // ms) when both portal settings are on outside protocol mode 2, a timeout of 0 in that mode,
    // and no initialisation otherwise.
    if (config.GetIntValue(Config::Param::EnableVyrnPortal, 0) != 0 &&
        config.GetIntValue(Config::Param::UserEnableVyrnPortal, 1) != 0 && !protocolCheck)
        m_periodicTimer.Init(
            TIMER_PERIODIC_PUBLISH, listener,
            static_cast<unsigned>(config.GetIntValue(Config::Param::PeriodicPresencePublishTimeout, 870)) * 1000u,
            L"Periodic Presence Publish Timer", -2);
    else if (protocolCheck)
        m_periodicTimer.Init(TIMER_PERIODIC_PUBLISH, listener, 0, L"Periodic Presence Publish Timer", -2);
    m_retryAfterTimer.Init(TIMER_RETRY_AFTER, listener, 0, L"Publish Retry After Timer", GetOwnerId());
    m_refreshTimer.Init(TIMER_PUBLISH_REFRESH, listener, 0, L"Notify Publish Refresh Timer", GetOwnerId());
    m_delayTimer.Init(TIMER_PUBLISH_DELAY, listener, 0, L"Presence Publish Delay Timer", GetOwnerId());
    SetRegistrationState(eRS_REGISTERED_ACTIVE);
    ReleasePublishLines();
    m_queue.clear();
    m_publishPending = false;
    m_lastKind = PUB_REGULAR;
    // With environmentFlag set, m_active keeps its earlier value. SendPublish refuses to send
    // while it is false.
    if (!environmentFlag)
        m_active = true;
}

void CPresencePublisher::ReleasePublishLines()
{
    // The loop runs over the addresses of the two members so that the reset to -1, the mark for no
    // line, reaches the members and not copies.
    for (int32_t* line : {&m_pendingLine, &m_establishedLine}) {
        if (*line >= 0)
            DestroyLine(*line);
        *line = -1;
    }
}

// A true result only means that the registration state allowed an attempt; the outcome of
// PublishPresence is not passed on.
bool CPresencePublisher::SendPublish()
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, L"CPresencePublisher::SendPublish().");
    if (GetRegistrationState() == eRS_UNREGISTERED)
        return false;
    PublishPresence(SUB_ACTIVE, Utils::CStringW(), Utils::CStringW(), -1);
    return true;
}

// Turns a kind, taken from the queue or from m_lastKind, back into a publication. Nothing was
// stored with the kind, so note and availability come from m_note and m_manualAvailability, and
// several changes made during a wait go out as their latest value.
bool CPresencePublisher::PublishPresence(int kind)
{
    switch (kind) {
    case PUB_INITIAL:
        return PublishInitialPresence();
    case PUB_NOTE:
        Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, L"The next queued publish is for presence note ");
        return PublishNote(m_note);
    case PUB_AVAILABILITY:
        Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, L"The next queued publish is availability ");
        // A stored -1 means automatic. A stored 1 is passed on as manual availability 1 and comes
        // out of the mapping in PublishAvailability unchanged.
        return PublishAvailability(m_manualAvailability == -1, m_manualAvailability);
    case PUB_REMOVAL:
        return PublishPresence(SUB_TERMINATED, Utils::CStringW(), Utils::CStringW(), -1);
    case PUB_REGULAR:
        break;
    default:
        Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, L"%s : Unknown Publish Type. Publish regular presence status.",
                               L"Control::CPresencePublisher::PublishPresence");
        break;
    }
    return PublishPresence(SUB_ACTIVE, Utils::CStringW(), Utils::CStringW(), -1);
}

// Chooses the path for regular presence and for a removal. The order of the checks matters to
// callers: a user who is manually offline yields true with nothing sent, while an inactive
// publisher yields false.
bool CPresencePublisher::PublishPresence(int32_t subscriptionState, const Utils::CStringW& localUser,
                                         const Utils::CStringW& remoteUser, int32_t line)
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, L"CPresencePublisher::PublishPresence (subscription state=%d).",
                           subscriptionState);
    m_lastKind = subscriptionState == SUB_TERMINATED ? PUB_REMOVAL : PUB_REGULAR;
    if (!IsManualAvailabilityNotOffline())
        return true;
    if (!m_active)
        return false;
    if (!m_usePublishMethod)
        return GeneratePresenceNotification(subscriptionState, localUser, remoteUser, line);
    // Without any line there is nothing to update, so the full initial publication is made. This
    // holds for SUB_TERMINATED too, which is why EndPublication asks for a removal only when a
    // line is established.
    if (m_establishedLine < 0 && m_pendingLine < 0)
        return PublishInitialPresence();
    return GeneratePresencePublication(subscriptionState);
}

// An empty account counts as anonymous, and the marker is accepted at any position in the address.
// Callers answer with true and send nothing, so an anonymous user is not treated as a failure.
bool CPresencePublisher::IsAnonymousAccount() const
{
    return m_accountAddress.IsEmpty() || m_accountAddress.Find(L"anonymous@") >= 0;
}

// Makes the first publication, and also the one that follows an answer which dropped the
// established line. It fails during a wait instead of queueing, so the pending flag has to be
// cleared before it is called.
bool CPresencePublisher::PublishInitialPresence()
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, L"CPresencePublisher::PublishInitialPresence ");
    if (m_publishPending) {
        Utils::Log()->LogError(Utils::LOG_CAT_PRESENCE,
                               L"CPresencePublisher::PublishInitialPresence : Another publish already pending. "
                               L"Invalid state!");
        return false;
    }
    if (IsAnonymousAccount()) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_PRESENCE, L"CPresencePublisher::PublishInitialPresence Not publishing "
                                                       L"presence information about anonymous user.");
        return true;
    }
    const CPresenceElement* voice = LastOfChannel(m_presenceData, kVoiceChannel);
    // The voice state is copied out before MergeChannels changes the data, so the pointer is not
    // needed afterwards. Without a voice element the state starts as online.
    const int32_t state = voice ? voice->state : kOnlineState;
    m_presenceData.personData.Clear();
    MergeChannels({kVoiceChannel}, state, false);
    SetAutoUpdatePresenceState(GetAutomaticPresenceState(), false);
    SipEvents::CRichPresenceEvent body;
    // When the user is manually offline the channel tuples are skipped on purpose; otherwise a
    // body without tuples is an error and stops the publication.
    if (IsManualAvailabilityNotOffline() && !GetPresenceTuples(m_presenceData, body)) {
        Utils::Log()->LogError(Utils::LOG_CAT_PRESENCE,
                               L"CPresencePublisher::PublishInitialPresence: Failed to get presence tuples.");
        return false;
    }
    // Set before sending, so that a 408 answer finds it and SendNextPendingPublish can repeat the
    // initial publication. Answers with another code clear it.
    m_initialPublishState = SUB_ACTIVE;
    return SendPublish(m_expiry, body.build());
}

// One entry per kind is enough because the content is read when the entry is sent: three notes set
// during one wait leave a single PUB_NOTE, which sends the third text. The entry keeps its first
// place in the queue.
void CPresencePublisher::QueueOnce(int kind)
{
    if (std::find(m_queue.begin(), m_queue.end(), kind) == m_queue.end())
        m_queue.push_back(kind);
}

bool CPresencePublisher::GeneratePresencePublication(int32_t subscriptionState)
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, L"GeneratePresencePublication(subscription state= %d).",
                           subscriptionState);
    // A 489 answer clears this flag; from then on this method reports success without sending.
    // EndPublication sets the flag again.
    if (!m_publishingAllowed)
        return true;
    const int kind = subscriptionState == SUB_TERMINATED ? PUB_REMOVAL : PUB_REGULAR;
    if (m_publishPending) {
        QueueOnce(kind);
        Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE,
                               L"Response for another publish is still pending. This publish was added to the queue..");
        return true;
    }
    bool sent = false;
    // A removal is a PUBLISH with expiry 0 and no body. A configured expiry of 0 takes the same
    // form, whatever subscription state was asked for.
    if (subscriptionState == SUB_TERMINATED || m_expiry == 0) {
        sent = SendPublish(0, Utils::CStringW());
    } else {
        if (m_establishedLine < 0)
            m_initialPublishState = subscriptionState;
        SipEvents::CRichPresenceEvent body;
        if (!GetPresenceTuples(m_presenceData, body)) {
            Utils::Log()->LogError(Utils::LOG_CAT_PRESENCE,
                                   L"GeneratePresencePublication: There is no presence data to publish.");
            return false;
        }
        sent = SendPublish(m_expiry, body.build());
    }
    if (sent)
        m_lastKind = kind;
    return sent;
}

// The new value is stored before the check for a waiting publication, so a queued entry picks it
// up later. The body holds the channel tuples plus one tuple for the user's own choice; for a user
// who is offline it holds that one tuple alone.
bool CPresencePublisher::PublishAvailability(bool automatic, int32_t availability)
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, L"PublishAvailability enter..");
    // Automatic is stored as -1 whatever availability says. A manual 14 is stored as 1, the
    // offline state, so the checks for manual offline need to know only one value.
    m_manualAvailability = automatic ? -1 : (availability == 14 ? kOfflineState : availability);
    if (m_publishPending) {
        QueueOnce(PUB_AVAILABILITY);
        return true;
    }
    const CPresenceElement* voice = LastOfChannel(m_presenceData, kVoiceChannel);
    // A voice channel that is missing or in one of these states is set to online first, so the
    // channel tuples do not contradict the availability being published.
    if (!voice || voice->state == -1 || voice->state == kOfflineState || voice->state == 15)
        MergeChannels({kVoiceChannel}, kOnlineState, false);
    SipEvents::CRichPresenceEvent body;
    // The entity is set here because GetPresenceTuples, which also sets it, is skipped when the
    // user is offline. When it does run, a presentity in the data replaces this value.
    body.SetEntity(GetOwnPresentityUri());
    if (IsManualAvailabilityNotOffline() && !GetPresenceTuples(m_presenceData, body)) {
        Utils::Log()->LogError(Utils::LOG_CAT_PRESENCE, L"Failed to generate presence tuple.");
        return false;
    }
    SipEvents::CPresenceTuple manual;
    PresenceUtils::StateToUserTuple(m_manualAvailability, manual);
    body.SelectedTuples().Add(manual);
    // A manual choice is published for 600 seconds, and a grant of 600 leads to a refresh after
    // 540 seconds. The automatic state uses the normal expiry.
    const bool sent = SendPublish(m_manualAvailability == -1 ? m_expiry : kFinalExpires, body.build());
    if (sent)
        m_lastKind = PUB_AVAILABILITY;
    return sent;
}

// When a queued note is sent, the argument is a reference to m_note itself, so code added here
// must not clear m_note before reading note. The text is stored before the pending check so that
// the queue entry finds it.
bool CPresencePublisher::PublishNote(const Utils::CStringW& note)
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, L"Publish note enter..");
    m_note = note;
    if (m_publishPending) {
        QueueOnce(PUB_NOTE);
        return true;
    }
    SipEvents::CRichPresenceEvent body;
    body.SetEntity(GetOwnPresentityUri());
    if (IsManualAvailabilityNotOffline() && !GetPresenceTuples(m_presenceData, body)) {
        Utils::Log()->LogError(Utils::LOG_CAT_PRESENCE, L"Failed to generate presence tuple.");
        return false;
    }
    SipEvents::CPresenceTuple tuple;
    PresenceUtils::NoteToTuple(m_note, tuple);
    body.SelectedTuples().Add(tuple);
    const bool sent = SendPublish(kFinalExpires, body.build());
    if (sent)
        m_lastKind = PUB_NOTE;
    return sent;
}

// Adds one closing tuple for a channel. The id depends only on the class text and the device
// instance, so the tuple has the same id as a regular one with that class text. On failure the
// body stays unchanged and the caller gives up the whole publication.
bool CPresencePublisher::AddFinalChannelTuple(SipEvents::CRichPresenceEvent& body, const wchar_t* classText,
                                              const Utils::CStringW& contact, const wchar_t* failure)
{
    SipEvents::CPresenceTuple tuple;
    if (!GetTupleId(classText, tuple.id)) {
        Utils::Log()->LogError(Utils::LOG_CAT_PRESENCE, failure);
        return false;
    }
    tuple.classText = classText;
    tuple.contact = contact;
    tuple.basicStatus = 0;
    tuple.activities.Add(29);
    tuple.retention = 1;
    tuple.priority = 0.8f;
    tuple.deviceClass = L"Qelto.Agent";
    body.SelectedTuples().Add(tuple);
    return true;
}

// Builds its body from fixed values and not from m_presenceData: the manual state as -1, an empty
// note, and one closing tuple each for IM, phone and video. The members holding the user's choice
// and note are left alone.
bool CPresencePublisher::PublishFinalPresence()
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, L"CPresencePublisher publishing final presence..");
    if (m_publishPending) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, L"CPresencePublisher::PublishFinalPresence, another publish "
                                                        L"is pending.Adding final publish to queue..");
        m_queue.push_back(PUB_FINAL);
        return true;
    }
    if (IsAnonymousAccount()) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_PRESENCE, L"Not publishing presence information about anonymous user.");
        return true;
    }
    const Utils::CStringW own = GetOwnPresentityUri();
    SipEvents::CRichPresenceEvent body;
    body.SetEntity(own);
    SipEvents::CPresenceTuple manual;
    PresenceUtils::StateToUserTuple(-1, manual);
    body.SelectedTuples().Add(manual);
    SipEvents::CPresenceTuple note;
    PresenceUtils::NoteToTuple(Utils::CStringW(), note);
    body.SelectedTuples().Add(note);
    // The tuples are added in this order and the first failure ends the chain, so a body with only
    // some of the channels is not sent.
    if (!AddFinalChannelTuple(body, L"Enterprise IM", m_imAddress,
                              L"CPresencePublisher::PublishFinalPresence: Unable to generate IM Tuple ID.") ||
        !AddFinalChannelTuple(body, L"Phone", own,
                              L"CPresencePublisher::PublishFinalPresence: Unable to generate Voice Tuple ID.") ||
        !AddFinalChannelTuple(body, L"Video", own,
                              L"CPresencePublisher::PublishFinalPresence: Unable to generate Video Tuple ID."))
        return false;
    return SendPublish(kFinalExpires, body.build());
}

// Fills the body with one tuple per usable channel element. False means an anonymous user, a
// missing tuple id or no usable channel; the body may already hold an entity and some tuples by
// then, so the caller has to discard it.
bool CPresencePublisher::GetPresenceTuples(const CPresenceData& data, SipEvents::CRichPresenceEvent& body)
{
    const Utils::CStringW entity = data.presentity.IsEmpty() ? GetOwnPresentityUri() : data.presentity;
    if (entity.IsEmpty() || entity.Find(L"anonymous@") >= 0) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_PRESENCE, L"Not publishing presence information about anonymous user.");
        return false;
    }
    body.SetEntity(entity);
    for (unsigned i = 0; i < data.channelData.GetCount(); ++i) {
        const CPresenceElement& element = *data.channelData.GetAt(static_cast<int>(i));
        const Utils::CStringW classText = PresenceUtils::ChannelToClassText(element.channel);
        if (classText.IsEmpty()) {
            Utils::Log()->LogWarning(Utils::LOG_CAT_PRESENCE, L"GetPresenceTuples : Unknown Channel Type");
            // An unknown channel costs only its own tuple, whereas a missing tuple id below fails
            // the whole body.
            continue;
        }
        SipEvents::CPresenceTuple tuple;
        if (!GetTupleId(classText, tuple.id)) {
            Utils::Log()->LogError(Utils::LOG_CAT_PRESENCE, L"CPresencePublisher::GetPresenceTuples Not publishing "
                                                            L"presence: Unable to get Tuple ID.");
            return false;
        }
        tuple.classText = classText;
        // The retention depends on whether a publication is already established: 2 before that, -1
        // afterwards. Channel 0 overrides it with its own value.
        tuple.retention = m_establishedLine < 0 ? 2 : -1;
        if (element.channel == 0) {
            tuple.contact = L"Manual Disposition";
            // Values from 0 to 2 are taken over and others become -1, so an element with retention
            // 3 is published with -1.
            tuple.retention = element.retention >= 0 && element.retention <= 2 ? element.retention : -1;
            tuple.disposition = element.state != -1 ? 1 : 0;
        } else if (element.channel == 1) {
            // Without a usable address the IM channel is left out. If it was the only channel, the
            // method ends with false because no tuple was added.
            if (m_imAddress.IsEmpty() || m_imAddress == L"Undefined")
                continue;
            tuple.contact = m_imAddress;
        } else {
            tuple.contact = entity;
        }
        tuple.basicStatus = PresenceUtils::IsManualPresenceState(element.state) ? 1 : 0;
        tuple.activities.Add(PresenceUtils::PresenceStateToActivity(element.state));
        if (element.message.IsSet() && !element.message.Get().IsEmpty())
            tuple.note = element.message.Get();
        // Priorities are held as whole hundredths: 80 is published as 0.8.
        tuple.priority = static_cast<float>(element.priority) / 100.0f;
        tuple.deviceClass = L"Qelto.Agent";
        body.SelectedTuples().Add(tuple);
    }
    return body.GetTupleCount() > 0;
}

bool CPresencePublisher::GetTupleId(const Utils::CStringW& classText, Utils::CStringW& id)
{
    // The instance part names this device by its network adapter, the same
    // instance its registrations carry; without an adapter there is none.
    if (m_instanceUuid.IsEmpty() && !Utils::CreateInstanceUuid(m_instanceUuid, 1)) {
        Utils::Log()->LogError(Utils::LOG_CAT_PRESENCE,
                               L"CPresencePublisher::GetTupleId: Failed to obtain UUID to form Tuple ID");
        return false;
    }
    // The class text "Enterprise IM" becomes "enterprise-im_" followed by the instance. Lowering
    // and replacing happen before the instance is appended, so its text is not altered.
    id = classText;
    id.MakeLower();
    id.Replace(L" ", L"-");
    id += L"_";
    id += m_instanceUuid;
    return true;
}

// All PUBLISH requests leave through here. Callers must test m_publishPending first, because this
// method does not queue and overwrites the flag with its own outcome.
bool CPresencePublisher::SendPublish(int32_t expires, const Utils::CStringW& body)
{
    if (!m_active) {
        Utils::Log()->LogWarning(Utils::LOG_CAT_PRESENCE, L"CPresencePublisher::SendPublish. Presence Publisher is not "
                                                          L"active. PUBLISH will not be sent");
        return false;
    }
    // A new request takes the place of a waiting retry; if the timer kept running it would clear
    // the pending flag in the middle of this exchange.
    if (m_retryAfterTimer.IsStarted())
        m_retryAfterTimer.Stop();
    // An established line is used again so that the request continues the same publication; -1
    // stands for none yet.
    int32_t line = m_establishedLine >= 0 ? m_establishedLine : -1;
    Utils::CStringW target;
    if (!PresenceUtils::GenerateRequestURI(target, m_presenceServerComponent, m_accountAddress, L"%ls@%ls", true))
        return false;
    // This value remains when the condition below does not hold, so a publisher that has no server
    // component and no settled self-subscription reports a failure and sends nothing.
    int32_t result = Config::kResultInvalidState;
    if (m_presenceServerComponent || m_selfSubscriptionState == SELF_SUBSCRIBED ||
        m_selfSubscriptionState == SELF_UNSUBSCRIBED) {
        ISignalInterface* signal = GetSignalInterface();
        result = signal ? signal->SendPublish(target, L"presence", expires, L"application/pidf+xml", body, line, 0) : 1;
        // After a removal the self-subscription state is unknown again, which blocks further
        // requests through the condition above unless the server component is in use.
        if (expires == 0)
            m_selfSubscriptionState = SELF_UNKNOWN;
    }
    // Only an accepted request sets the flag. After a failure no answer will come to clear it, so
    // setting it would hold up the queue.
    m_publishPending = result == 0;
    if (result == 0)
        m_pendingLine = line;
    else
        Utils::Log()->LogError(Utils::LOG_CAT_PRESENCE, L"SendPublish failed. return code: %d: %ls.", result,
                               Config::ResultCodeToText(result).GetString());
    return result == 0;
}

void CPresencePublisher::ReportConnectionLost() const
{
    if (IsOwnerActive())
        PostPresenceConnectionStatus(false);
}

// The state and the queue are settled before the owner is told, so an owner that calls back from
// the notification finds the publisher already unregistered and with nothing queued.
bool CPresencePublisher::OnPublicationEnded()
{
    SetRegistrationState(eRS_UNREGISTERED);
    m_queue.clear();
    if (m_owner)
        m_owner->OnSubscriberEnded(IPresenceSubsystemObserver::KIND_PUBLISHER);
    return true;
}

bool CPresencePublisher::OnSignalPublishResponseEvent(const Msg::CSignalPublishResponseEvent& event)
{
    // Other lines' answers are left to other handlers. The test for a negative line is needed
    // because m_pendingLine is -1 when nothing is waiting and would otherwise match.
    if (event.lineNumber < 0 || event.lineNumber != m_pendingLine)
        return false;
    const int32_t code = event.responseCode;
    Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE,
                           L"PresencePublisher::OnSignalPublishResponseEvent(response code= %d, line = %d).", code,
                           event.lineNumber);
    if (code < 300) {
        m_establishedLine = m_pendingLine;
    } else {
        m_establishedLine = -1;
        if (code == 489) {
            Utils::Log()->LogWarning(Utils::LOG_CAT_PRESENCE,
                                     L"Received publish response 489. Stopping the PUBLISH...");
            m_publishingAllowed = false;
        }
    }
    // A 408 keeps the mark, so SendNextPendingPublish repeats an initial publication that got no
    // answer. For a later publication the mark was already cleared by an earlier answer, and the
    // queue simply goes on.
    if (code != 408)
        m_initialPublishState = kNoInitialPublish;
    m_pendingLine = -1;
    // The line and the flag are cleared before the switch because several cases publish at once;
    // with the flag still set, that publication would be queued or refused.
    m_publishPending = false;
    switch (code) {
    case 200:
    case 202:
        m_refreshTimer.Stop();
        if (event.expires > 0 && !m_active && GetRegistrationState() == eRS_UNREGISTERING) {
            // The final publication of an ended publisher: the removal queued
            // behind it is never sent, so publishing is over now.
            Utils::Log()->LogInfo(Utils::LOG_CAT_PRESENCE, L"PresencePublisher final publication accepted: ended.");
            return OnPublicationEnded();
        }
        if (event.expires > 0) {
            const unsigned ms = RefreshMs(event.expires);
            // A granted expiry of 1 second rounds down to 0 ms, and the refresh timer then stays
            // stopped.
            if (ms != 0) {
                m_refreshTimer.SetTimeout(ms);
                m_refreshTimer.Start();
            }
        } else if (event.expires == 0) {
            DestroyLine(m_establishedLine);
            m_establishedLine = -1;
            // An expiry of 0 confirms the removal. It ends the publisher unless the user is
            // manually offline; in that case the publisher stays registered and goes on with the
            // queue.
            if (IsManualAvailabilityNotOffline()) {
                Utils::Log()->LogInfo(Utils::LOG_CAT_PRESENCE, L"PresencePublisher publish session terminated...");
                return OnPublicationEnded();
            }
        }
        SendNextPendingPublish();
        break;
    case 408:
        SendNextPendingPublish();
        ReportConnectionLost();
        break;
    case 412:
        // The server no longer knows the publication, so a refresh without a body would be
        // useless. The expiry returns to the configured value, the line is dropped and the last
        // kind is built again in full; a removal is not repeated, as nothing is left to remove.
        m_expiry = Configuration().GetIntValue(Config::Param::InboundSubscriptionGrantDuration, 3600);
        m_refreshTimer.SetTimeout(RefreshMs(m_expiry));
        m_refreshTimer.Start();
        m_establishedLine = -1;
        if (m_lastKind != PUB_REMOVAL)
            PublishPresence(m_lastKind);
        else
            SendNextPendingPublish();
        break;
    case 423:
        // The server's minimum replaces the expiry before the repeat: a regular publication that
        // asked for 300 and got a minimum of 600 goes out again with 600. The value stays in use
        // for later publications.
        if (event.minExpires > 0)
            m_expiry = event.minExpires;
        PublishPresence(m_lastKind);
        break;
    case 500:
    case 503:
        // The flag is raised again although nothing is under way, so that new requests queue up
        // during the ten second wait. OnRetryAfterTimerExpired lowers it.
        m_publishPending = true;
        m_retryAfterTimer.SetTimeout(kRetryAfterMs);
        m_retryAfterTimer.Start();
        return false;
    default:
        if (m_establishedLine >= 0) {
            DestroyLine(m_establishedLine);
            m_establishedLine = -1;
        }
        SendNextPendingPublish();
        ReportConnectionLost();
        break;
    }
    return true;
}

// Sends at most one publication per call; the answer to that one leads to the next call. An
// unanswered initial publication goes before the queue, which stays untouched until it is settled.
void CPresencePublisher::SendNextPendingPublish()
{
    if (m_initialPublishState != kNoInitialPublish) {
        Utils::Log()->LogWarning(Utils::LOG_CAT_PRESENCE,
                                 L"CPresencePublisher::SendNextPendingPublish: Failed to send initial "
                                 L"PUBLISH[retention=remove] - re-sending subscription state %d.",
                                 m_initialPublishState);
        PublishPresence(m_initialPublishState, Utils::CStringW(), Utils::CStringW(), -1);
        return;
    }
    if (m_queue.empty())
        return;
    Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, L"CPresencePublisher::SendNextPendingPublish: There are pending "
                                                    L"publications. Sending the next queued PUBLISH now.");
    const int kind = m_queue.front();
    // The entry is removed before publishing, because PublishPresence may itself add the same kind
    // and QueueOnce would otherwise take the old entry for the new one.
    m_queue.pop_front();
    Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, L"The next queued publish with type %d", kind);
    PublishPresence(kind);
}

// Extends the established publication with an empty body, which leaves the published content as it
// is. Skipping during a wait loses nothing, as a 200 or 202 with a positive expiry starts the
// refresh timer anew.
void CPresencePublisher::RefreshPublication()
{
    if (m_publishPending) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, L"RefreshPublication(): Already pending publish. return.");
        return;
    }
    if (!IsManualAvailabilityNotOffline()) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, L"RefreshPublication(): Manual availability set to offline. "
                                                        L"No need to refresh the publication. return.");
        return;
    }
    SendPublish(m_expiry, Utils::CStringW());
}

void CPresencePublisher::OnNotifyPublishRefreshTimerExpired()
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, L"OnNotifyPublishRefreshTimerExpired().");
    m_refreshTimer.Stop();
    if (GetRegistrationState() != eRS_UNREGISTERED)
        RefreshPublication();
}

void CPresencePublisher::OnRetryAfterTimerExpired()
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, L"OnRetryAfterTimerExpired().");
    // The flag only marked the waiting time and must be lowered first, or the repeat would be
    // queued or refused. Requests queued meanwhile follow after the repeat is answered.
    m_publishPending = false;
    if (GetRegistrationState() != eRS_UNREGISTERED)
        PublishPresence(m_lastKind);
}

void CPresencePublisher::OnPublishDelayTimerExpired()
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, L"OnPublishDelayTimerExpired().");
    if (GetRegistrationState() == eRS_UNREGISTERED)
        return;
    int32_t state = -1;
    for (unsigned i = 0; i < m_presenceData.channelData.GetCount(); ++i)
        if (m_presenceData.channelData.GetAt(static_cast<int>(i))->channel == kVoiceChannel) {
            state = m_presenceData.channelData.GetAt(static_cast<int>(i))->state;
            break;
        }
    // Publishes only if the voice state now differs from the one remembered in m_delayedState, so
    // a change that was reversed within the delay causes no traffic. Without a voice element the
    // state compared is -1.
    if (state != m_delayedState)
        PublishPresence(SUB_ACTIVE, Utils::CStringW(), Utils::CStringW(), -1);
    m_delayedState = 15;
}

// Sends the same refresh without a body as the refresh timer, so it is also skipped during a wait
// or while the user is manually offline.
void CPresencePublisher::OnPeriodicPresencePublishTimerExpired()
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, L"OnPeriodicPresencePublishTimerExpired().");
    RefreshPublication();
}

void CPresencePublisher::OnNotifyTimerExpired()
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, L"OnNotifyTimerExpired().");
    // Unlike the refresh timers, this builds the presence again from the current data.
    if (GetRegistrationState() != eRS_UNREGISTERED)
        PublishPresence(SUB_ACTIVE, Utils::CStringW(), Utils::CStringW(), -1);
}

void CPresencePublisher::OnConfigurationUpdated(const Msg::CConfigurationUpdatedEvent& event)
{
    if (event.configCategory == 26 && event.param == Config::Param::PrimaryProxyEnvironment)
        ComputeProxyEnvironmentDependents();
}

// The order matters: both publications need m_active, so it is cleared only after them. The final
// presence goes out first and the removal queues behind it; when the final one is accepted, the
// inactive flag together with eRS_UNREGISTERING tells the answer handler to end there.
bool CPresencePublisher::EndPublication()
{
    m_refreshTimer.Stop();
    m_queue.clear();
    // In login mode 2 the closing presence is left out, so with no other publication waiting the
    // removal is sent directly.
    if (Configuration().GetIntValue(Config::Param::LoginMode, 0) != 2)
        PublishFinalPresence();
    const bool result =
        m_establishedLine >= 0 && PublishPresence(SUB_TERMINATED, Utils::CStringW(), Utils::CStringW(), -1);
    RemoveInboundSubscribers(-1);
    m_publishingAllowed = true;
    m_active = false;
    // A true result means an answer is still expected and the owner is told through
    // OnPublicationEnded. With false the state is final at once and that notification is not made
    // here.
    SetRegistrationState(result ? eRS_UNREGISTERING : eRS_UNREGISTERED);
    return result;
}

int32_t CPresencePublisher::GetVoicePresenceState() const
{
    const CPresenceElement* voice = LastOfChannel(m_presenceData, kVoiceChannel);
    // Without a voice element the result is 15, so callers cannot tell that case from an element
    // whose state is 15.
    return voice ? voice->state : 15;
}

void CPresencePublisher::PostPresenceConnectionStatus(bool status) const
{
    Msg::CPresenceConnectionStatusEvent event;
    event.targetId = GetOwnerId();
    event.status = status;
    GetMessageManager()->SendMessage(&event, 0);
}

void CPresencePublisher::PostPresenceSync() const
{
    Msg::CPresenceSyncEvent event;
    event.targetId = GetOwnerId();
    GetMessageManager()->SendMessage(&event, 0);
}

} // namespace Control
