#include "manager/history/LocalHistoryAdaptor.h"

#include "core/base/DateTime.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/history/HistoryDeletion.h"
#include "manager/history/HistoryFile.h"
#include "manager/history/HistoryText.h"

namespace P = Config::Param;

namespace {

constexpr int kAdaptorLog = Utils::LOG_CAT_HISTORY;
constexpr int kAdaptorSessionLog = Utils::LOG_CAT_SESSION;

} // namespace

CLocalHistoryAdaptor::CLocalHistoryAdaptor(Config::IConfigurationManager* config) : m_config(config) {}

Config::IConfigurationManager& CLocalHistoryAdaptor::Configuration() const
{
    return m_config ? *m_config : *Config::CConfigurationManager::GetInstance();
}

bool CLocalHistoryAdaptor::Initialize()
{
    const Utils::CStringW folder = Configuration().GetApplicationDataPath();
    m_filePath = History::InDataFolder(folder, L"history.xml");
    m_maxEntries = Configuration().GetIntValue(P::CallHistoryMaxEntries, -1);
    m_history = CCallHistoryInformation();
    switch (History::LoadHistoryFile(m_filePath, m_history)) {
    case History::eHistoryLoad::Missing:
        Utils::Log()->LogInfo(kAdaptorLog, L"Initialize History file: '%ls' doesnot exists.\n", m_filePath.GetString());
        if (History::CreateEmptyHistoryFile(m_filePath))
            Utils::Log()->LogInfo(kAdaptorLog, L"Initialize Empty History File '%ls' created.\n",
                                  m_filePath.GetString());
        return true;
    case History::eHistoryLoad::Unreadable:
        Utils::Log()->LogError(kAdaptorLog, L"Initialize Unable to open history file '%ls'.\n", m_filePath.GetString());
        return true;
    case History::eHistoryLoad::Loaded:
    case History::eHistoryLoad::Damaged:
        break;
    }
    History::TrimHistory(m_history, m_maxEntries);
    for (unsigned i = 0; i < m_observers.GetCount(); ++i)
        (*m_observers.GetAt(static_cast<int>(i)))->OnHistoryLoaded(m_history.callHistoryData);
    return true;
}

void CLocalHistoryAdaptor::GetHistoryRecords(Utils::CArray<CCallHistoryData>& records)
{
    records = m_history.callHistoryData;
}

int32_t CLocalHistoryAdaptor::GetHistoryIdFromSessionId(int32_t sessionId)
{
    const int32_t id = m_sessionMap.HistoryIdOf(sessionId);
    if (id == -1)
        Utils::Log()->LogDebug(
            kAdaptorLog, L"GetHistoryIdFromSessionId: Unable to find History Id for Session Id '%d'.\n", sessionId);
    return id;
}

void CLocalHistoryAdaptor::GetHistoryRecord(int32_t historyId, CCallHistoryData& record)
{
    if (const CCallHistoryData* found = History::FindRecord(m_history.callHistoryData, historyId))
        record = *found;
}

void CLocalHistoryAdaptor::NotifyDeleted(const Utils::CArray<int32_t>& ids)
{
    for (unsigned i = 0; i < m_observers.GetCount(); ++i)
        (*m_observers.GetAt(static_cast<int>(i)))->OnHistoryRecordsDeleted(ids);
}

void CLocalHistoryAdaptor::RemoveOldest()
{
    Utils::CArray<int32_t> ids;
    ids.Add(m_history.callHistoryData.GetAt(0)->callHistoryId);
    m_history.callHistoryData.RemoveAt(0);
    NotifyDeleted(ids);
}

int32_t CLocalHistoryAdaptor::GetNextSessionHistoryRecordId()
{
    const int32_t maximum = Configuration().GetIntValue(P::CallHistoryMaxEntries, -1);
    if (m_history.callHistoryData.GetCount() > 0 &&
        static_cast<int64_t>(m_history.callHistoryData.GetCount()) == maximum) {
        Utils::Log()->LogInfo(kAdaptorLog, L"GetNextSessionHistoryRecordId: the call history size has exceeded its "
                                           L"maximum limit, remove the oldest record.\n");
        RemoveOldest();
    }
    return m_history.nextSessionId++;
}

void CLocalHistoryAdaptor::AddHistoryRecord(int32_t sessionId, const CCallHistoryData& record)
{
    Utils::Log()->LogInfo(kAdaptorLog, L"AddHistoryRecord: Entry.\n");
    if (m_maxEntries > 0 && m_history.callHistoryData.GetCount() > 0 &&
        m_history.callHistoryData.GetCount() >= static_cast<unsigned>(m_maxEntries)) {
        Utils::Log()->LogInfo(kAdaptorLog, L"AddHistoryRecord: the call history size has exceeded its maximum limit, "
                                           L"remove the oldest record.\n");
        RemoveOldest();
    }
    m_history.callHistoryData.Add(record);
    m_sessionMap.AddHistoryInfo(sessionId, record.callHistoryId);
}

