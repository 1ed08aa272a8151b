#pragma once
// An adaptive jitter buffer for one received RTP stream. The receive thread
// inserts packets as they arrive; the playout thread asks for the next frame
// to play every time it has used up the previous one. The buffer keeps a
// target delay that follows the measured arrival jitter, drops duplicates and
// packets that come too late, reports gaps as lost frames (which the caller
// conceals) and follows a sender whose clock runs faster or slower than ours
// by dropping or stretching a frame when the buffered delay strays from the
// target. Thread-safe.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace qvoe {

struct JitterBufferStats {
    uint64_t packetsReceived = 0;  // inserted, including those dropped below
    uint64_t duplicates = 0;       // same sequence number seen again
    uint64_t late = 0;             // arrived after their playout time
    uint64_t reordered = 0;        // arrived after a later sequence number
    uint64_t lostFrames = 0;       // frames handed out as lost (concealed)
    uint64_t discarded = 0;        // dropped: late, duplicate, overflow or drift
    uint64_t driftDrops = 0;       // frames dropped to shrink the delay
    uint64_t driftStretches = 0;   // frames of concealment added to grow it
    int targetDelayMs = 0;         // delay the buffer aims at now
    int currentDelayMs = 0;        // delay buffered now
    double jitterMs = 0;           // RFC 3550 interarrival jitter estimate
    double maxJitterMs = 0;
};

class JitterBuffer {
public:
    // clockRate: the stream's RTP clock in Hz.
    explicit JitterBuffer(int clockRate);

    void Insert(uint16_t sequence, uint32_t timestamp, const uint8_t* payload, size_t size, int64_t arrivalMs);

    struct Frame {
        enum Kind {
            Empty, // nothing to play yet (not started, or buffering): play silence
            Packet,
            Lost, // a frame is missing: conceal `samples` clock units
        } kind = Empty;
        std::vector<uint8_t> payload; // for Packet
        uint32_t timestamp = 0;
        int samples = 0; // clock units this frame covers
    };
    // The next frame in playout order at time nowMs (the playout clock, same
    // time base as arrivalMs).
    Frame Next(int64_t nowMs);

    JitterBufferStats Stats() const;
    // Forgets the stream (a new SSRC, a stopped receive); keeps the stats.
    void Reset();

private:
    struct Slot;
    mutable std::mutex m_lock;
    int m_clockRate;
    // The helper that builds this class adds its members here.
};

} // namespace qvoe
