#pragma once
// An adaptive jitter buffer for one received RTP stream. The receive thread
// inserts packets as they arrive; the playout thread asks for the next frame
// to play every time it has used up the previous one. The buffer keeps a
// target delay that follows the measured arrival jitter, drops duplicates and
// packets that come too late, reports gaps as lost frames (which the caller
// conceals) and follows a sender whose clock runs faster or slower than ours
// by dropping or stretching a frame when the buffered delay strays from the
// target (the estimate is DelayEstimator's). Its packets live in slots made with it (PacketSlots): in steady
// state neither side allocates. Thread-safe.
#include "voiceengine/rtp/DelayEstimator.h"
#include "voiceengine/rtp/PacketSlots.h"

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace qvoe {

struct JitterBufferStats {
    uint64_t packetsReceived = 0; // inserted, including those dropped below
    uint64_t duplicates = 0;      // same sequence number seen again
    uint64_t late = 0;            // arrived after their playout time
    uint64_t reordered = 0;       // arrived after a later sequence number
    uint64_t lostFrames = 0;      // frames handed out as lost (concealed) for missing packets
    uint64_t discarded = 0;       // dropped: late, duplicate, overflow or drift
    uint64_t driftDrops = 0;      // frames dropped to shrink the delay
    uint64_t driftStretches = 0;  // frames of concealment added to grow it
    int targetDelayMs = 0;        // delay the buffer aims at now
    int currentDelayMs = 0;       // delay buffered now (arrival to end of playout)
    double jitterMs = 0;          // RFC 3550 interarrival jitter estimate
    double maxJitterMs = 0;
};

class JitterBuffer {
public:
    // clockRate: the stream's RTP clock in Hz. A buffer made with a clock
    // rate that is not positive takes no packet (each counts as discarded),
    // nor does it take a payload beyond kMaxJitterPayloadBytes.
    explicit JitterBuffer(int clockRate);

    // Takes a packet; returns how many packets it discarded on the way (this
    // one, or one held or buffered before).
    uint64_t Insert(uint16_t sequence, uint32_t timestamp, const uint8_t* payload, size_t size, int64_t arrivalMs);

    struct Frame {
        enum Kind {
            Empty, // nothing to play yet (not started, or buffering): play `samples` (10 ms) of silence
            Packet,
            Lost, // a frame is missing: conceal `samples` clock units
        } kind = Empty;
        size_t payloadBytes = 0; // for Packet: the payload's length in Next's `payload`
        uint32_t timestamp = 0;
        int samples = 0; // clock units this frame covers
    };
    // The next frame in playout order at time nowMs (the playout clock, same
    // time base as arrivalMs). A packet's payload is copied to `payload`.
    Frame Next(int64_t nowMs, JitterPayload& payload);

    JitterBufferStats Stats() const;
    // Forgets the stream (a new SSRC, a stopped receive); keeps the stats.
    void Reset();

private:
    using Slot = PacketSlots::Slot;
    // A packet that does not fit the stream (a big jump in sequence or time),
    // held until the next packet shows whether a new stream has begun.
    struct Candidate {
        bool held = false;
        uint16_t sequence = 0;
        uint32_t timestamp = 0;
        size_t size = 0;
        JitterPayload payload;
        int64_t arrivalMs = 0;
    };
    enum class State { Idle, Buffering, Playing };
    static constexpr size_t kSeenWindow = 1024;

    void InsertLocked(uint16_t sequence, uint32_t timestamp, const uint8_t* payload, size_t size, int64_t arrivalMs);
    bool HoldIfJump(uint16_t sequence, uint32_t timestamp, const uint8_t* payload, size_t size, int64_t arrivalMs);
    void Accept(int64_t sequence, int64_t timestamp, const uint8_t* payload, size_t size, int64_t arrivalMs);
    void MarkSeen(int64_t sequence);
    bool Seen(int64_t sequence) const;
    void EndWindow();
    void UpdateTarget();
    void Store(int64_t sequence, int64_t timestamp, const uint8_t* payload, size_t size);
    void DropOldest();
    void SkipDropped(int64_t sequence, int64_t end);
    void ForgetStream();
    void Rebuffer();
    Frame NextLocked(JitterPayload& payload);
    bool TryStart();
    Frame TakeHead(JitterPayload& payload);
    int64_t HeadDuration() const;
    int64_t DurationBefore(int64_t sequence, int64_t timestamp, const Slot& next) const;
    bool DropHead();
    Frame LostFrame(int64_t samples);
    void SetInterval(int64_t ticks);
    double TicksToMs(int64_t ticks) const;
    int64_t MsToTicks(double ms) const;
    double CurrentFrameLeftMs(int64_t atMs) const;

    mutable std::mutex m_lock;
    const int m_clockRate;
    // Fixed spans in clock units, and milliseconds per clock unit.
    const double m_msPerTick;
    const int64_t m_jumpTicks;
    const int64_t m_maxPacketTicks;
    const int64_t m_maxHoleTicks;
    JitterBufferStats m_stats;

    State m_state = State::Idle;
    int64_t m_highestSequence = 0; // extended, of the stream's newest packet
    int64_t m_highestTimestamp = 0;
    std::bitset<kSeenWindow> m_seen; // sequences seen, below and at the highest
    Candidate m_candidate;
    int64_t m_interval = 0;   // clock units between packets, learnt from the stream
    int64_t m_lastStep = 0;   // timestamp step to the newest packet from the one before
    PacketSlots m_slots;

    // Playout: the next sequence and timestamp due, the time and length of the
    // frame handed out last.
    int64_t m_nextSequence = 0;
    int64_t m_playTimestamp = 0;
    bool m_havePlayed = false;
    int64_t m_lastNextMs = 0;
    double m_lastFrameMs = 0;
    int64_t m_underrunTicks = 0;

    DelayEstimator m_delay;
    int m_windowPackets = 0; // arrivals per estimate window
    int m_windowArrivals = 0;
    bool m_dropDue = false;
};

} // namespace qvoe
