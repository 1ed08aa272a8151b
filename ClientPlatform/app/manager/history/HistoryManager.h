#pragma once
// History::CHistoryManager: the station's call history. It listens on the
// bus ("tHistoryManager") to the session manager's call events and turns
// each call into one record (HistoryManagerRecords.cpp), merges instant
// messages per far end and day into records whose texts go to files of
// their own (HistoryManagerIM.cpp, IMHistoryFolder.h), answers the history
// requests (HistoryManagerRequests.cpp) and keeps the records in
// history.xml (HistoryFile.h), written 15 s after the last change once no
// call is active.
//
// Threads and locks: messages are handled on "tHistoryManager" under the
// manager's re-entrant lock; SetDataSource, End, GetHistoryId and the
// instant-message manager's direct call take the same lock from their own
// threads. Events and responses are posted, never delivered in place.
#include "core/base/StringW.h"
#include "core/base/ZHSyncLock.h"
#include "core/data/HistoryRecords.h"
#include "manager/history/HistoryMap.h"
#include "manager/history/IHistoryDataAdaptor.h"
#include "manager/history/IMHistoryFolder.h"
#include "manager/message/IMessageListenerObserver.h"
#include "manager/message/MessageListener.h"
#include "manager/message/TimerMessage.h"

#include <cstdint>
#include <functional>

namespace Config {
class IConfigurationManager;
}
namespace Msg {
class CCallHistoryEntriesDeletedEvent;
class CClearPhoneHistoryRequest;
class CConfigurationUpdatedEvent;
class CDeleteCallHistoryEntriesRequest;
class CDeliveredEvent;
class CGetCallHistoryEntriesRequest;
class CGetIMHistoryRequest;
class CIMSessionCreatedEvent;
class CIncomingSessionEvent;
class CLoginStatusEvent;
class CRedirectCreatedEvent;
class CSessionCreatedEvent;
class CSessionEndedEvent;
class CSessionRejectedEvent;
class CSessionUpdatedEvent;
} // namespace Msg

namespace History {

// What the manager uses besides the bus; every member may stay unset.
struct CHistoryManagerPorts {
    // The configuration; the process's when none.
    Config::IConfigurationManager* config = nullptr;
    // Seconds since 1970 (UTC); the system clock when none.
    std::function<int64_t()> now;
    // The `primary` field of the contact with the cache id, empty when it
    // is unknown; none while the station has no contact manager.
    std::function<Utils::CStringW(int32_t)> contactPrimary;
};

// The inputs of one record (CreateRecord).
struct CRecordInputs {
    Utils::CStringW remoteName;
    Utils::CStringW remoteAddress;
    Utils::CStringW remoteExtension;
    int32_t contactId = -1;
    Utils::CStringW lineAppearanceOwner;
    int32_t mediaType = 0;
    int32_t sessionId = -1;
    bool incoming = false;
    bool conference = false;
    bool groupPage = false;
    const Utils::CArray<CSingleProperty>* properties = nullptr;
    Utils::CStringW imText;
    bool missed = false;
    int32_t redirectReason = -1;
    Utils::CStringW redirectName;
    Utils::CStringW redirectNumber;
    bool kxzRedirected = false;
    bool privacy = false;
};

// The inputs every session event gives alike.
template <class Event>
CRecordInputs RecordInputsOf(const Event& event)
{
    CRecordInputs in;
    in.remoteName = event.remoteUserName;
    in.remoteAddress = event.remoteAddress;
    in.contactId = event.remoteUserContactId.IsSet() ? event.remoteUserContactId.Get() : -1;
    in.mediaType = event.mediaType;
    in.sessionId = event.connectionId;
    return in;
}

class CHistoryManager : public IMessageListenerObserver, public IHistoryDataObserver {
public:
    enum eTimerId : int { TIMER_SAVE = 0, TIMER_IM_SAVE = 1 };
    static constexpr unsigned kSaveDelayMs = 15000;
    static constexpr int kListenerPriority = 175;
    // Media types of the session events.
    static constexpr int32_t kMediaAudio = 0;
    static constexpr int32_t kMediaIM = 4;

    // The process's manager, made on first use.
    static CHistoryManager* GetInstance();

    explicit CHistoryManager(CHistoryManagerPorts ports = {});
    ~CHistoryManager() override;
    CHistoryManager(const CHistoryManager&) = delete;
    CHistoryManager& operator=(const CHistoryManager&) = delete;

