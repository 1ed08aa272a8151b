// The presence manager's contacts and the core's presence events.
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/WEQUtils.h"
#include "agent/ui/appmanagers/BasePresenceMediator.h"
#include "agent/ui/appmanagers/PresenceManager.h"
#include "message/PresenceMessages.h"

namespace {

constexpr int kEventsErrorLevel = 3;
constexpr int kApplicationChannel = 0;
constexpr int kOfflineAvailability = 1;
constexpr int kDeskPhoneMode = 2;

// The presence as the windows see it.
PresenceInfo ToPresenceInfo(const CPresenceData& data)
{
    PresenceInfo info;
    info.userId = ToQString(data.userId.IsEmpty() ? data.presentity : data.userId);
    info.availability = data.personData.Get().state;
    if (info.availability == kOfflineAvailability) {
        info.note = QStringLiteral("Offline");
    } else {
        for (unsigned i = 0; i < data.channelData.GetCount(); ++i) {
            const CPresenceElement& element = *data.channelData.GetAt(static_cast<int>(i));
            if (element.channel == kApplicationChannel && ToQString(element.contact) == QLatin1String("Note") &&
                element.message.IsSet())
                info.note = ToQString(element.message.Get());
        }
    }
    info.userName = info.userId.section(QLatin1Char('@'), 0, 0);
    return info;
}

void LogMissingInfo()
{
    WEQ_TRACE().SetLevel(kEventsErrorLevel) << "Could not retrieve necessary info";
}

} // namespace

QString PresenceManager::getUserIdFromPhoneNumber(const QString& number)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (!m_mediator) {
        LogMissingInfo();
        return QString();
    }
    const QString domain = m_mediator->getPresenceDomain();
    return domain.isEmpty() ? number : number + QLatin1Char('@') + domain;
}

PresenceInfo PresenceManager::getContactPresence(const QString& userName)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_contactPresence.value(userName);
}

PresenceInfo PresenceManager::getSelfPresence()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_selfPresence;
}

void PresenceManager::requestPresenceForContacts(const QList<ContactRecord>& contacts)
{
    WEQ_TRACE() << "Enter";
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (!m_mediator) {
        WEQ_TRACE().SetLevel(kEventsErrorLevel) << "Could not retrieve presence mediator";
        return;
    }
    if (contacts.isEmpty()) {
        WEQ_TRACE() << "There are no contacts to subscribe. Contact list is empty.";
        return;
    }
    const QString userName = m_mediator->getCurrentUserName();
    QList<CContactInfo> infos;
    for (const ContactRecord& contact : contacts) {
        const QString work = contact.value(QStringLiteral("work")).toString();
        if (work.isEmpty())
            continue;
        CContactInfo info;
        info.contactId.Clear();
        info.userId.Set(ToCString(getUserIdFromPhoneNumber(work)));
        infos << info;
        if (work == userName)
            m_ownContact = true;
    }
    if (!infos.isEmpty())
        generateGetPresenceRequest(infos);
}

void PresenceManager::generateGetPresenceRequest(const QList<CContactInfo>& contacts)
{
    WEQ_TRACE() << "Enter";
    Msg::CGetPresenceRequest request;
    for (const CContactInfo& contact : contacts)
        request.contactsForPresence.Add(contact);
    request.subscribe = true;
    request.expires.Clear();
    m_mediator->sendRequest(&request);
}

void PresenceManager::onContactAdded(const ContactRecord& contact)
{
    contactRecord(contact);
}

void PresenceManager::onContactUpdated(const ContactRecord& contact)
{
    contactRecord(contact);
}

void PresenceManager::contactRecord(const ContactRecord& contact)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const QString work = contact.value(QStringLiteral("work")).toString();
    if (m_mediator && work == m_mediator->getCurrentUserName())
        m_ownContact = true;
    if (!work.isEmpty() && !contact.value(QStringLiteral("isLDAP")).toBool())
        requestPresenceForContacts({contact});
    else
        requestPresenceForContacts({});
}

void PresenceManager::OnPresenceConnectionStatusEvent(Msg::CPresenceConnectionStatusEvent* message)
{
    WEQ_TRACE() << "Enter";
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (message->status == m_connected)
        return;
    m_connected = message->status;
    emit connectionStatusChanged(m_connected);
}

void PresenceManager::OnLocalUserPresenceEvent(Msg::CLocalUserPresenceEvent* message)
{
    WEQ_TRACE() << "Enter";
    localUserPresence(message->presence);
}

void PresenceManager::localUserPresence(const CPresenceData& data)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const PresenceInfo info = ToPresenceInfo(data);
    if (info == m_selfPresence)
        return;
    m_selfPresence = info;
    emit selfPresenceChanged(m_selfPresence);
}

void PresenceManager::OnPresenceEvent(Msg::CPresenceEvent* message)
{
    WEQ_TRACE() << "Enter";
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (!m_mediator) {
        LogMissingInfo();
        return;
    }
    const QString extension = m_mediator->getCurrentUserExtension();
    for (unsigned i = 0; i < message->presData.GetCount(); ++i) {
        const CPresenceData& data = *message->presData.GetAt(static_cast<int>(i));
        const PresenceInfo info = ToPresenceInfo(data);
        if (info.userId == extension) {
            localUserPresence(data);
            if (!m_ownContact)
                continue;
        }
        m_contactPresence.insert(info.userName, info);
        emit contactPresenceUpdated(m_contactPresence.value(info.userName));
    }
}

void PresenceManager::OnPresenceConnectionStatusUpdateEvent(Msg::CPresenceConnectionStatusUpdateEvent* message)
{
    WEQ_TRACE() << "Enter";
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (!m_mediator) {
        LogMissingInfo();
        return;
    }
    const int stage = message->ConnectionStage;
    const int status = message->ConnectionStatus;
    if (m_mediator->getLoginMode() == kDeskPhoneMode && stage == 0 && status == 0) {
        Msg::CContinuePresenceSubscriptionsEvent event;
        m_mediator->sendEvent(&event);
        return;
    }
    // The contact list's subscription completed.
    if (stage != 2 || status != 1)
        return;
    if (m_mediator->getPresenceState() == 2 && m_agentState == 0)
        updateSelfPresenceFromStationState(m_stationState, true);
    else
        updateSelfPresenceFromAgentState(m_agentState, false, m_reasonCode);
    m_ownContact = false;
    emit subscriptionCompleted();
}

void PresenceManager::OnPresenceDataExpiredEvent(Msg::CPresenceDataExpiredEvent* message)
{
    WEQ_TRACE() << "Enter";
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const int type = message->Type;
    if (type == 0 || type == 4) {
        m_selfPresence.availability = -1;
        m_selfPresence.note.clear();
    }
    if (type == 3 || type == 4)
        m_contactPresence.clear();
}

void PresenceManager::OnPresenceSyncEvent(Msg::CPresenceSyncEvent* /*message*/)
{
    WEQ_TRACE() << "Enter";
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (!m_mediator) {
        LogMissingInfo();
        return;
    }
    if (deskPhoneMode())
        return;
    const bool agentSignedIn = m_agentState != 0 && m_agentState != -1;
    const int mode = m_mediator->getPresenceState();
    if (mode == 2 && !agentSignedIn)
        updateSelfPresenceFromStationState(m_stationState, true);
    else if ((mode == 2 || mode == 1) && agentSignedIn)
        updateSelfPresenceFromAgentState(m_agentState, false, m_reasonCode);
}
