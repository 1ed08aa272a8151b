#include "sip/txn/TransactionTimers.h"

#include <cstdio>

namespace com { namespace qelto { namespace sip {

TransactionTimers::TransactionTimers(int32_t t1, int32_t t4)
    : T1(t1), T2(kT2), T4(t4), TimerA(t1), TimerB(64 * t1), TimerC(kTimerC), TimerD(kTimerD), TimerE(t1),
      TimerF(64 * t1), TimerG(t1), TimerH(64 * t1), TimerI(t4), TimerJ(64 * t1), TimerK(t4), TimerL(64 * t1) {}

namespace {

int32_t TransactionTimers::*const kSlots[TIMER_COUNT] = {
    &TransactionTimers::TimerA, &TransactionTimers::TimerB, &TransactionTimers::TimerC, &TransactionTimers::TimerD,
    &TransactionTimers::TimerE, &TransactionTimers::TimerF, &TransactionTimers::TimerG, &TransactionTimers::TimerH,
    &TransactionTimers::TimerI, &TransactionTimers::TimerJ, &TransactionTimers::TimerK, &TransactionTimers::TimerL,
};

} // namespace

int32_t TransactionTimers::getValue(TransactionTimer timer) const {
    return timer >= 0 && timer < TIMER_COUNT ? this->*kSlots[timer] : 0;
}

string8 TransactionTimers::toString(char* buffer, int32_t size) const {
    if (buffer == nullptr || size <= 0)
        return string8();
    snprintf(buffer, static_cast<size_t>(size),
             "timers { T1=%ld, T2=%ld, T4=%ld, TimerA=%ld, TimerB=%ld, TimerC=%ld, TimerD=%ld, TimerE=%ld, "
             "TimerF=%ld, TimerG=%ld, TimerH=%ld, TimerI=%ld, TimerJ=%ld, TimerK=%ld, TimerL=%ld }",
             static_cast<long>(T1), static_cast<long>(T2), static_cast<long>(T4), static_cast<long>(TimerA),
             static_cast<long>(TimerB), static_cast<long>(TimerC), static_cast<long>(TimerD), static_cast<long>(TimerE),
             static_cast<long>(TimerF), static_cast<long>(TimerG), static_cast<long>(TimerH), static_cast<long>(TimerI),
             static_cast<long>(TimerJ), static_cast<long>(TimerK), static_cast<long>(TimerL));
    return string8(buffer);
}

}}} // namespace com::qelto::sip
