// Control::CSelfPresenceSubscriber: the subscription to the user's own
// presence, its refresh, and the NOTIFYs read into the user's record.
#include "manager/presence/SelfPresenceSubscriber.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/presence/PresenceUtils.h"
#include "message/PresenceMessages.h"
#include "message/SignalNotificationEvents.h"
#include "message/SignalSubscriptionEvents.h"

namespace Control {
namespace {

// Outbound records are looked up by address and package together, so Subscribe and Unsubscribe
// must both be given this same text.
constexpr const wchar_t* kSelfPackage = L"presence";
constexpr int32_t kStateUnknown = 15;
// Compared with a manual-disposition tuple's disposition: 1 gives isCalculated false, another
// value gives true.
constexpr int32_t kDispositionManual = 1;
constexpr int32_t kSelfPresenceData = 0;
// The endpoint model whose ended subscription reports no Unknown state.
constexpr const wchar_t* kQuietModel = L"Trellium";

// Returns a reference by dereferencing the singleton at once, so the configuration manager must
// exist before a subscriber is used.
Config::CConfigurationManager& SelfConfiguration()
{
    return *Config::CConfigurationManager::GetInstance();
}

// The person element of an ended subscription: Unknown.
void MarkPersonUnknown(CPresenceData& data)
{
    // Only the state is overwritten. On the kept fixed-slot record, the person element's other
    // fields stay as the last NOTIFY left them.
    data.personData.Value().state = kStateUnknown;
    data.personData.SetPresent();
}

} // namespace

CSelfPresenceSubscriber::CSelfPresenceSubscriber(int ownerId, IPresenceSubsystemObserver* observer)
    : CBasePresenceSubscriber(ownerId, observer, IPresenceSubsystemObserver::KIND_SELF)
{
}

// Stops only the timer this class adds; the CSubscriptionMgr destructor stops the resubscription
// and subscribe timers.
CSelfPresenceSubscriber::~CSelfPresenceSubscriber()
{
    m_refreshTimer.Stop();
}

// The base goes first because it can refuse; on its failure the refresh timer is left without an
// Init and no channel elements are added.
bool CSelfPresenceSubscriber::Initialize(ISignalInterface* signalInterface, int listenerId)
{
    if (!CBasePresenceSubscriber::Initialize(signalInterface, listenerId))
        return false;
    // The interval is 0 here because the real one depends on the time the server grants;
    // OnSignalSubscriptionResponse sets it before starting the timer.
    m_refreshTimer.Init(TIMER_REFRESH, listenerId, 0, L"SELF_PRESENCE_SUBSCRIPTION_REFRESH_TIMER", GetOwnerId());
    // The count check keeps a second Initialize from adding the default elements again.
    // Environment 1 gives one element, 2 gives four, and another value leaves the list empty.
    if (m_fixedSlots.channelData.GetCount() == 0) {
        const int32_t environment = SelfConfiguration().GetIntValue(Config::Param::PrimaryProxyEnvironment, 0);
        const int elements = environment == 1 ? 1 : environment == 2 ? 4 : 0;
        for (int i = 0; i < elements; ++i)
            m_fixedSlots.channelData.Add(CPresenceElement());
    }
    return true;
}

// Called through the virtual hook in CSubscriptionMgr::Initialize, after the listener id is
// stored, which Init needs. The interval 0 is replaced by StartResubscriptionTimer before the
// timer runs.
void CSelfPresenceSubscriber::InitializeResubscriptionTimer()
{
    m_resubscriptionTimer.Init(TIMER_RESUBSCRIPTION, GetListenerId(), 0, L"Self Presence Resubscription Timer",
                               GetOwnerId());
}

void CSelfPresenceSubscriber::StopTimers()
{
    CBasePresenceSubscriber::StopTimers();
    if (m_refreshTimer.IsStarted())
        m_refreshTimer.Stop();
}

// Builds the target from the configured account, picks a duration and sends the SUBSCRIBE. It
// returns true once the request is taken; the server's answer comes later through
// OnSignalSubscriptionResponse.
bool CSelfPresenceSubscriber::StartPresenceSubscription()
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, L"CSelfPresenceSubscriber::StartSubscription...");
    const Utils::CStringW account = SelfConfiguration().GetStringValue(Config::Param::SipUserAccount, L"");
    if (!PresenceUtils::GenerateRequestURI(m_target, IsPresenceServerAvailable(), account, L"%ls@%ls", false))
        return false;
    // Zero means no duration has been chosen yet. The configured value is read once and then
    // reused by later calls, unless a 423 answer has put the server's minimum here.
    if (m_requestedDuration == 0)
        m_requestedDuration =
            SelfConfiguration().GetIntValue(Config::Param::OutboundSubscriptionRequestDuration, 86400);
    // Must come before Subscribe, which refuses to send while the state is eRS_UNREGISTERED. A
    // failed send puts the state back.
    SetRegistrationState(eRS_REGISTERING);
    if (!Subscribe(m_target, kSelfPackage, m_requestedDuration)) {
        SetRegistrationState(eRS_UNREGISTERED);
        Utils::Log()->LogError(Utils::LOG_CAT_PRESENCE,
                               L"CSelfPresenceSubscriber::StartSubscription Unable to subscribe ");
        return false;
    }
    return true;
}