void CLocalHistoryAdaptor::CreateHistoryRecord(int32_t sessionId, CCallHistoryData& record)
{
    Utils::Log()->LogDebug(kAdaptorLog, L"CLocalHistoryAdaptor::CreateHistoryRecord entered\n");
    if (m_sessionMap.HistoryIdOf(sessionId) != -1) {
        Utils::Log()->LogDebug(kAdaptorLog,
                               L"CreateHistoryRecord: Call record for session %d already exists. Skipping session "
                               L"record creation.\n",
                               sessionId);
        return;
    }
    record.callHistoryId = GetNextSessionHistoryRecordId();
    AddHistoryRecord(sessionId, record);
}

CCallHistoryData* CLocalHistoryAdaptor::RecordOfSession(int32_t sessionId) const
{
    const int32_t id = m_sessionMap.HistoryIdOf(sessionId);
    return id == -1 ? nullptr : History::FindRecord(m_history.callHistoryData, id);
}

void CLocalHistoryAdaptor::EndHistoryRecord(int32_t sessionId, bool missed)
{
    Utils::Log()->LogDebug(kAdaptorSessionLog, L"7535: EndHistoryRecord: nSessionID = %d\n", sessionId);
    CCallHistoryData* record = RecordOfSession(sessionId);
    if (!record) {
        if (Configuration().GetIntValue(P::LoginMode, 0) != kLoginModeTelecommuter) {
            Utils::Log()->LogWarning(kAdaptorLog,
                                     L"EndHistoryRecord: Unable to locate call record for session %d (may be due to "
                                     L"multiple EndRecord requests )\n",
                                     sessionId);
            Utils::Log()->LogWarning(kAdaptorSessionLog,
                                     L"7535: EndHistoryRecord: Unable to locate call record for session %d (may be "
                                     L"due to multiple EndRecord requests )\n",
                                     sessionId);
        }
        return;
    }
    m_sessionMap.RemoveHistoryInfo(sessionId);
    const CRemoteUser* user = record->remoteUsers.GetCount() > 0 ? record->remoteUsers.GetAt(0) : nullptr;
    if ((!user || (user->farEndAddress.IsEmpty() && user->name.IsEmpty())) && !record->isConference) {
        History::RemoveRecord(m_history.callHistoryData, record);
        Utils::Log()->LogInfo(kAdaptorSessionLog, L"7535: this record has no far-end address\n");
        return;
    }
    record->duration = static_cast<int32_t>(Utils::CDateTime::CurrentTime().GetTime() - record->startTime);
    record->missed = missed;
    Utils::Log()->LogInfo(kAdaptorLog, L"EndHistoryRecord: Calling OnHistoryRecordAdded().\n");
    for (unsigned i = 0; i < m_observers.GetCount(); ++i)
        (*m_observers.GetAt(static_cast<int>(i)))->OnHistoryRecordAdded(*record);
}

void CLocalHistoryAdaptor::ProcessDeliveredEvent(int32_t sessionId, const Utils::CStringW& name,
                                                 const Utils::CStringW& address, const Utils::CStringW& extension)
{
    CCallHistoryData* record = RecordOfSession(sessionId);
    if (!record) {
        Utils::Log()->LogError(kAdaptorLog, L"ProcessDeliveredEvent: Unable to locate call record for session %d.\n",
                               sessionId);
        return;
    }
    if (record->remoteUsers.GetCount() == 0) {
        if (!name.IsEmpty())
            Utils::Log()->LogError(kAdaptorLog,
                                   L"ProcessDeliveredEvent: Received name in delivered event for session %d, but no "
                                   L"remote user exists.\n",
                                   sessionId);
        return;
    }
    CRemoteUser& user = *record->remoteUsers.GetAt(0);
    user.farEndAddress = History::NormalizeFarEndAddress(address, m_sipDomain);
    user.farEndExtension = extension;
    const Utils::CStringW trimmed = History::TrimName(name);
    if (!trimmed.IsEmpty())
        user.name = trimmed;
    Utils::Log()->LogDebug(kAdaptorLog, L"Record for session %d has been updated.\n", sessionId);
}

void CLocalHistoryAdaptor::ReplaceRemoteUsers(CCallHistoryData& record, const Utils::CStringW& name,
                                              const Utils::CStringW& address, int32_t contactId) const
{
    record.remoteUsers.DeleteAll();
    CRemoteUser user;
    user.name = name;
    user.farEndAddress = History::NormalizeFarEndAddress(address, m_sipDomain);
    user.contactId = contactId;
    if (user.name.IsEmpty())
        user.name = History::AddressUserPart(user.farEndAddress);
    record.remoteUsers.Add(user);
}

