// The history requests of the application: the list, deletions and the
// clear request.
#include "manager/history/HistoryManager.h"

#include "manager/history/HistoryDeletion.h"
#include "manager/message/CoreMsgManager.h"
#include "message/HistoryVoicemailMessages.h"

namespace History {

void CHistoryManager::GetCallHistoryEntries(const Msg::CGetCallHistoryEntriesRequest& request)
{
    if (m_imPending) {
        FlushIMHistories();
        m_imSaveTimer.Restart();
    }
    Msg::CGetCallHistoryEntriesResponse response;
    response.SetRequestInfo(&request);
    response.callHistoryList.callHistoryData = m_history.callHistoryData;
    m_imFolder.LoadEntries(response.callHistoryList.callHistoryData);
    response.callHistoryList.partialListSent =
        m_history.nextSessionId != static_cast<int32_t>(m_history.callHistoryData.GetCount());
    response.statusCode = 0;
    response.reason = L"Success";
    GetMessageManager()->SendToSender(&response);
}

void CHistoryManager::DeleteCallHistoryEntries(const Msg::CDeleteCallHistoryEntriesRequest& request,
                                               bool duplicateMissed)
{
    const CHistoryDeletion deletion =
        RemoveHistoryRecords(m_history.callHistoryData, request.historyId, request.numberToDelete.Get(),
                             request.numberToDelete.IsSet(), [this](const CCallHistoryData& record) {
                                 if (record.type == Utils::CStringW(L"IM"))
                                     DeleteIMHistoryFile(record);
                             });
    if (deletion.all)
        ClearHistory();
    else if (deletion.removed.GetCount() > 0)
        MarkDirty();
    if (deletion.removed.GetCount() > 0)
        BroadcastDeleted(deletion.removed, request.historyId.GetCount() == 1 && duplicateMissed);
    // A duplicate found by the manager itself has no sender and nobody to
    // answer (sender 0 would be a broadcast).
    if (request.senderId == 0)
        return;
    Msg::CDeleteCallHistoryEntriesResponse response;
    response.SetRequestInfo(&request);
    response.statusCode = static_cast<unsigned>(deletion.status);
    GetMessageManager()->SendToSender(&response);
}

void CHistoryManager::ClearHistory()
{
    for (unsigned i = 0; i < m_history.callHistoryData.GetCount(); ++i) {
        const CCallHistoryData& record = *m_history.callHistoryData.GetAt(static_cast<int>(i));
        if (record.type == Utils::CStringW(L"IM"))
            DeleteIMHistoryFile(record);
    }
    m_history.callHistoryData.DeleteAll();
    MarkDirty();
}

void CHistoryManager::ProcessClearRequest(const Msg::CClearPhoneHistoryRequest& request)
{
    if (request.callHistory) {
        ClearHistory();
        Utils::CArray<int32_t> all;
        all.Add(kAllRecords);
        BroadcastDeleted(all, false);
    }
    Msg::CClearPhoneHistoryResponse response;
    response.SetRequestInfo(&request);
    response.statusCode = 0;
    GetMessageManager()->SendToSender(&response);
}

} // namespace History
