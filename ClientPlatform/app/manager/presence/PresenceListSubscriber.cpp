// Control::CPresenceListSubscriber: the list SUBSCRIBE, its answers, the
// list NOTIFYs on both paths and the end.
#include "manager/presence/PresenceListSubscriber.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/presence/PresenceUtils.h"
#include "message/ContactCalendarMessages.h"
#include "message/PresenceMessages.h"
#include "message/SignalNotificationEvents.h"
#include "message/SignalSubscriptionEvents.h"

namespace Control {
namespace {

constexpr const wchar_t* kListPackage = L"presence.list";
constexpr const wchar_t* kPresencePackage = L"presence";
constexpr int32_t kListPresenceData = 1;
constexpr int32_t kZtlEnvironment = 1;
constexpr int32_t kVzrEnvironment = 2;

Config::CConfigurationManager& ListConfiguration()
{
    return *Config::CConfigurationManager::GetInstance();
}

// The account's user part (before "@") and host (after it, up to "/").
void SplitAccount(Utils::CStringW& user, Utils::CStringW& host)
{
    const Utils::CStringW account = ListConfiguration().GetStringValue(Config::Param::SipUserAccount, L"");
    const int at = account.Find(L'@');
    user = at >= 0 ? account.Left(at) : account;
    host = at >= 0 ? account.Mid(at + 1) : Utils::CStringW();
    const int slash = host.Find(L'/');
    if (slash >= 0)
        host = host.Left(slash);
}

} // namespace

CPresenceListSubscriber::CPresenceListSubscriber(int ownerId, IPresenceSubsystemObserver* observer)
    : CBaseListSubscriber(ownerId, observer, IPresenceSubsystemObserver::KIND_LIST)
{
    m_eventPackage = kListPackage;
}

bool CPresenceListSubscriber::Initialize(ISignalInterface* signalInterface, int listenerId)
{
    if (!CBaseListSubscriber::Initialize(signalInterface, listenerId))
        return false;
    InitializeResubscriptionTimer();
    return true;
}

void CPresenceListSubscriber::InitializeResubscriptionTimer()
{
    m_resubscriptionTimer.Init(TIMER_RESUBSCRIPTION, GetListenerId(), 0, L"Presence List Resubscription Timer",
                               GetOwnerId());
}

void CPresenceListSubscriber::End()
{
    m_template.channelData.DeleteAll();
    EndPresenceSubscription();
}

bool CPresenceListSubscriber::StartPresenceSubscription()
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, L"StartSubscription(). Subscription for presence list.");
    const int32_t environment = ListConfiguration().GetIntValue(Config::Param::PrimaryProxyEnvironment, -1);
    if (m_template.channelData.GetCount() == 0) {
        const int elements = environment == kZtlEnvironment ? 1 : environment == kVzrEnvironment ? 4 : 0;
        for (int i = 0; i < elements; ++i)
            m_template.channelData.Add(CPresenceElement());
    }
    Utils::CStringW user;
    Utils::CStringW host;
    SplitAccount(user, host);
    Utils::CStringW listUri;
    if (environment == kVzrEnvironment) {
        m_eventPackage = kPresencePackage;
        if (IsPresenceServerAvailable()) {
            listUri.Format(L"%ls@%ls;list=default", user.GetString(), host.GetString());
        } else {
            const Utils::CStringW server = ListConfiguration().GetStringValue(Config::Param::PresenceServerInUse, L"");
            if (server.IsEmpty() || server == L"0.0.0.0") {
                Utils::Log()->LogError(Utils::LOG_CAT_PRESENCE,
                                       L"PresenceListSubscriber::StartSubscription: Presence server info could not be "
                                       L"retrieved from config manager ");
                return false;
            }
            listUri.Format(L"list-%ls@%ls", user.GetString(), server.GetString());
        }
    } else if (environment == kZtlEnvironment) {
        listUri.Format(L"%ls_list@%ls", user.GetString(), host.GetString());
    } else {
        Utils::Log()->LogError(Utils::LOG_CAT_PRESENCE, L"StartSubscription: Non-ZTL environment not supported");
        return false;
    }
    m_subscriptionUri = listUri;
    if (m_duration == 0)
        m_duration = ListConfiguration().GetIntValue(Config::Param::OutboundSubscriptionRequestDuration, -1);
    SetRegistrationState(eRS_REGISTERING);
    if (!Subscribe(m_subscriptionUri, m_eventPackage, m_duration)) {
        SetRegistrationState(eRS_UNREGISTERED);
        Utils::Log()->LogError(Utils::LOG_CAT_PRESENCE, L"Start: Unable to subscribe for presence list event package.");
        return false;
    }
    return true;
}