// The return value tells OnSubscriptionResponseFilter whether to run its own retry handling. False
// means the answer is fully dealt with here; true lets RetryAfterResponse look at the code.
bool CSelfPresenceSubscriber::OnSignalSubscriptionResponse(const Msg::CSignalSubscribeResponseEvent& event)
{
    const int32_t code = event.responseCode;
    // A 2xx with no time left confirms an un-SUBSCRIBE. Returning true is harmless here, since
    // RetryAfterResponse acts only on temporary failures and 423.
    if (code >= 200 && code <= 299 && event.expires == 0) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_PRESENCE, L"CSelfPresenceSubscriber successfully unsubscribed...");
        SetRegistrationState(eRS_UNREGISTERED);
        MarkEnded();
        return true;
    }
    if ((code == 200 || code == 202 || code == 204) && event.expires > 0) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_PRESENCE, L"Self Presence Subscription succesful.");
        // Refreshed at nine tenths of the granted time, in whole seconds.
        const unsigned period = static_cast<unsigned>(static_cast<float>(event.expires) * 0.9f);
        MarkActive();
        // The cast cuts off the fraction: 605 granted seconds give 544.5, so the refresh comes
        // after 544. A grant of 1 second gives 0, and then the timer is not touched.
        if (period != 0) {
            Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE,
                                   L"Starting self presence subscription refresh timer with period %u...", period);
            m_refreshTimer.Stop();
            m_refreshTimer.SetTimeout(period * 1000u);
            m_refreshTimer.Start();
        }
        return false;
    }
    // The server's minimum is kept in this object and the SUBSCRIBE is repeated at once. Returning
    // false keeps the base from also writing the shared duration setting and subscribing a second
    // time. A minimum of 0 makes StartPresenceSubscription read the configured duration again.
    if (code == 423) {
        m_requestedDuration = event.minExpires;
        StartPresenceSubscription();
        return false;
    }
    // Other codes go to the base, which arms the resubscription timer for temporary failures such
    // as 408 or 503 and leaves the rest alone.
    return true;
}

bool CSelfPresenceSubscriber::EndPresenceSubscription()
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, L"CSelfPresenceSubscriber:: Ending subscription...");
    // Posted before the state check, so a repeated call reports the expiry again even though no
    // second un-SUBSCRIBE is sent.
    PostPresenceDataExpired(GetOwnerId(), kSelfPresenceData);
    m_resubscriptionTimer.Stop();
    const int32_t state = GetRegistrationState();
    if (state == eRS_UNREGISTERING || state == eRS_UNREGISTERED) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE,
                               L"CSelfPresenceSubscriber::EndSubscription(). Already called. Returning....");
        return true;
    }
    // The state is still the old one during this call, because Unsubscribe refuses to run in
    // eRS_UNREGISTERED. Index 0 is the first outbound record. Failed attempts inside Unsubscribe
    // pause, so this line can hold up the caller.
    if (GetOutboundSubscriptionCount() > 0 && Unsubscribe(m_target, kSelfPackage, 0) == 0) {
        // Stays in this state until a 2xx answer with expires 0 arrives; a NOTIFY that comes in
        // between is still read.
        SetRegistrationState(eRS_UNREGISTERING);
        return true;
    }
    SetRegistrationState(eRS_UNREGISTERED);
    Utils::Log()->LogError(Utils::LOG_CAT_PRESENCE,
                           L"CSelfPresenceSubscriber::EndSubscription Unable to end self presence subscription.");
    return false;
}