void CLocalHistoryAdaptor::UpdateHistoryRecord(bool replace, int32_t sessionId, const Utils::CStringW& name,
                                               const Utils::CStringW& address, int32_t contactId)
{
    Utils::Log()->LogDebug(kAdaptorLog,
                           L"CLocalHistoryAdaptor::UpdateHistoryRecord: SessionId= %d,  RemoteUserName=%ls, "
                           L"RemoteUserAddress= %ls.\n",
                           sessionId, name.GetString(), address.GetString());
    Utils::CStringW user = History::AddressUserPart(address);
    CCallHistoryData* record = RecordOfSession(sessionId);
    if (!record) {
        if (Configuration().GetIntValue(P::LoginMode, 0) == kLoginModeTelecommuter &&
            user == Configuration().GetStringValue(P::TelecommuteNumber, Utils::CStringW()))
            return;
        Utils::Log()->LogError(
            kAdaptorLog, L"ProcessSessionUpdatedEvent: Unable to locate call record for session %d.\n", sessionId);
        return;
    }
    if (name.IsEmpty() && user.IsEmpty())
        return;
    if (replace || record->remoteUsers.GetCount() == 0) {
        ReplaceRemoteUsers(*record, name, user, contactId);
        Utils::Log()->LogDebug(kAdaptorLog, L"Record for session %d has been updated.\n", sessionId);
        return;
    }
    History::CHistoryMap* entry = m_sessionMap.Find(sessionId);
    if (entry->remoteIdentified)
        return;
    const Utils::CStringW current = record->remoteUsers.GetAt(0)->farEndAddress;
    if (History::IsDottedIPv4(user) || (user.IsEmpty() && !current.IsEmpty()))
        user = current;
    ReplaceRemoteUsers(*record, name, user, contactId);
    CRemoteUser& first = *record->remoteUsers.GetAt(0);
    const Utils::CStringW ownUser =
        History::AddressUserPart(Configuration().GetStringValue(P::SipUserAccount, Utils::CStringW()));
    if (first.farEndAddress.IsEmpty() || first.name.IsEmpty() || first.name == ownUser ||
        first.name == Utils::CStringW(L"OPERATOR") || first.name.StartsWith(L"*") || first.name.StartsWith(L"#"))
        entry->remoteIdentified = false;
    else if (first.name == Utils::CStringW(L"CALL FROM"))
        first.name.Empty();
    Utils::Log()->LogDebug(
        kAdaptorLog, L"Record for session %d has been updated: farEndAddr: <%ls>, farEndExt: <%ls>, Name: <%ls>\n",
        sessionId, first.farEndAddress.GetString(), first.farEndExtension.GetString(), first.name.GetString());
}

int32_t CLocalHistoryAdaptor::DeleteHistoryRecords(const Utils::CArray<int32_t>& historyIds, int32_t numberToDelete,
                                                   bool numberGiven)
{
    const History::CHistoryDeletion deletion =
        History::RemoveHistoryRecords(m_history.callHistoryData, historyIds, numberToDelete, numberGiven, nullptr);
    if (deletion.all)
        m_history.callHistoryData.DeleteAll();
    if (deletion.removed.GetCount() > 0)
        NotifyDeleted(deletion.removed);
    return deletion.status;
}

void CLocalHistoryAdaptor::DeleteHistoryRecord(int32_t historyId)
{
    const int index = History::IndexOfRecord(m_history.callHistoryData, historyId);
    if (index < 0)
        return;
    m_history.callHistoryData.RemoveAt(index);
    Utils::CArray<int32_t> ids;
    ids.Add(historyId);
    NotifyDeleted(ids);
}

bool CLocalHistoryAdaptor::Save()
{
    if (!History::SaveHistoryFile(m_filePath, m_history, History::eHistoryLayout::Adaptor)) {
        Utils::Log()->LogError(kAdaptorLog, L"Save: Unable to write history file '%ls'.\n", m_filePath.GetString());
        return false;
    }
    return true;
}

void CLocalHistoryAdaptor::ProcessLoginStatus(bool registered)
{
    if (!registered)
        return;
    Config::IConfigurationManager& config = Configuration();
    const Utils::CStringW previous = config.GetStringValue(P::PrevSipUserAccount, Utils::CStringW());
    const Utils::CStringW current = config.GetStringValue(P::SipUserAccount, Utils::CStringW());
    m_sipDomain = config.GetStringValue(P::SipDomain, Utils::CStringW());
    if (previous.IsEmpty() || previous == current || m_history.callHistoryData.GetCount() == 0)
        return;
    m_history.callHistoryData.DeleteAll();
    Utils::CArray<int32_t> all;
    all.Add(History::kAllRecords);
    NotifyDeleted(all);
}

void CLocalHistoryAdaptor::AddObserver(IHistoryDataObserver* observer)
{
    if (!observer)
        return;
    for (unsigned i = 0; i < m_observers.GetCount(); ++i)
        if (*m_observers.GetAt(static_cast<int>(i)) == observer)
            return;
    m_observers.Add(observer);
}

void CLocalHistoryAdaptor::RemoveObserver(IHistoryDataObserver* observer)
{
    m_observers.RemoveValue(observer);
}
