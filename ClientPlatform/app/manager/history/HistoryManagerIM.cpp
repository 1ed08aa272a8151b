// Instant-message conversations in the call history: one record per far
// end and day, whose texts are written to that day's file (IMHistoryFolder).
#include "manager/history/HistoryManager.h"

#include "core/base/Logger.h"
#include "manager/history/HistoryText.h"
#include "manager/message/CoreMsgManager.h"
#include "message/CallMiscMessages.h"
#include "message/HistoryVoicemailMessages.h"

#include <ctime>

namespace History {

namespace {

constexpr int64_t kDaySeconds = 24 * 60 * 60;

std::tm LocalTime(int64_t seconds)
{
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&time, &local);
    return local;
}

} // namespace

Utils::CStringW CHistoryManager::IMUserWord(const Utils::CStringW& address, int32_t contactId) const
{
    Utils::CStringW word = IMUserWordOf(address);
    if (word.IsEmpty() && contactId != -1 && m_ports.contactPrimary)
        word = IMUserWordOf(m_ports.contactPrimary(contactId));
    return word;
}

void CHistoryManager::ArmIMSaveTimer()
{
    if (m_imSaveTimer.IsActive())
        m_imSaveTimer.Restart();
    else
        m_imSaveTimer.Start();
}

void CHistoryManager::ProcessIMSessionCreatedEvent(const Msg::CIMSessionCreatedEvent& event)
{
    ZH_LOCK_SCOPE(m_lock);
    if (!m_loggingOn)
        return;
    const int64_t now = Now();
    const std::tm today = LocalTime(now);
    Utils::CStringW text = event.instantMsg;
    Utils::CArray<CCallHistoryData>& records = m_history.callHistoryData;
    for (int i = static_cast<int>(records.GetCount()) - 1; i >= 0; --i) {
        CCallHistoryData& record = *records.GetAt(i);
        if (record.type != Utils::CStringW(L"IM") || record.remoteUsers.GetCount() == 0 ||
            record.remoteUsers.GetAt(0)->farEndAddress != event.remoteAddress)
            continue;
        const int64_t age = now - record.startTime;
        if (age < 0 || age >= kDaySeconds || LocalTime(record.startTime).tm_mday != today.tm_mday)
            continue;
        if (!record.instantMsg.IsEmpty())
            text = event.missed ? record.instantMsg : record.instantMsg + text;
        if (i == static_cast<int>(records.GetCount()) - 1) {
            CRemoteUser& user = *record.remoteUsers.GetAt(0);
            user.name = event.remoteUserName;
            user.contactId = OrDefault(event.remoteUserContactId, -1);
            record.startTime = static_cast<int32_t>(now);
            record.instantMsg = text;
            if (record.incoming)
                record.missed = event.missed;
            m_imPending = true;
            ArmIMSaveTimer();
            MarkDirty();
            BroadcastEntry(record);
            return;
        }
        // An older record of the day is folded into the new one.
        Utils::CArray<int32_t> folded;
        folded.Add(record.callHistoryId);
        BroadcastDeleted(folded, false);
        records.RemoveAt(i);
    }
    CRecordInputs in = RecordInputsOf(event);
    in.remoteExtension = OrDefault(event.remoteUserExtension, Utils::CStringW());
    in.lineAppearanceOwner = OrDefault(event.lineAppearanceOwner, Utils::CStringW());
    in.incoming = !event.outgoing;
    in.imText = text;
    in.missed = event.missed;
    CreateRecord(in);
    if (!text.IsEmpty())
        m_imPending = true;
    MarkDirty();
    ArmIMSaveTimer();
}

bool CHistoryManager::FlushIMHistories()
{
    ZH_LOCK_SCOPE(m_lock);
    if (m_history.callHistoryData.GetCount() == 0)
        m_history.nextSessionId = 0;
    const std::tm today = LocalTime(Now());
    bool written = true;
    for (unsigned i = 0; i < m_history.callHistoryData.GetCount(); ++i) {
        CCallHistoryData& record = *m_history.callHistoryData.GetAt(static_cast<int>(i));
        if (record.type != Utils::CStringW(L"IM") || record.instantMsg.IsEmpty() || record.remoteUsers.GetCount() == 0)
            continue;
        const CRemoteUser& user = *record.remoteUsers.GetAt(0);
        const Utils::CStringW word = IMUserWord(user.farEndAddress, user.contactId);
        if (!m_imFolder.AppendText(word, today.tm_mon + 1, today.tm_mday, record.instantMsg))
            written = false;
        record.instantMsg.Empty();
    }
    m_imPending = false;
    return written;
}

void CHistoryManager::DeleteIMHistoryFile(const CCallHistoryData& record)
{
    if (record.remoteUsers.GetCount() == 0)
        return;
    const std::tm day = LocalTime(record.startTime);
    m_imFolder.DeleteDay(IMUserWordOf(record.remoteUsers.GetAt(0)->farEndAddress), day.tm_mon + 1, day.tm_mday);
}

void CHistoryManager::GetIMHistoryFromFile(const Msg::CGetIMHistoryRequest& request)
{
    const std::tm day = LocalTime(static_cast<int64_t>(request.date));
    Utils::CStringW word = IMUserWordOf(request.xmppId);
    if (word.IsEmpty())
        word = IMUserWord(Utils::CStringW(), request.contactId);
    if (m_imPending) {
        FlushIMHistories();
        m_imSaveTimer.Restart();
    }
    const CIMHistoryRead read =
        m_imFolder.ReadTail(m_imFolder.FileFor(word, day.tm_mon + 1, day.tm_mday), request.size);
    Msg::CGetIMHistoryResponse response;
    response.SetRequestInfo(&request);
    response.statusCode = static_cast<unsigned>(read.status);
    response.reason = read.reason;
    if (read.status == 0)
        response.messages = read.messages;
    GetMessageManager()->SendToSender(&response);
}

} // namespace History