void CSelfPresenceSubscriber::ReportSelfPresence(const CPresenceData& data)
{
    m_lastReported = data;
    Msg::CLocalUserPresenceEvent event;
    event.targetId = GetOwnerId();
    event.presence = data;
    GetMessageManager()->SendMessage(&event, 0);
}

// Answers from memory without asking the server. Before the first report the record is a
// default-constructed one, and the status code is 0 in that case too.
void CSelfPresenceSubscriber::AnswerCurrentPresence(const Msg::CGetCurrentLocalUserPresenceRequest& request)
{
    Msg::CGetCurrentLocalUserPresenceResponse response;
    response.SetRequestInfo(&request);
    response.statusCode = 0;
    response.presence = m_lastReported;
    GetMessageManager()->SendToSender(&response);
}

// Takes only the self-presence event type; the base filter hands over notifications without
// checking their type. The instant-messaging setting is read for each accepted NOTIFY, so a change
// decides how the next one is read.
bool CSelfPresenceSubscriber::OnSignalNotification(const Msg::CSignalRemoteNotificationEvent& event)
{
    if (event.typeId != Msg::eMSG_SIGNAL_SELF_PRESENCE_NOTIFICATION_EVENT)
        return false;
    LogNotification(L"CSelfPresenceSubscriber::OnSignalSelfPresenceNotification", event);
    // A late NOTIFY of an ended subscription is dropped, so it cannot replace the last reported
    // record.
    if (GetRegistrationState() == eRS_UNREGISTERED) {
        Utils::Log()->LogWarning(Utils::LOG_CAT_PRESENCE,
                                 L"Self Presence notification is received in a wrong state: %ls. Ignoring it.",
                                 StateText(GetRegistrationState()));
        return false;
    }
    if (SelfConfiguration().GetIntValue(Config::Param::InstantMsgEnabled, 1) != 0)
        return ReadSelectedTuples(event);
    return ReadFixedSlots(event);
}

// The returned pointer refers into the event and must not be used after the event is gone. A
// missing body and an empty one both give null.
const Utils::CStringW* CSelfPresenceSubscriber::FirstBody(const Msg::CSignalRemoteNotificationEvent& event) const
{
    const Utils::CStringW* body = event.bodies.GetAt(0);
    if (!body || body->IsEmpty()) {
        Utils::Log()->LogError(Utils::LOG_CAT_PRESENCE,
                               L"CSelfPresenceSubscriber:: The self presence event has no body.");
        return nullptr;
    }
    return body;
}

bool CSelfPresenceSubscriber::ReadSelectedTuples(const Msg::CSignalRemoteNotificationEvent& event)
{
    // Checked before the body is looked at, so a final NOTIFY without a body still ends the
    // subscription.
    if (event.state == L"terminated") {
        PostPresenceDataExpired(GetOwnerId(), kSelfPresenceData);
        if (SelfConfiguration().modelName != kQuietModel) {
            CPresenceData ended;
            MarkPersonUnknown(ended);
            ReportSelfPresence(ended);
        }
        // Comes after the reports. The base filter arms the resubscription timer after this method
        // returns, so a reset that stops the timers does not cancel that retry.
        ResetSubscriptions();
        return true;
    }
    const Utils::CStringW* body = FirstBody(event);
    SipEvents::CRichPresenceEvent presence;
    // A body that does not read leaves the user's presence as it was.
    if (!body || !presence.parseXML(*body)) {
        Utils::Log()->LogError(Utils::LOG_CAT_PRESENCE,
                               L"CSelfPresenceSubscriber:: Unable to parse the self presence event.");
        return false;
    }
    if (presence.GetTupleCount() == 0)
        Utils::Log()->LogWarning(Utils::LOG_CAT_PRESENCE,
                                 L"CSelfPresenceSubscriber:: No presence tuples found for self presence event...");
    // A new record for each NOTIFY: a tuple that is no longer in the body disappears from the
    // user's presence. A body without tuples is still reported.
    CPresenceData data;
    for (int i = 0; i < presence.GetTupleCount(); ++i) {
        const SipEvents::CPresenceTuple tuple = presence.GetTuple(i);
        if (tuple.classText.IsEmpty())
            continue;
        CPresenceElement element;
        // A second person tuple replaces the first, while tuples of other classes add up in
        // channelData.
        if (tuple.classText == L"person") {
            PresenceUtils::PersonTupleToElement(tuple, element);
            data.personData.Set(element);
        } else {
            PresenceUtils::TupleToElement(tuple, element);
            data.channelData.Add(element);
            if (PresenceUtils::IsManualDispositionTuple(tuple))
                data.isCalculated = tuple.disposition != kDispositionManual;
        }
        // Overwritten by each tuple that has a class, so the last one's contact remains.
        data.userId = Normalized(tuple.contact);
    }
    data.presentity = presence.GetEntity();
    ReportSelfPresence(data);
    return true;
}

