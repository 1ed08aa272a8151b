#pragma once
// When a channel sends its next regular RTCP report: 2,500 ms plus a
// uniformly drawn 0 to 4,995 ms in 5 ms steps after each report, from a
// random source seeded by the owner (a channel seeds it from the system's
// random source; tests repeat a sequence). A small generator does: the
// intervals only spread the reports, and a channel is made while its call is
// set up. Used by one thread (the one that sends the reports).
#include <cstdint>
#include <random>

namespace qvoe {

class RtcpSchedule {
public:
    static constexpr int kBaseMs = 2500;
    static constexpr int kStepMs = 5;
    static constexpr int kSteps = 1000; // 0 to 999 steps: 0 to 4,995 ms

    explicit RtcpSchedule(uint32_t seed);

    // A fresh interval in ms.
    int NextIntervalMs();
    // Sets the next report time one fresh interval after nowMs.
    void ScheduleAfter(int64_t nowMs);
    // Whether a report is due at nowMs (nothing scheduled yet counts as due).
    bool Due(int64_t nowMs) const;
    int64_t NextReportMs() const { return m_nextMs; }

private:
    std::minstd_rand m_random;
    std::uniform_int_distribution<int> m_steps{0, kSteps - 1};
    bool m_scheduled = false;
    int64_t m_nextMs = 0;
};

} // namespace qvoe