    // Starts "tHistoryManager", reads the settings and loads history.xml
    // from the application data folder. Always true.
    bool Initialize();
    // Stops the listener, saves when dirty, writes pending instant-message
    // texts and leaves the data source; false when a write failed.
    bool End();
    void SetDataSource(IHistoryDataAdaptor* source);
    IHistoryDataAdaptor* GetDataSource()
    {
        ZH_LOCK_SCOPE(m_lock);
        return m_dataSource;
    }

    // The history id of the session's record, -1 when it has none.
    int32_t GetHistoryId(int32_t sessionId);

    // Also called by the instant-message manager on its own thread.
    void ProcessIMSessionCreatedEvent(const Msg::CIMSessionCreatedEvent& event);

    // The bus side: one message, under the lock.
    void OnMessageReceived(Msg::MessagePtr message) override;

    // For tests and the application: a copy of the history.
    CCallHistoryInformation GetHistoryCopy();
    bool IsDirty();
    const Utils::CStringW& GetFilePath() const { return m_filePath; }

private:
    void Dispatch(const Msg::CBaseMessage& message);
    void ProcessTimer(int timerId);
    Config::IConfigurationManager& Configuration() const;
    int64_t Now() const;
    void ReadLoggingSwitches();
    void LoadFile();
    void MarkDirty();
    bool Save();
    void Broadcast(const Msg::CBaseMessage& message);
    void BroadcastDeleted(const Utils::CArray<int32_t>& ids, bool duplicateMissed);
    void BroadcastEntry(const CCallHistoryData& record);
    void ProcessConfigurationUpdatedEvent(const Msg::CConfigurationUpdatedEvent& event);

    // HistoryManagerRequests.cpp
    void GetCallHistoryEntries(const Msg::CGetCallHistoryEntriesRequest& request);
    void DeleteCallHistoryEntries(const Msg::CDeleteCallHistoryEntriesRequest& request, bool duplicateMissed);
    void ProcessClearRequest(const Msg::CClearPhoneHistoryRequest& request);
    void ClearHistory();

    // HistoryManagerRecords.cpp
    bool CreateRecord(const CRecordInputs& inputs);
    int32_t GetNextSessionHistoryRecordId();
    void AddHistoryRecord(int32_t sessionId, const CCallHistoryData& record);
    void ProcessIncomingSessionEvent(const Msg::CIncomingSessionEvent& event);
    void ProcessSessionRejectedEvent(const Msg::CSessionRejectedEvent& event);
    void ProcessRedirectCreatedEvent(const Msg::CRedirectCreatedEvent& event);
    void ProcessSessionCreatedEvent(const Msg::CSessionCreatedEvent& event);
    void ProcessSessionEndedEvent(const Msg::CSessionEndedEvent& event);
    bool EndRecord(int32_t sessionId, bool missed);
    void ProcessDeliveredEvent(const Msg::CDeliveredEvent& event);
    void ProcessSessionUpdatedEvent(const Msg::CSessionUpdatedEvent& event);
    void ReplaceRemoteUser(Utils::CArray<CRemoteUser>& users, const Utils::CStringW& name,
                           const Utils::CStringW& extension, const Utils::CStringW& address, int32_t contactId);
    void ProcessLoginStatusEvent(const Msg::CLoginStatusEvent& event);

    // HistoryManagerIM.cpp
    bool FlushIMHistories();
    void ArmIMSaveTimer();
    void DeleteIMHistoryFile(const CCallHistoryData& record);
    void GetIMHistoryFromFile(const Msg::CGetIMHistoryRequest& request);
    // The word that names a far end's message files (IMHistoryFolder.h).
    Utils::CStringW IMUserWord(const Utils::CStringW& address, int32_t contactId) const;

    CHistoryManagerPorts m_ports;
    CMessageListener m_listener;
    CCallHistoryInformation m_history;
    Msg::CTimerMessage m_saveTimer;
    Msg::CTimerMessage m_imSaveTimer;
    com::qelto::sip::ZHSyncLock m_lock;
    Utils::CStringW m_filePath;
    Utils::CStringW m_sipDomain;
    CHistorySessionMap m_sessionMap;
    int32_t m_maxEntries = 0;
    bool m_loggingOn = false;
    bool m_logBridgedCalls = false;
    bool m_persistent = false;
    bool m_idle = true;
    bool m_dirty = false;
    IHistoryDataAdaptor* m_dataSource = nullptr;
    bool m_imPending = false;
    Utils::CStringW m_shortUserId;
    Utils::CStringW m_longUserId;
    CIMHistoryFolder m_imFolder;
};

} // namespace History
