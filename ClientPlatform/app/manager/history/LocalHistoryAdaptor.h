/*
 * Holds call records in memory and offers them through two interfaces, looked up either by history
 * id or by the session a call belongs to. m_history carries the records together with the next id
 * to give out, and m_sessionMap is kept beside it for the way from a session to its record. The
 * helpers in the private part work on that same state, so a change to one member has to keep the
 * other in step. Initialize is a step of its own after construction.
 */
#pragma once
// CLocalHistoryAdaptor: a call-history data source that keeps records by
// session in memory and in history.xml (the adaptor's layout of
// HistoryFile.h), and tells its observers of every change, synchronously on
// the caller's thread. It has no lock and no thread: a caller that uses it
// from several threads serialises its calls.
#include "core/base/StringW.h"
#include "core/data/HistoryRecords.h"
#include "manager/config/ConfigDataAdaptor.h"
#include "manager/history/HistoryMap.h"
#include "manager/history/IHistoryDataAdaptor.h"

namespace Config {
class IConfigurationManager;
}

class CLocalHistoryAdaptor : public IBaseAdaptor, public IHistoryDataAdaptor {
public:
    static constexpr const wchar_t* kName = L"LocalHistoryAdaptor";
    static constexpr int32_t kLoginModeTelecommuter = 3;

    // The configuration; the process's when none.
    explicit CLocalHistoryAdaptor(Config::IConfigurationManager* config = nullptr);

    Utils::CStringW GetName() const override { return Utils::CStringW(kName); }

    bool Initialize() override;
    // Hands out the live array, not a copy: a change made through the reference tells no observer,
    // and the reference ends with the adaptor.
    Utils::CArray<CCallHistoryData>& GetHistory() override { return m_history.callHistoryData; }
    void GetHistoryRecords(Utils::CArray<CCallHistoryData>& records) override;
    int32_t GetHistoryIdFromSessionId(int32_t sessionId) override;
    void GetHistoryRecord(int32_t historyId, CCallHistoryData& record) override;
    void CreateHistoryRecord(int32_t sessionId, CCallHistoryData& record) override;
    void EndHistoryRecord(int32_t sessionId, bool missed) override;
    void ProcessDeliveredEvent(int32_t sessionId, const Utils::CStringW& name, const Utils::CStringW& address,
                               const Utils::CStringW& extension) override;
    void UpdateHistoryRecord(bool replace, int32_t sessionId, const Utils::CStringW& name,
                             const Utils::CStringW& address, int32_t contactId) override;
    int32_t DeleteHistoryRecords(const Utils::CArray<int32_t>& historyIds, int32_t numberToDelete,
                                 bool numberGiven) override;
    void DeleteHistoryRecord(int32_t historyId) override;
    // Constantly 0, as changes are made within the call and nothing is queued for later.
    int32_t GetPendingOperations() override { return 0; }
    bool Save() override;
    void ProcessLoginStatus(bool registered) override;
    void AddObserver(IHistoryDataObserver* observer) override;
    void RemoveObserver(IHistoryDataObserver* observer) override;

    const Utils::CStringW& GetFilePath() const { return m_filePath; }

private:
    Config::IConfigurationManager& Configuration() const;
    int32_t GetNextSessionHistoryRecordId();
    void AddHistoryRecord(int32_t sessionId, const CCallHistoryData& record);
    void RemoveOldest();
    // Const, yet the record it points to is writable, so a caller can change the history through
    // it.
    CCallHistoryData* RecordOfSession(int32_t sessionId) const;
    void ReplaceRemoteUsers(CCallHistoryData& record, const Utils::CStringW& name, const Utils::CStringW& address,
                            int32_t contactId) const;
    void NotifyDeleted(const Utils::CArray<int32_t>& ids);

    Config::IConfigurationManager* m_config;
    // Plain pointers that keep no observer alive: an observer has to be removed before it is
    // destroyed.
    Utils::CArray<IHistoryDataObserver*> m_observers;
    Utils::CStringW m_filePath;
    Utils::CStringW m_sipDomain;
    CCallHistoryInformation m_history;
    History::CHistorySessionMap m_sessionMap;
    // 0 until it is set after construction.
    int32_t m_maxEntries = 0;
};