bool CSelfPresenceSubscriber::ReadFixedSlots(const Msg::CSignalRemoteNotificationEvent& event)
{
    // The record lives on between NOTIFYs, so old channel marks are cleared first. An element that
    // gets no tuple this time keeps its other fields but shows channel -1.
    m_fixedSlots.contactId.Value() = -1;
    for (int i = 0; i < static_cast<int>(m_fixedSlots.channelData.GetCount()); ++i)
        m_fixedSlots.channelData.GetAt(i)->channel = -1;
    // Here Unknown is reported for every endpoint model, and no expiry message is posted, unlike
    // in ReadSelectedTuples.
    if (event.state == L"terminated") {
        MarkPersonUnknown(m_fixedSlots);
        ReportSelfPresence(m_fixedSlots);
        ResetSubscriptions();
        return true;
    }
    const Utils::CStringW* body = FirstBody(event);
    if (!body || !m_slotBody.ParseSlots(*body)) {
        Utils::Log()->LogError(Utils::LOG_CAT_PRESENCE,
                               L"CSelfPresenceSubscriber:: Unable to parse the self presence event.");
        return false;
    }
    if (m_slotBody.GetFilledSlotCount() == 0)
        Utils::Log()->LogWarning(Utils::LOG_CAT_PRESENCE,
                                 L"CSelfPresenceSubscriber:: No presence tuples found for self presence event...");
    // The order is fixed: element 0 is phone, 1 video, 2 manual disposition, 3 note. The lines
    // below rely on positions 0 and 2, so reordering changes their meaning.
    const SipEvents::CPresenceTuple* slots[] = {&m_slotBody.GetPhoneSlot(), &m_slotBody.GetVideoSlot(),
                                                &m_slotBody.GetManualDispositionSlot(), &m_slotBody.GetNoteSlot()};
    for (int i = 0; i < 4; ++i)
        if (!slots[i]->classText.IsEmpty())
            PresenceUtils::TupleToElement(*slots[i], m_fixedSlots.channelData.GetAtGrow(i));
    // Without a manual-disposition tuple, isCalculated keeps the value from an earlier NOTIFY.
    if (PresenceUtils::IsManualDispositionTuple(*slots[2]))
        m_fixedSlots.isCalculated = slots[2]->disposition != kDispositionManual;
    const SipEvents::CPresenceTuple& person = m_slotBody.GetPersonSlot();
    if (!person.classText.IsEmpty()) {
        PresenceUtils::PersonTupleToElement(person, m_fixedSlots.personData.Value());
        m_fixedSlots.personData.SetPresent();
        m_fixedSlots.userId = Normalized(person.contact);
    }
    // The phone tuple's contact is used only while no user id is known; an id from an earlier
    // NOTIFY also counts.
    if (m_fixedSlots.userId.IsEmpty())
        m_fixedSlots.userId = slots[0]->contact;
    m_fixedSlots.presentity = m_slotBody.GetEntity();
    ReportSelfPresence(m_fixedSlots);
    return true;
}

} // namespace Control