bool CPresenceListSubscriber::OnSignalSubscriptionResponse(const Msg::CSignalSubscribeResponseEvent& event)
{
    LogSubscriptionResponse(event);
    const int32_t code = event.responseCode;
    if (code >= 200 && code <= 299 && event.expires == 0) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_PRESENCE, L"Presence list unsubscribed successfully.");
        SetRegistrationState(eRS_UNREGISTERED);
        MarkEnded();
    }
    switch (code) {
    case 200:
    case 202:
    case 204:
        Utils::Log()->LogInfo(Utils::LOG_CAT_PRESENCE, L"Server supports presence list event package.");
        return false;
    case 408:
        Utils::Log()->LogWarning(Utils::LOG_CAT_PRESENCE, L"Received 408 response for presence list subscription.");
        SetRegistrationState(eRS_UNREGISTERED);
        return true;
    case 423:
        m_duration = event.minExpires;
        StartPresenceSubscription();
        return false;
    case 489:
        Utils::Log()->LogWarning(Utils::LOG_CAT_PRESENCE, L"Server does not support presence list event package.");
        // The refusal ended the dialog: there is nothing left to unsubscribe.
        RemoveOutboundSubscriptionAt(FindListDialog());
        SetRegistrationState(eRS_UNREGISTERED);
        if (Observer())
            Observer()->OnListSubscriptionUnsupported();
        return false;
    default:
        return true;
    }
}

CPresenceListSubscriber::eScreen CPresenceListSubscriber::Screen(const Msg::CSignalRemoteNotificationEvent& event,
                                                                 const wchar_t* name,
                                                                 void (CPresenceListSubscriber::*ended)())
{
    PostConnectionStatus();
    const Utils::CStringW operation = Utils::CStringW(L"CPresenceListSubscriber::") + name;
    LogNotification(operation.GetString(), event);
    const auto wrongState = [this, name] {
        Utils::Log()->LogWarning(Utils::LOG_CAT_PRESENCE,
                                 L"CPresenceListSubscriber::%ls Presence list notification is received in a wrong "
                                 L"state: %ls. Ignoring it.",
                                 name, StateText(GetRegistrationState()));
        return SCREEN_REFUSED;
    };
    if (GetRegistrationState() == eRS_UNREGISTERED)
        return wrongState();
    if (event.state == L"terminated") {
        if (FindListDialog() >= 0)
            (this->*ended)();
        ResetSubscriptions();
        return SCREEN_DONE;
    }
    if (GetRegistrationState() == eRS_UNREGISTERING)
        return wrongState();
    MarkActive();
    if (event.bodies.GetCount() == 0) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, L"CPresenceListSubscriber::%ls: No attachment is available.",
                               name);
        return SCREEN_DONE;
    }
    return SCREEN_READ;
}

void CPresenceListSubscriber::ReportListExpired()
{
    PostPresenceDataExpired(GetOwnerId(), kListPresenceData);
}

void CPresenceListSubscriber::ReportContactsUnknown()
{
    SetPresenceStateAll(15, false);
}

