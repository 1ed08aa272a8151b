#pragma once
// The retransmission and time-out values of the transaction layer, in
// milliseconds. A set is derived from T1 and T4; the stack keeps a default
// set and every transaction context a copy of its own, so that a value given
// for one exchange never reaches another.
#include "sip/core/String8.h"

#include <cstdint>

namespace com { namespace qelto { namespace sip {

// Timers A to L; the letter in log lines is 'A' plus the value.
enum TransactionTimer : int32_t {
    TIMER_A, TIMER_B, TIMER_C, TIMER_D, TIMER_E, TIMER_F, TIMER_G, TIMER_H, TIMER_I, TIMER_J, TIMER_K, TIMER_L,
    TIMER_COUNT
};

class TransactionTimers {
public:
    static constexpr int32_t kDefaultT1 = 500;
    static constexpr int32_t kDefaultT4 = 5000;
    static constexpr int32_t kT2 = 4000;
    static constexpr int32_t kTimerC = 180000;
    static constexpr int32_t kTimerD = 32000;
    static constexpr int32_t kTextSize = 512;

    explicit TransactionTimers(int32_t t1 = kDefaultT1, int32_t t4 = kDefaultT4);

    int32_t getT1() const { return T1; }
    int32_t getT2() const { return T2; }
    int32_t getT4() const { return T4; }
    // The default interval of a timer.
    int32_t getValue(TransactionTimer timer) const;

    // "timers { T1=..., ..., TimerL=... }" in `buffer` (cut to fit).
    string8 toString(char* buffer, int32_t size) const;

    int32_t T1;
    int32_t T2;
    int32_t T4;
    int32_t TimerA, TimerB, TimerC, TimerD, TimerE, TimerF, TimerG, TimerH, TimerI, TimerJ, TimerK, TimerL;
};

}}} // namespace com::qelto::sip
