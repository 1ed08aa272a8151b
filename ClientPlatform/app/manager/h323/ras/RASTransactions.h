#pragma once
// The host services the stack's RAS module runs on: ten transaction records
// and the transaction timers, started on the station's timer pool
// (CH323Timer), whose expiries reach the RAS client on its listener.
#include "signal/dorvanix/QxH225RAS.h"

namespace H323 {
struct SH323TimerSlot;
}

namespace H323::ras {

constexpr int kTransactionRecords = 10;

const QxH225RASServices& RASServices();
// The callback of every RAS timer on the station's timer pool: it hands the
// fired slot to the RAS client.
void RASTimerCallback(SH323TimerSlot* slot);
// Frees every record (a new RAS client starts with none in use).
void ResetTransactionRecords();
// Records in use (tests).
int TransactionRecordsInUse();

} // namespace H323::ras
