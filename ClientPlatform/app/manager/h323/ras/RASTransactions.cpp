/*
 * Supplies the H.225 RAS stack with transaction records and timers through one table of callbacks.
 * A record is allocated from a fixed array and bound to a sequence number, by which it can be
 * found until it is detached or freed. Timer starts and stops go to the shared H.323 timer and are
 * also reported to the existing CRASControl, which gets the expiries through RASTimerCallback. The
 * registration time-outs depend on the state of that object and on a position in the short
 * keep-alive cycle kept here.
 */
#include "manager/h323/ras/RASTransactions.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/h323/H323Timer.h"
#include "manager/h323/ras/RASControl.h"
#include "manager/h323/ras/RASPreparedValues.h"

#include <array>

namespace H323::ras {

namespace {

// The stack sees only the address of the embedded transaction. Being in use and being bound are
// separate: a detached record can no longer be found by its number but stays reserved until it is
// freed.
struct SRASTransactionRecord {
    QxH225RASTransaction transaction{};
    uint16_t sequenceNumber = 0;
    bool inUse = false;
    bool bound = false;
};

std::array<SRASTransactionRecord, kTransactionRecords> g_rasRecords;
// Which of the three time-outs of a short keep-alive cycle comes next.
int g_rasShortKeepAliveSend = 0;

// Without server-opened signalling a keep-alive registration waits 45 s
// for its answer; with it and the short keep-alive on, the sends of one
// cycle wait 3, 3 and 9 s.
uint32_t RRQTimeoutSeconds(uint32_t seconds)
{
    CRASControl* ras = CRASControl::Existing();
    const bool tts = ras != nullptr && ras->TTSInUse();
    // With a prepared time to live above 0 the 45 s replace the value passed in; with 0 that value
    // stays.
    if (!tts)
        return PreparedValues().timeToLive > 0 ? 45 : seconds;
    if (!ras->ShortKeepAliveActive())
        return seconds;
    // Positions 0 and 1 give 3 s and position 2 gives 9 s, then the count returns to 0. A full
    // cycle adds up to 15 s.
    const uint32_t timeout = g_rasShortKeepAliveSend == 2 ? 9 : 3;
    g_rasShortKeepAliveSend = (g_rasShortKeepAliveSend + 1) % 3;
    Utils::Log()->LogDebug(Utils::LOG_CAT_SIGNAL, "RAS usStartTimer : Short KA timeout set to %d secs", int(timeout));
    return timeout;
}

SRASTransactionRecord* RecordOf(const QxH225RASTransaction* transaction)
{
    for (SRASTransactionRecord& record : g_rasRecords)
        if (&record.transaction == transaction)
            return &record;
    return nullptr;
}

QxStatus AllocateRecord(QxH225RASTransaction** transaction, void*)
{
    for (SRASTransactionRecord& record : g_rasRecords) {
        if (record.inUse)
            continue;
        // Wipes what the last user left, so a reused record starts unbound and with sequence
        // number 0.
        record = SRASTransactionRecord();
        record.inUse = true;
        *transaction = &record.transaction;
        return 0;
    }
    return kQxRASInvalidArgument;
}

void FreeRecord(QxH225RASTransaction* transaction, void*)
{
    // Clearing this one mark is enough: FindRecord skips records not in use, and the next
    // allocation resets the rest. A pointer from outside the array is ignored.
    if (SRASTransactionRecord* record = RecordOf(transaction))
        record->inUse = false;
}

int FindRecord(uint16_t sequenceNumber, QxH225RASTransaction** transaction, void*)
{
    for (SRASTransactionRecord& record : g_rasRecords)
        if (record.inUse && record.bound && record.sequenceNumber == sequenceNumber) {
            *transaction = &record.transaction;
            return 0;
        }
    return -1;
}

int DetachRecord(uint16_t sequenceNumber, QxH225RASTransaction** transaction, void* host)
{
    if (FindRecord(sequenceNumber, transaction, host) != 0)
        return -1;
    // RecordOf cannot return null here, because FindRecord has just taken the pointer from the
    // same array.
    RecordOf(*transaction)->bound = false;
    return 0;
}

QxStatus BindRecord(uint16_t sequenceNumber, QxH225RASTransaction* transaction, void*)
{
    SRASTransactionRecord* record = RecordOf(transaction);
    if (record == nullptr || !record->inUse)
        return kQxRASInvalidArgument;
    record->sequenceNumber = sequenceNumber;
    record->bound = true;
    return 0;
}

QxStatus usStartTimer(uint32_t timerCode, void** handle, QxH225RASTransaction* transaction, void*, uint32_t seconds)
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_SIGNAL, "RAS : usStartTimer: timerId: %d timeout=%d seconds", timerCode,
                           seconds);
    // Without a message the wait given by the stack is used unchanged; only the two registration
    // timers have theirs worked out anew.
    if (transaction == nullptr || transaction->message == nullptr)
        Utils::Log()->LogDebug(Utils::LOG_CAT_SIGNAL, "RAS usStartTimer : Cannot get Message Type");
    else if (timerCode == QX_RAS_RRQ || timerCode == QX_RAS_KEEP_ALIVE_RRQ)
        seconds = RRQTimeoutSeconds(seconds);
    SH323TimerSlot* slot = nullptr;
    const int rc =
        CH323Timer::Instance().startTimer(int(timerCode), &slot, transaction, int(seconds), RASTimerCallback);
    *handle = slot;
    if (CRASControl* ras = CRASControl::Existing())
        ras->SetTransactionTimer(slot);
    else
        Utils::Log()->LogDebug(Utils::LOG_CAT_SIGNAL, "RAS: usStartTimer null ptr");
    return QxStatus(rc);
}

QxStatus usStopTimer(void* handle, void*)
{
    // The control object lets go of the slot before it is cancelled, so it does not keep a pointer
    // to a timer that has ended.
    if (CRASControl* ras = CRASControl::Existing())
        ras->ForgetTransactionTimer(static_cast<SH323TimerSlot*>(handle));
    return QxStatus(CH323Timer::Instance().cancelTimer(static_cast<SH323TimerSlot*>(handle)));
}

} // namespace

void RASTimerCallback(SH323TimerSlot* slot)
{
    if (CRASControl* ras = CRASControl::Existing())
        ras->timerExpired(slot);
}

const QxH225RASServices& RASServices()
{
    static const QxH225RASServices kServices = {
        {usStartTimer, usStopTimer}, AllocateRecord, FreeRecord, FindRecord, BindRecord, DetachRecord};
    return kServices;
}

// Frees all records at once and starts the short keep-alive cycle from its first 3 s wait. Running
// timers are not cancelled here.
void ResetTransactionRecords()
{
    g_rasRecords.fill(SRASTransactionRecord());
    g_rasShortKeepAliveSend = 0;
}

int TransactionRecordsInUse()
{
    int count = 0;
    for (const SRASTransactionRecord& record : g_rasRecords)
        count += record.inUse ? 1 : 0;
    return count;
}

} // namespace H323::ras
