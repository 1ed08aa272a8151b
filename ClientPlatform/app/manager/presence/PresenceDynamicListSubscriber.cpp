// Control::CPresenceDynamicListSubscriber: the ad-hoc list SUBSCRIBEs, their
// NOTIFYs and the end.
#include "manager/presence/PresenceDynamicListSubscriber.h"

#include "core/base/DateTime.h"
#include "core/base/HostAddress.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/presence/PresenceUtils.h"
#include "manager/presence/events/ResourceListsEvent.h"
#include "manager/signal/ISignalInterface.h"
#include "message/SignalNotificationEvents.h"

namespace Control {
namespace {

constexpr const wchar_t* kDynamicPackage = L"presence";
constexpr const wchar_t* kResourceListsType = L"application/resource-lists+xml";
constexpr const wchar_t* kListName = L"contactList";
constexpr int32_t kDynamicListDuration = 3600;
constexpr int32_t kDynamicListPresenceData = 3;

} // namespace

CPresenceDynamicListSubscriber::CPresenceDynamicListSubscriber(int ownerId, IPresenceSubsystemObserver* observer)
    : CBaseListSubscriber(ownerId, observer, IPresenceSubsystemObserver::KIND_DYNAMIC_LIST)
{
    m_eventPackage = kDynamicPackage;
}

bool CPresenceDynamicListSubscriber::BuildBody(const Utils::CArray<Utils::CStringW>& userIds, const wchar_t* operation,
                                               Utils::CStringW& body, Utils::CArray<Utils::CStringW>& listed) const
{
    SipEvents::CResourceList list;
    list.name = kListName;
    for (unsigned i = 0; i < userIds.GetCount(); ++i) {
        const Utils::CStringW& userId = *userIds.GetAt(static_cast<int>(i));
        SipEvents::CResourceEntry entry;
        if (!PresenceUtils::MakeUserAtDomain(entry.uri, userId, L"sips:%ls@%ls")) {
            Utils::Log()->LogError(
                Utils::LOG_CAT_PRESENCE,
                L"CPresenceDynamicListSubscriber: %ls: Unable to generate request URI for an contact "
                L"%ls.",
                operation, userId.GetString());
            continue;
        }
        list.entries.Add(entry);
        listed.Add(userId);
    }
    if (list.entries.GetCount() == 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_PRESENCE,
                               L"CPresenceDynamicListSubscriber: %ls: Contact list is empty. Dynamic subscription is "
                               L"declined.",
                               operation);
        return false;
    }
    SipEvents::CResourceListsEvent document;
    document.AddList(list);
    body = document.build();
    return true;
}

void CPresenceDynamicListSubscriber::Watch(const Utils::CStringW& userId)
{
    if (!Utils::Contains(m_watched, userId))
        m_watched.Add(userId);
}

bool CPresenceDynamicListSubscriber::SubscribeList(const Utils::CStringW& body)
{
    if (Subscribe(m_subscriptionUri, m_eventPackage, kDynamicListDuration, -1, -1, kResourceListsType, m_contentId,
                  body))
        return true;
    Utils::Log()->LogError(
        Utils::LOG_CAT_PRESENCE,
        L"CPresenceDynamicListSubscriber: StartSubscription: Unable to subscribe for dynamic presence "
        L"list event package.");
    return false;
}

bool CPresenceDynamicListSubscriber::StartPresenceSubscription()
{
    if (m_watched.GetCount() == 0)
        return true;
    Utils::CStringW body;
    Utils::CArray<Utils::CStringW> listed;
    if (!BuildBody(m_watched, L"StartSubscription", body, listed))
        return false;
    Utils::CHostAddress local;
    if (ISignalInterface* signal = GetSignalInterface())
        signal->GetLocalAddress(local);
    m_contentId = Utils::CDateTime::CurrentTime().FormatLocal(L"%Y%m%d.%H%M%S") + L"@" + local.GetAddress();
    const Utils::CStringW account =
        Config::CConfigurationManager::GetInstance()->GetStringValue(Config::Param::SipUserAccount, L"");
    const int at = account.Find(L'@');
    if (!PresenceUtils::MakeListURI(m_subscriptionUri, at >= 0 ? account.Left(at) : account, m_contentId)) {
        Utils::Log()->LogError(Utils::LOG_CAT_PRESENCE,
                               L"CPresenceDynamicListSubscriber: StartSubscription: Could not generate dynamic list "
                               L"request URI");
        return false;
    }
    SetRegistrationState(eRS_REGISTERING);
    return SubscribeList(body);
}

bool CPresenceDynamicListSubscriber::StartPartialSubscription(const Utils::CArray<Utils::CStringW>& userIds)
{
    Utils::CStringW body;
    Utils::CArray<Utils::CStringW> listed;
    if (!BuildBody(userIds, L"StartPartialSubscription", body, listed))
        return false;
    for (unsigned i = 0; i < listed.GetCount(); ++i)
        Watch(*listed.GetAt(static_cast<int>(i)));
    // Without a dialog the SUBSCRIBE makes one; in it, it is a refresh.
    if (FindListDialog() < 0)
        SetRegistrationState(eRS_REGISTERING);
    if (!SubscribeList(body)) {
        SetRegistrationState(eRS_UNREGISTERED);
        return false;
    }
    return true;
}