bool CPresenceListSubscriber::OnSignalNotification(const Msg::CSignalRemoteNotificationEvent& event)
{
    if (ListConfiguration().GetIntValue(Config::Param::InstantMsgEnabled, 1) == 0)
        return OnSignalNotificationModified(event);
    if (event.typeId != Msg::eMSG_SIGNAL_PRESENCE_LIST_NOTIFICATION_EVENT)
        return false;
    const eScreen screen = Screen(event, L"OnSignalNotification", &CPresenceListSubscriber::ReportListExpired);
    if (screen != SCREEN_READ)
        return screen == SCREEN_DONE;
    ReadListAttachments(event);
    return true;
}

void CPresenceListSubscriber::OnResourceEnded(const Utils::CStringW& resourceUri, const CPresenceElement& element,
                                              const Utils::CStringW& package)
{
    CPresenceData data;
    data.userId = resourceUri;
    data.channelData.Add(element);
    // The record is looked up under the package it was stored with, the
    // NOTIFY's, so that a resource reported again updates its one record.
    CPresenceInfo* stored = GetPresenceInfo(FindOutboundSubscriptionInfo(resourceUri, package));
    if (!stored) {
        CPresenceInfo record;
        record.remoteUser = resourceUri;
        record.status = element.state;
        record.eventPackage = package;
        record.presence = data;
        AddOutboundSubscriptionInfo(record);
        PostPresenceEvent(record);
        return;
    }
    if (stored->presence.IsEqual(data))
        return;
    stored->presence = data;
    PostPresenceEvent(*stored);
}

bool CPresenceListSubscriber::OnSignalNotificationModified(const Msg::CSignalRemoteNotificationEvent& event)
{
    if (event.typeId != Msg::eMSG_SIGNAL_PRESENCE_LIST_NOTIFICATION_EVENT)
        return false;
    const eScreen screen =
        Screen(event, L"OnSignalNotificationModified", &CPresenceListSubscriber::ReportContactsUnknown);
    if (screen != SCREEN_READ)
        return screen == SCREEN_DONE;
    Utils::CStringW resourceUri;
    for (int i = 0; i < static_cast<int>(event.bodies.GetCount()); ++i) {
        const Utils::CStringW& part = *event.bodies.GetAt(i);
        Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE,
                               L"CPresenceListSubscriber::OnSignalNotificationModified: Attachment[%d] with length = "
                               L"%d= \n{\n\t%ls\n}.\n",
                               i, part.GetLength(), part.GetString());
        const bool rlmi = i == 0 && part.Contains(L"rlmi+xml");
        if (rlmi && IsNotificationForSelf(part, m_slotReader)) {
            Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE,
                                   L"CPresenceListSubscriber::OnSignalNotificationModified: - Returning as this "
                                   L"notification contains self presence state");
            return true;
        }
        m_template.contactId.Value() = -1;
        for (int e = 0; e < static_cast<int>(m_template.channelData.GetCount()); ++e)
            m_template.channelData.GetAt(e)->channel = -1;
        if (rlmi) {
            if (const SipEvents::CWatcher* first = m_slotReader.GetResources().GetAt(0))
                resourceUri = first->id;
        } else if (part.Contains(L"pidf+xml")) {
            ReadSlotPart(part, resourceUri);
        }
    }
    return true;
}

void CPresenceListSubscriber::ReadSlotPart(const Utils::CStringW& part, const Utils::CStringW& resourceUri)
{
    m_slotReader.ParseSlots(part);
    if (m_slotReader.GetFilledSlotCount() == 0) {
        Utils::Log()->LogWarning(
            Utils::LOG_CAT_PRESENCE,
            L"CPresenceListSubscriber::OnSignalNotificationModified XML parser returned no presence "
            L"tuple. Unable to parse the notification.");
        return;
    }
    const SipEvents::CPresenceTuple* slots[] = {&m_slotReader.GetPhoneSlot(), &m_slotReader.GetVideoSlot(),
                                                &m_slotReader.GetManualDispositionSlot(), &m_slotReader.GetNoteSlot()};
    for (int i = 0; i < 4; ++i)
        if (!slots[i]->classText.IsEmpty())
            PresenceUtils::TupleToElement(*slots[i], m_template.channelData.GetAtGrow(i));
    const SipEvents::CPresenceTuple& person = m_slotReader.GetPersonSlot();
    if (!person.classText.IsEmpty()) {
        PresenceUtils::PersonTupleToElement(person, m_template.personData.Value());
        m_template.personData.SetPresent();
    }
    m_template.userId = Normalized(resourceUri);
    m_template.presentity = PresenceUtils::PresentityOf(m_slotReader.GetEntity());
    UpdateContactPresence(m_template);
}

