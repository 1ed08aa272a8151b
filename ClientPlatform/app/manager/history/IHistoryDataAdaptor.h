#pragma once
// A source of call-history data and its observers. The adaptor manager
// hands the history manager its source; the source reports its changes
// through the observer operations, synchronously on the caller's thread.
#include "core/base/Array.h"
#include "core/data/HistoryRecords.h"

#include <cstdint>

class IHistoryDataObserver {
public:
    virtual ~IHistoryDataObserver() = default;
    virtual void OnHistoryLoaded(const Utils::CArray<CCallHistoryData>& /*records*/) {}
    virtual void OnHistoryRecordAdded(const CCallHistoryData& /*record*/) {}
    virtual void OnHistoryRecordsDeleted(const Utils::CArray<int32_t>& /*historyIds*/) {}
};

class IHistoryDataAdaptor {
public:
    virtual ~IHistoryDataAdaptor() = default;
    // Loads the source's file; true when the source is ready.
    virtual bool Initialize() = 0;
    virtual Utils::CArray<CCallHistoryData>& GetHistory() = 0;
    // Replaces the array's content with copies of every record, oldest first.
    virtual void GetHistoryRecords(Utils::CArray<CCallHistoryData>& records) = 0;
    // The history id of the session's record; -1 when it has none.
    virtual int32_t GetHistoryIdFromSessionId(int32_t sessionId) = 0;
    // Copies the record of the id into `record` (unchanged when none).
    virtual void GetHistoryRecord(int32_t historyId, CCallHistoryData& record) = 0;
    virtual void CreateHistoryRecord(int32_t sessionId, CCallHistoryData& record) = 0;
    virtual void EndHistoryRecord(int32_t sessionId, bool missed) = 0;
    virtual void ProcessDeliveredEvent(int32_t sessionId, const Utils::CStringW& name, const Utils::CStringW& address,
                                       const Utils::CStringW& extension) = 0;
    virtual void UpdateHistoryRecord(bool replace, int32_t sessionId, const Utils::CStringW& name,
                                     const Utils::CStringW& address, int32_t contactId) = 0;
    // Status 0, or 14 when neither the ids nor the number name records.
    virtual int32_t DeleteHistoryRecords(const Utils::CArray<int32_t>& historyIds, int32_t numberToDelete,
                                         bool numberGiven) = 0;
    virtual void DeleteHistoryRecord(int32_t historyId) = 0;
    virtual int32_t GetPendingOperations() = 0;
    // Writes the file; false when it cannot be written.
    virtual bool Save() = 0;
    virtual void ProcessLoginStatus(bool registered) = 0;
    virtual void AddObserver(IHistoryDataObserver* observer) = 0;
    virtual void RemoveObserver(IHistoryDataObserver* observer) = 0;
};
