#pragma once
// The round-trip time to the peer, from the report blocks it sends about
// our stream (RFC 3550 section 6.4.1): the arrival time minus LSR minus
// DLSR, all in the 16.16 middle bits of NTP time. Keeps the last value and
// the minimum, maximum and average since the last reset. Thread-safe: the
// receive thread adds, any thread reads.
#include <cstdint>
#include <mutex>

namespace qvoe {

struct RttSummary {
    int minMs = -1; // -1 for each while nothing was measured
    int maxMs = -1;
    int averageMs = -1;
};

class RoundTripTime {
public:
    // A report block about our stream that arrived at arrivalNtp (our NTP
    // clock). False when it gives no measurement: LSR 0 (the peer has no
    // SR of ours yet) or an arrival more than 5 ms before LSR + DLSR (a bad
    // block; less is a peer's rounding on a short link, measured as 0).
    bool OnReportBlock(uint32_t lastSr, uint32_t delaySinceLastSr, uint64_t arrivalNtp);
    // The last measurement in ms (0 while none).
    int LastMs() const;
    RttSummary Summary() const;
    // Forgets the summary and the last value.
    void Reset();

private:
    mutable std::mutex m_lock;
    int m_lastMs = 0;
    int m_minMs = 0;
    int m_maxMs = 0;
    int64_t m_sumMs = 0;
    int64_t m_count = 0;
};

} // namespace qvoe