bool CPresenceListSubscriber::IsNotificationForSelf(const Utils::CStringW& part,
                                                    SipEvents::CRichPresenceEvent& reader) const
{
    reader.ParseRlmi(part);
    Utils::CStringW user;
    Utils::CStringW host;
    SplitAccount(user, host);
    const int count = static_cast<int>(reader.GetResources().GetCount());
    const Utils::CStringW uri = count == 1 ? reader.GetResources().GetAt(0)->id : Utils::CStringW();
    const bool self = count == 1 && uri.Contains(user);
    Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE,
                           L"CPresenceListSubscriber::IsNotificationForSelf: [%ls] Tuples [%d] User [%ls] ResourceUri "
                           L"[%ls]\n",
                           self ? L"TRUE" : L"FALSE", count, user.GetString(), uri.GetString());
    return self;
}

bool CPresenceListSubscriber::EndPresenceSubscription()
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE,
                           L"CPresenceListSubscriber::EndSubscription(). Presence list session ");
    const int32_t state = GetRegistrationState();
    if (state == eRS_UNREGISTERING || state == eRS_UNREGISTERED) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE,
                               L"CPresenceListSubscriber::EndSubscription() already called.Returning...");
        return true;
    }
    m_resubscriptionTimer.Stop();
    const int32_t dialog = FindListDialog();
    if (dialog < 0)
        return true;
    PostPresenceDataExpired(GetOwnerId(), kListPresenceData);
    if (ListConfiguration().modelName != L"Trellium")
        SetPresenceStateAll(15, true);
    const CSubscriptionInfo* record = GetOutboundSubscriptionInfo(FindListDialog());
    if (record && record->line >= 0 && Unsubscribe(m_subscriptionUri, m_eventPackage, FindListDialog()) != 0) {
        SetRegistrationState(eRS_UNREGISTERED);
        Utils::Log()->LogError(Utils::LOG_CAT_PRESENCE,
                               L"CPresenceListSubscriber::EndSubscription Unable to end presence list subscription.");
        PostSubscriptionActivityEvent(L"presence", ACTIVITY_UNSUBSCRIBE_FAILED);
        return false;
    }
    SetRegistrationState(eRS_UNREGISTERING);
    return true;
}

void CPresenceListSubscriber::OnContactsUpdated(const Msg::CBaseMessage& event)
{
    if (GetRegistrationState() != eRS_REGISTERED_ACTIVE) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE,
                               L"CPresenceListSubscriber::OnContactsUpdated: Contact list has been updated in state: "
                               L"%ls. Ignoring the update.",
                               StateText(GetRegistrationState()));
        return;
    }
    const auto* update = dynamic_cast<const Msg::CContactListUpdatedEvent*>(&event);
    if (!update || update->contactSource != 0)
        return;
    Msg::CPresenceEvent empty;
    empty.targetId = GetOwnerId();
    GetMessageManager()->SendMessage(&empty, 0);
}

void CPresenceListSubscriber::FillPresenceList(Utils::CArray<CPresenceData>& data) const
{
    const int32_t listDialog = FindListDialog();
    for (int32_t i = 0; i < GetOutboundSubscriptionCount(); ++i)
        if (i != listDialog)
            if (const CPresenceInfo* record = GetPresenceInfo(i))
                data.Add(record->presence);
}

} // namespace Control
