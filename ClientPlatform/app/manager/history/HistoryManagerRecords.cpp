// How the session manager's call events become call-history records, and
// how a record's remote party follows the call while it lasts.
#include "manager/history/HistoryManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/IConfigurationManager.h"
#include "manager/history/HistoryDeletion.h"
#include "manager/history/HistoryText.h"
#include "message/CallEventMessages.h"
#include "message/HistoryVoicemailMessages.h"
#include "message/LoginMessages.h"

namespace History {

namespace P = Config::Param;

namespace {

constexpr int kRecordLog = Utils::LOG_CAT_HISTORY;
// Redirect reasons after which the session is not a call of its own.
constexpr int32_t kRedirectCFB = 1;
constexpr int32_t kRedirectTransfer = 9;

Utils::CStringW OwnerOf(const Utils::COptional<CLineAppearance>& appearance)
{
    return appearance.IsSet() ? OrDefault(appearance.Get().owner, Utils::CStringW()) : Utils::CStringW();
}

} // namespace

int32_t CHistoryManager::GetNextSessionHistoryRecordId()
{
    const int32_t maximum = Configuration().GetIntValue(P::CallHistoryMaxEntries, -1);
    if (m_history.callHistoryData.GetCount() > 0 &&
        static_cast<int64_t>(m_history.callHistoryData.GetCount()) == maximum) {
        Utils::Log()->LogInfo(kRecordLog, L"GetNextSessionHistoryRecordId: Calling SendHistoryEntryDeletedEvent().\n");
        Utils::CArray<int32_t> ids;
        ids.Add(m_history.callHistoryData.GetAt(0)->callHistoryId);
        BroadcastDeleted(ids, false);
        m_history.callHistoryData.RemoveAt(0);
    }
    return m_history.nextSessionId++;
}

void CHistoryManager::AddHistoryRecord(int32_t sessionId, const CCallHistoryData& record)
{
    Utils::Log()->LogInfo(kRecordLog, L"AddHistoryRecord: Entry.\n");
    ZH_LOCK_SCOPE(m_lock);
    const Utils::CStringW owner = OrDefault(record.lineAppearanceOwner, Utils::CStringW());
    if (!owner.IsEmpty() && !m_logBridgedCalls)
        return;
    if (m_maxEntries > 0 && m_history.callHistoryData.GetCount() > 0 &&
        m_history.callHistoryData.GetCount() >= static_cast<unsigned>(m_maxEntries)) {
        Utils::Log()->LogInfo(kRecordLog, L"AddHistoryRecord: Calling SendHistoryEntryDeletedEvent().\n");
        Utils::CArray<int32_t> ids;
        ids.Add(m_history.callHistoryData.GetAt(0)->callHistoryId);
        BroadcastDeleted(ids, false);
        m_history.callHistoryData.RemoveAt(0);
    }
    m_history.callHistoryData.Add(record);
    m_sessionMap.AddHistoryInfo(sessionId, record.callHistoryId);
}

bool CHistoryManager::CreateRecord(const CRecordInputs& in)
{
    CCallHistoryData record;
    record.callHistoryId = GetNextSessionHistoryRecordId();

    CRemoteUser user;
    user.name = in.remoteName;
    user.farEndAddress =
        in.mediaType == kMediaIM ? in.remoteAddress : NormalizeFarEndAddress(in.remoteAddress, m_sipDomain);
    user.farEndExtension = in.remoteExtension;
    user.contactId = in.contactId;
    const bool privacy = in.privacy || (in.remoteName.IsEmpty() && in.incoming);
    if (user.name.IsEmpty())
        user.name = AddressUserPart(user.farEndAddress);

    // Calls of the station's own identities on a bridged line are not the
    // station's calls.
    if (!in.lineAppearanceOwner.IsEmpty() && !user.farEndAddress.IsEmpty() &&
        (user.farEndAddress == m_shortUserId || user.farEndAddress == m_longUserId ||
         user.farEndAddress == AddressUserPart(Configuration().GetStringValue(P::SipUserAccount, Utils::CStringW()))))
        return false;

    record.remoteUsers.Add(user);
    record.startTime = static_cast<int32_t>(Now());
    record.incoming = in.incoming;
    record.missed = in.missed;
    record.isConference = in.conference;
    record.isGroupPage = in.groupPage;
    record.lineAppearanceOwner.Set(in.lineAppearanceOwner);
    record.duration = in.missed ? 1 : 0;
    if (in.mediaType == kMediaAudio) {
        record.type = L"voice";
    } else if (in.mediaType == kMediaIM) {
        record.type = L"IM";
        record.instantMsg = in.imText;
    }
    if (in.properties)
        record.properties = *in.properties;
    if (in.redirectReason != -1) {
        CCallRedirectionData redirect;
        redirect.redirectReason = in.redirectReason;
        redirect.redirectName = in.redirectName;
        redirect.redirectNumber = in.redirectNumber;
        redirect.onFailureKxzRedirected = in.kxzRedirected;
        record.redirectData.Set(redirect);
    }
    record.isPrivacyEnabled = privacy;

    AddHistoryRecord(in.sessionId, record);
    if (record.missed || in.mediaType == kMediaIM)
        BroadcastEntry(record);
    Utils::Log()->LogDebug(kRecordLog, L"CreateRecord: Record for session %d has been created.\n", in.sessionId);
    return true;
}

void CHistoryManager::ProcessIncomingSessionEvent(const Msg::CIncomingSessionEvent& event)
{
    if (!m_loggingOn)
        return;
    CRecordInputs in = RecordInputsOf(event);
    in.remoteExtension = OrDefault(event.remoteUserExtension, Utils::CStringW());
    in.lineAppearanceOwner = OwnerOf(event.lineAppearance);
    in.incoming = true;
    in.properties = &event.propertyList;
    in.redirectReason = OrDefault(event.redirectReason, -1);
    in.redirectName = OrDefault(event.redirectName, Utils::CStringW());
    in.redirectNumber = OrDefault(event.redirectNumber, Utils::CStringW());
    in.kxzRedirected = event.KxzRedirected;
    in.privacy = event.idPrivacySet;
    CreateRecord(in);
}

void CHistoryManager::ProcessSessionRejectedEvent(const Msg::CSessionRejectedEvent& event)
{
    if (!m_loggingOn)
        return;
    CRecordInputs in = RecordInputsOf(event);
    in.remoteExtension = OrDefault(event.remoteUserExtension, Utils::CStringW());
    in.lineAppearanceOwner = OrDefault(event.lineAppearanceOwner, Utils::CStringW());
    in.incoming = true;
    in.properties = &event.propertyList;
    in.missed = event.missedCallEntry;
    in.privacy = event.idPrivacySet;
    CreateRecord(in);
}

void CHistoryManager::ProcessRedirectCreatedEvent(const Msg::CRedirectCreatedEvent& event)
{
    if (!m_loggingOn)
        return;
    CRecordInputs in = RecordInputsOf(event);
    in.lineAppearanceOwner = OrDefault(event.lineAppearanceOwner, Utils::CStringW());
    in.incoming = true;
    in.properties = &event.propertyList;
    CreateRecord(in);
}

void CHistoryManager::ProcessSessionCreatedEvent(const Msg::CSessionCreatedEvent& event)
{
    if (!m_loggingOn)
        return;
    const int32_t reason = OrDefault(event.redirectReason, -1);
    if (reason == kRedirectCFB || reason == kRedirectTransfer)
        return;
    if (m_sessionMap.HistoryIdOf(event.connectionId) != -1) {
        Utils::Log()->LogDebug(kRecordLog,
                               L"Call record for session %d already exists. Skipping session record creation.\n",
                               event.connectionId);
        return;
    }
    if (!event.outgoing) {
        for (unsigned i = m_history.callHistoryData.GetCount(); i > 0; --i) {
            const CCallHistoryData& record = *m_history.callHistoryData.GetAt(static_cast<int>(i - 1));
            if (record.incoming && record.missed) {
                Msg::CDeleteCallHistoryEntriesRequest duplicate;
                duplicate.historyId.Add(record.callHistoryId);
                DeleteCallHistoryEntries(duplicate, true);
                break;
            }
        }
    }
    CRecordInputs in = RecordInputsOf(event);
    in.remoteExtension = OrDefault(event.remoteUserExtension, Utils::CStringW());
    in.lineAppearanceOwner = OwnerOf(event.lineAppearance);
    in.incoming = !event.outgoing;
    in.groupPage = event.groupPagingCall;
    in.properties = &event.propertyList;
    CreateRecord(in);
}

void CHistoryManager::ProcessSessionEndedEvent(const Msg::CSessionEndedEvent& event)
{
    Utils::Log()->LogInfo(kRecordLog, L"ProcessSessionEndedEvent: Entry.\n");
    EndRecord(event.connectionId, event.missed);
    Utils::Log()->LogDebug(kRecordLog, L"ProcessSessionEndedEvent: Record for session %d has been completed.\n",
                           event.connectionId);
}

bool CHistoryManager::EndRecord(int32_t sessionId, bool missed)
{
    ZH_LOCK_SCOPE(m_lock);
    const CHistoryMap* entry = m_sessionMap.Find(sessionId);
    CCallHistoryData* record = entry ? FindRecord(m_history.callHistoryData, entry->historyId) : nullptr;
    if (entry)
        m_sessionMap.RemoveHistoryInfo(sessionId);
    if (!record) {
        Utils::Log()->LogWarning(kRecordLog,
                                 L"EndRecord: Unable to locate call record for session %d (may be due to multiple "
                                 L"EndRecord requests )\n",
                                 sessionId);
        return false;
    }
    const bool noFarEnd = record->remoteUsers.GetCount() == 0 || record->remoteUsers.GetAt(0)->farEndAddress.IsEmpty();
    const bool pickup =
        record->properties.GetCount() > 0 && record->properties.GetAt(0)->name == Utils::CStringW(L"call-pickup");
    if (noFarEnd && !record->isConference && !pickup) {
        // An abandoned dial: nobody was called.
        RemoveRecord(m_history.callHistoryData, record);
        return true;
    }
    record->duration = static_cast<int32_t>(Now() - record->startTime);
    record->missed = missed;
    record->entryEnded = true;
    Utils::Log()->LogInfo(kRecordLog, L"EndRecord: Calling SendCallHistoryEntryEvent().\n");
    BroadcastEntry(*record);
    MarkDirty();
    return true;
}

void CHistoryManager::ProcessDeliveredEvent(const Msg::CDeliveredEvent& event)
{
    CHistoryMap* entry = m_sessionMap.Find(event.connectionId);
    CCallHistoryData* record = entry ? FindRecord(m_history.callHistoryData, entry->historyId) : nullptr;
    if (!record) {
        Utils::Log()->LogError(kRecordLog, L"ProcessDeliveredEvent: Unable to locate call record for session %d.\n",
                               event.connectionId);
        return;
    }
    if (record->remoteUsers.GetCount() == 0) {
        if (!event.remoteUserName.IsEmpty())
            Utils::Log()->LogError(kRecordLog,
                                   L"ProcessDeliveredEvent: Received name in delivered event for session %d, but no "
                                   L"remote user exists.\n",
                                   event.connectionId);
        return;
    }
    if (entry->remoteIdentified)
        return;
    CRemoteUser& user = *record->remoteUsers.GetAt(0);
    user.farEndAddress = NormalizeFarEndAddress(event.RemoteAddress, m_sipDomain);
    user.farEndExtension = event.RemoteUserExtension;
    if (!event.remoteUserName.IsEmpty()) {
        user.name = TrimName(event.remoteUserName);
        if (Configuration().GetStringValue(P::SipUserAccount, Utils::CStringW()) != event.PAIURL)
            entry->remoteIdentified = true;
    }
    Utils::Log()->LogDebug(kRecordLog, L"Record for session %d has been updated.\n", event.connectionId);
}

void CHistoryManager::ReplaceRemoteUser(Utils::CArray<CRemoteUser>& users, const Utils::CStringW& name,
                                        const Utils::CStringW& extension, const Utils::CStringW& address,
                                        int32_t contactId)
{
    users.DeleteAll();
    CRemoteUser user;
    user.name = name;
    user.contactId = contactId;
    user.farEndAddress = NormalizeFarEndAddress(address, m_sipDomain);
    user.farEndExtension = extension;
    if (user.name.IsEmpty())
        user.name = AddressUserPart(user.farEndAddress);
    users.Add(user);
}

void CHistoryManager::ProcessSessionUpdatedEvent(const Msg::CSessionUpdatedEvent& event)
{
    CHistoryMap* entry = m_sessionMap.Find(event.connectionId);
    CCallHistoryData* record = entry ? FindRecord(m_history.callHistoryData, entry->historyId) : nullptr;
    if (!record) {
        Utils::Log()->LogError(kRecordLog,
                               L"ProcessSessionUpdatedEvent: Unable to locate call record for session %d.\n",
                               event.connectionId);
        return;
    }
    if (entry->remoteIdentified)
        return;
    const Utils::CStringW name = TrimName(OrDefault(event.remoteUserName, Utils::CStringW()));
    const Utils::CStringW extension = OrDefault(event.remoteUserExtension, Utils::CStringW());
    Utils::CStringW address = OrDefault(event.remoteAddress, Utils::CStringW());
    const int32_t contactId = OrDefault(event.remoteUserContactId, -1);
    bool blank = true;
    for (unsigned i = 0; i < record->remoteUsers.GetCount(); ++i) {
        const CRemoteUser& user = *record->remoteUsers.GetAt(static_cast<int>(i));
        blank = blank && user.name.IsEmpty() && user.farEndAddress.IsEmpty() && user.farEndExtension.IsEmpty();
    }
    if (event.inDialingState || blank) {
        ReplaceRemoteUser(record->remoteUsers, name, extension, address, contactId);
        Utils::Log()->LogDebug(kRecordLog, L"Record for session %d has been updated.\n", event.connectionId);
        return;
    }
    if (IsDottedIPv4(address))
        address = record->remoteUsers.GetAt(0)->farEndAddress;
    ReplaceRemoteUser(record->remoteUsers, name, extension, address, contactId);
    if (Configuration().GetStringValue(P::SipUserAccount, Utils::CStringW()) != event.PAIURL)
        entry->remoteIdentified = true;
    Utils::Log()->LogDebug(kRecordLog, L"Record for session %d has been updated.\n", event.connectionId);
}

void CHistoryManager::ProcessLoginStatusEvent(const Msg::CLoginStatusEvent& event)
{
    if (!event.registered || event.userName.IsEmpty() || event.prevUserName.IsEmpty() ||
        event.userName == event.prevUserName || AddressUserPart(event.userName) == Utils::CStringW(L"anonymous") ||
        m_history.callHistoryData.GetCount() == 0)
        return;
    ClearHistory();
    Utils::CArray<int32_t> all;
    all.Add(-1);
    BroadcastDeleted(all, false);
}

} // namespace History