bool CPresenceDynamicListSubscriber::StartSubscription(const Utils::CArray<CContactInfo>& contacts)
{
    if (contacts.GetCount() == 0)
        return EndPresenceSubscription();
    if (FindListDialog() < 0) {
        m_watched.DeleteAll();
        for (unsigned i = 0; i < contacts.GetCount(); ++i) {
            const CContactInfo& contact = *contacts.GetAt(static_cast<int>(i));
            if (contact.userId.IsSet())
                m_watched.Add(contact.userId.Get());
        }
        return StartPresenceSubscription();
    }
    Utils::CArray<Utils::CStringW> fresh;
    for (unsigned i = 0; i < contacts.GetCount(); ++i) {
        const CContactInfo& contact = *contacts.GetAt(static_cast<int>(i));
        if (!contact.userId.IsSet())
            continue;
        Utils::CStringW key;
        if (!PresenceUtils::MakeUserAtDomain(key, contact.userId.Get(), L"%ls@%ls")) {
            Utils::Log()->LogError(Utils::LOG_CAT_PRESENCE,
                                   L"CPresenceDynamicListSubscriber: StartSubscription: Unable to generate request URI "
                                   L"for an contact %ls.",
                                   contact.userId.Get().GetString());
            continue;
        }
        if (const CPresenceInfo* known = GetPresenceInfo(FindPendingByUser(key))) {
            Utils::Log()->LogInfo(Utils::LOG_CAT_PRESENCE,
                                  L"CPresenceDynamicListSubscriber: StartSubscription: subscription for %ls already "
                                  L"exits. Sending current presence.",
                                  key.GetString());
            PostPresenceEvent(*known);
            continue;
        }
        fresh.Add(contact.userId.Get());
    }
    if (fresh.GetCount() == 0)
        return false;
    for (unsigned i = 0; i < fresh.GetCount(); ++i)
        Watch(*fresh.GetAt(static_cast<int>(i)));
    return StartPartialSubscription(m_watched);
}

bool CPresenceDynamicListSubscriber::OnSignalNotification(const Msg::CSignalRemoteNotificationEvent& event)
{
    if (event.typeId != Msg::eMSG_SIGNAL_PRESENCE_DYNAMIC_LIST_NOTIFICATION_EVENT)
        return false;
    PostConnectionStatus();
    LogNotification(L"CPresenceDynamicListSubscriber::OnSignalNotification", event);
    if (event.state == L"terminated") {
        if (FindListDialog() >= 0) {
            SetPresenceStateAll(15, true);
            PostPresenceDataExpired(GetOwnerId(), kDynamicListPresenceData);
        }
        ResetSubscriptions();
        return true;
    }
    if (GetRegistrationState() == eRS_UNREGISTERING) {
        Utils::Log()->LogWarning(Utils::LOG_CAT_PRESENCE,
                                 L"CPresenceDynamicListSubscriber::OnSignalNotification Presence list notification is "
                                 L"received in a wrong state: %ls. Ignoring it.",
                                 StateText(GetRegistrationState()));
        return false;
    }
    MarkActive();
    if (event.bodies.GetCount() == 0) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE,
                               L"CPresenceDynamicListSubscriber::OnSignalNotification: No attachment is available.");
        return true;
    }
    ReadListAttachments(event);
    return true;
}

void CPresenceDynamicListSubscriber::OnResourceEnded(const Utils::CStringW& resourceUri,
                                                     const CPresenceElement& element, const Utils::CStringW& package)
{
    CPresenceInfo record;
    record.remoteUser = resourceUri;
    record.status = element.state;
    record.eventPackage = package;
    record.presence.userId = resourceUri;
    record.presence.channelData.Add(element);
    PostPresenceEvent(record);
}

void CPresenceDynamicListSubscriber::RemoveOutboundSubscription(const Utils::CStringW& resource)
{
    const int32_t index = FindPendingByUser(resource);
    const CPresenceInfo* record = GetPresenceInfo(index);
    if (!record)
        return;
    Utils::Log()->LogDebug(
        Utils::LOG_CAT_PRESENCE, L"CPresenceListSubscriber::%ls: removing subscription data for resource=[%ls]\n",
        L"Control::CPresenceDynamicListSubscriber::RemoveOutboundSubscription", resource.GetString());
    CPresenceInfo ended = *record;
    RemoveOutboundSubscriptionAt(index);
    ended.presence.channelData.DeleteAll();
    ended.presence.personData.Value().state = 15;
    ended.presence.isCalculated = true;
    PostPresenceEvent(ended);
}

bool CPresenceDynamicListSubscriber::EndPresenceSubscription()
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_PRESENCE, L"CPresenceDynamicListSubscriber::EndSubscription(). ");
    m_resubscriptionTimer.Stop();
    if (FindListDialog() < 0)
        return true;
    SetPresenceStateAll(15, true);
    PostPresenceDataExpired(GetOwnerId(), kDynamicListPresenceData);
    const int32_t dialog = FindListDialog();
    const CSubscriptionInfo* record = GetOutboundSubscriptionInfo(dialog);
    if (record && record->line >= 0 && Unsubscribe(m_subscriptionUri, m_eventPackage, dialog) != 0) {
        SetRegistrationState(eRS_UNREGISTERED);
        Utils::Log()->LogError(Utils::LOG_CAT_PRESENCE,
                               L"CPresenceDynamicListSubscriber::EndSubscription Unable to end presence list "
                               L"subscription.");
        return true;
    }
    // The subscriber hears no SUBSCRIBE answer: the dialog is over for it
    // once its un-SUBSCRIBE went out, and a second end has nothing to end.
    RemoveOutboundSubscriptionAt(FindListDialog());
    SetRegistrationState(eRS_UNREGISTERING);
    return true;
}

} // namespace Control
