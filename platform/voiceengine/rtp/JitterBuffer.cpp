#include "voiceengine/rtp/JitterBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qvoe {
namespace {

// Packet interval until the stream shows its own, and the longest believed.
constexpr int kDefaultPacketMs = 20;
constexpr int kMaxPacketMs = 120;
// A packet further ahead of the newest one than this (RFC 3550 appendix
// A.1) or further behind than the sequence numbers remembered, or whose
// timestamp is further than kStreamJumpMs from where its sequence number
// puts it, may begin a new stream.
constexpr int64_t kMaxDropout = 3000;
constexpr int kStreamJumpMs = 1000;
// The delay and jitter estimates look back over windows of this much audio.
constexpr int kWindowMs = 500;

} // namespace

JitterBuffer::JitterBuffer(int clockRate)
    : m_clockRate(clockRate), m_msPerTick(clockRate > 0 ? 1000.0 / clockRate : 0.0),
      m_jumpTicks(MsToTicks(kStreamJumpMs)), m_maxPacketTicks(MsToTicks(kMaxPacketMs)),
      m_maxHoleTicks(MsToTicks(DelayEstimator::kMaxTargetMs))
{
    ForgetStream();
}

uint64_t JitterBuffer::Insert(uint16_t sequence, uint32_t timestamp, const uint8_t* payload, size_t size,
                              int64_t arrivalMs)
{
    std::lock_guard<std::mutex> lock(m_lock);
    ++m_stats.packetsReceived;
    if (m_clockRate <= 0 || (payload == nullptr && size != 0) || size > kMaxJitterPayloadBytes) {
        ++m_stats.discarded;
        return 1;
    }
    const uint64_t before = m_stats.discarded;
    InsertLocked(sequence, timestamp, payload, size, arrivalMs);
    return m_stats.discarded - before;
}

void JitterBuffer::InsertLocked(uint16_t sequence, uint32_t timestamp, const uint8_t* payload, size_t size,
                                int64_t arrivalMs)
{
    if (m_state == State::Idle) {
        m_state = State::Buffering;
        m_highestSequence = sequence;
        m_highestTimestamp = timestamp;
        m_seen.reset();
    } else if (HoldIfJump(sequence, timestamp, payload, size, arrivalMs)) {
        return;
    }
    const int64_t extSequence =
        m_highestSequence + static_cast<int16_t>(sequence - static_cast<uint16_t>(m_highestSequence));
    const int64_t extTimestamp =
        m_highestTimestamp + static_cast<int32_t>(timestamp - static_cast<uint32_t>(m_highestTimestamp));
    Accept(extSequence, extTimestamp, payload, size, arrivalMs);
}

bool JitterBuffer::HoldIfJump(uint16_t sequence, uint32_t timestamp, const uint8_t* payload, size_t size,
                              int64_t arrivalMs)
{
    const int64_t ahead = static_cast<int16_t>(sequence - static_cast<uint16_t>(m_highestSequence));
    const int64_t timeAhead = static_cast<int32_t>(timestamp - static_cast<uint32_t>(m_highestTimestamp));
    const bool jump = ahead > kMaxDropout || ahead <= -static_cast<int64_t>(kSeenWindow) ||
                      std::llabs(timeAhead - ahead * m_interval) > m_jumpTicks;
    if (!jump) {
        // The packet held back was a stray one: the stream goes on.
        if (m_candidate.held) {
            ++m_stats.discarded;
            m_candidate.held = false;
        }
        return false;
    }
    const bool follows = m_candidate.held && sequence == static_cast<uint16_t>(m_candidate.sequence + 1) &&
                         timestamp - m_candidate.timestamp <= static_cast<uint32_t>(m_jumpTicks);
    if (follows) {
        // Two packets in a row of another stream: start over with them.
        const Candidate first = m_candidate;
        ForgetStream();
        InsertLocked(first.sequence, first.timestamp, first.payload.data(), first.size, first.arrivalMs);
        InsertLocked(sequence, timestamp, payload, size, arrivalMs);
        return true;
    }
    if (m_candidate.held)
        ++m_stats.discarded;
    m_candidate.held = true;
    m_candidate.sequence = sequence;
    m_candidate.timestamp = timestamp;
    m_candidate.size = size;
    if (size > 0)
        std::memcpy(m_candidate.payload.data(), payload, size);
    m_candidate.arrivalMs = arrivalMs;
    return true;
}

void JitterBuffer::Accept(int64_t sequence, int64_t timestamp, const uint8_t* payload, size_t size, int64_t arrivalMs)
{
    if (Seen(sequence)) {
        ++m_stats.duplicates;
        ++m_stats.discarded;
        return;
    }
    if (sequence < m_highestSequence)
        ++m_stats.reordered;
    if (sequence > m_highestSequence) {
        // The packet interval: a step between consecutive packets seen twice
        // in a row (a single longer step is a gap in the audio).
        const int64_t step = sequence == m_highestSequence + 1 ? timestamp - m_highestTimestamp : 0;
        if (step > 0 && step <= m_maxPacketTicks && step == m_lastStep && step != m_interval)
            SetInterval(step);
        m_lastStep = step;
        if (sequence - m_highestSequence >= static_cast<int64_t>(kSeenWindow))
            m_seen.reset();
        else
            for (int64_t s = m_highestSequence + 1; s < sequence; ++s)
                m_seen.reset(static_cast<uint64_t>(s) % kSeenWindow);
        m_highestSequence = sequence;
        m_highestTimestamp = timestamp;
    }
    MarkSeen(sequence);
    // Transit time up to a constant: arrival less the sending time the
    // timestamp gives.
    m_delay.OnArrival(static_cast<double>(arrivalMs) - TicksToMs(timestamp));
    m_stats.maxJitterMs = std::max(m_stats.maxJitterMs, m_delay.JitterMs());

    const bool late =
        m_havePlayed && (sequence < m_nextSequence || (m_state == State::Playing && timestamp < m_playTimestamp));
    if (!late && m_state == State::Playing)
        m_delay.AddHeld(TicksToMs(timestamp + m_interval - m_playTimestamp) + CurrentFrameLeftMs(arrivalMs));
    if (++m_windowArrivals >= m_windowPackets)
        EndWindow();
    UpdateTarget();
    if (late) {
        ++m_stats.late;
        ++m_stats.discarded;
        return;
    }
    Store(sequence, timestamp, payload, size);
}

void JitterBuffer::MarkSeen(int64_t sequence)
{
    m_seen.set(static_cast<uint64_t>(sequence) % kSeenWindow);
}

bool JitterBuffer::Seen(int64_t sequence) const
{
    if (sequence > m_highestSequence || m_highestSequence - sequence >= static_cast<int64_t>(kSeenWindow))
        return false;
    return m_seen.test(static_cast<uint64_t>(sequence) % kSeenWindow);
}

void JitterBuffer::EndWindow()
{
    m_windowArrivals = 0;
    // A delay that stayed a packet above the target: drop a frame soon.
    if (m_delay.EndWindow(TicksToMs(m_interval)) && m_state == State::Playing)
        m_dropDue = true;
}

void JitterBuffer::UpdateTarget()
{
    m_delay.UpdateTarget(TicksToMs(m_interval));
}

void JitterBuffer::Store(int64_t sequence, int64_t timestamp, const uint8_t* payload, size_t size)
{
    if (m_slots.Full()) {
        // The oldest packet goes, which may be this one.
        const Slot& front = m_slots.Front();
        if (sequence < front.sequence) {
            SkipDropped(sequence, timestamp + DurationBefore(sequence, timestamp, front));
            return;
        }
        DropOldest();
    }
    m_slots.Insert(sequence, timestamp, payload, size);
}

void JitterBuffer::DropOldest()
{
    const Slot& oldest = m_slots.Front();
    SkipDropped(oldest.sequence, oldest.timestamp + HeadDuration());
    m_slots.PopFront();
}

void JitterBuffer::SkipDropped(int64_t sequence, int64_t end)
{
    ++m_stats.discarded;
    if (m_state != State::Playing)
        return;
    // Playout skips the dropped packet's audio.
    if (end > m_playTimestamp) {
        m_delay.ShiftHeld(-TicksToMs(end - m_playTimestamp));
        m_playTimestamp = end;
    }
    m_nextSequence = std::max(m_nextSequence, sequence + 1);
}

void JitterBuffer::ForgetStream()
{
    m_state = State::Idle;
    m_seen.reset();
    m_candidate = Candidate();
    SetInterval(MsToTicks(kDefaultPacketMs));
    m_lastStep = 0;
    m_slots.Clear();
    m_nextSequence = 0;
    m_playTimestamp = 0;
    m_havePlayed = false;
    m_underrunTicks = 0;
    m_delay.Reset();
    m_windowArrivals = 0;
    m_dropDue = false;
    UpdateTarget();
}

void JitterBuffer::Rebuffer()
{
    m_state = State::Buffering;
    m_delay.ForgetHeld();
    m_dropDue = false;
    m_underrunTicks = 0;
}

JitterBuffer::Frame JitterBuffer::Next(int64_t nowMs, JitterPayload& payload)
{
    std::lock_guard<std::mutex> lock(m_lock);
    Frame frame = NextLocked(payload);
    m_lastNextMs = nowMs;
    m_lastFrameMs = TicksToMs(frame.samples);
    return frame;
}

JitterBuffer::Frame JitterBuffer::NextLocked(JitterPayload& payload)
{
    Frame silence;
    silence.samples = m_clockRate > 0 ? std::max(1, m_clockRate / 100) : 0;
    if (m_clockRate <= 0 || (m_state != State::Playing && !TryStart()))
        return silence;
    const int64_t interval = m_interval;
    const double intervalMs = TicksToMs(interval);
    if (m_delay.HeldValid()) {
        const double held = m_delay.HeldMs();
        const int target = m_delay.TargetMs();
        if (held < target - intervalMs / 2) {
            // Too little held (the sender is slower, or the target rose):
            // conceal one more frame and play the same audio after it.
            ++m_stats.driftStretches;
            m_delay.ShiftHeld(intervalMs);
            return LostFrame(interval);
        }
        if ((m_dropDue || held >= target + 4 * intervalMs) && DropHead())
            m_dropDue = false;
    }
    for (;;) {
        if (m_slots.Empty()) {
            // The packet due is missing and nothing later is here: conceal
            // it; after a long run of that, start over as packets come.
            Frame lost = LostFrame(interval);
            ++m_stats.lostFrames;
            m_playTimestamp += interval;
            m_underrunTicks += interval;
            if (m_underrunTicks > m_maxHoleTicks)
                Rebuffer();
            return lost;
        }
        m_underrunTicks = 0;
        const Slot& head = m_slots.Front();
        if (head.timestamp < m_playTimestamp) {
            // Its sequence number came on time but its timestamp lies in
            // audio already played.
            ++m_stats.late;
            ++m_stats.discarded;
            m_slots.PopFront();
            continue;
        }
        const int64_t gap = head.timestamp - m_playTimestamp;
        if (gap > m_maxHoleTicks) {
            // A hole longer than any delay held: resume at the next packet.
            Rebuffer();
            if (!TryStart())
                return silence;
            continue;
        }
        if (gap > 0) {
            const int64_t samples = std::min(interval, gap);
            Frame lost = LostFrame(samples);
            ++m_stats.lostFrames;
            m_playTimestamp += samples;
            return lost;
        }
        return TakeHead(payload);
    }
}

bool JitterBuffer::TryStart()
{
    if (m_slots.Empty())
        return false;
    const Slot& first = m_slots.Front();
    const int64_t span = m_slots.Back().timestamp + m_interval - first.timestamp;
    if (TicksToMs(span) < m_delay.TargetMs())
        return false;
    m_state = State::Playing;
    m_playTimestamp = first.timestamp;
    m_nextSequence = first.sequence;
    m_havePlayed = true;
    m_delay.ForgetHeld();
    m_dropDue = false;
    m_underrunTicks = 0;
    return true;
}

int64_t JitterBuffer::HeadDuration() const
{
    const Slot& head = m_slots.Front();
    return m_slots.Size() > 1 ? DurationBefore(head.sequence, head.timestamp, m_slots[1]) : m_interval;
}

int64_t JitterBuffer::DurationBefore(int64_t sequence, int64_t timestamp, const Slot& next) const
{
    if (next.sequence == sequence + 1) {
        // A shorter packet than usual; a longer step leaves a gap after it.
        const int64_t step = next.timestamp - timestamp;
        if (step > 0 && step < m_interval)
            return step;
    }
    return m_interval;
}

JitterBuffer::Frame JitterBuffer::TakeHead(JitterPayload& payload)
{
    const Slot& head = m_slots.Front();
    const int64_t duration = HeadDuration();
    Frame frame;
    frame.kind = Frame::Packet;
    frame.payloadBytes = head.size;
    std::copy(head.payload.begin(), head.payload.begin() + static_cast<std::ptrdiff_t>(head.size), payload.begin());
    frame.timestamp = static_cast<uint32_t>(head.timestamp);
    frame.samples = static_cast<int>(duration);
    m_nextSequence = head.sequence + 1;
    m_playTimestamp = head.timestamp + duration;
    m_slots.PopFront();
    return frame;
}

bool JitterBuffer::DropHead()
{
    // Only a packet due now with another behind it: dropping must not
    // leave the playout with nothing to play.
    if (m_slots.Size() < 2 || m_slots.Front().timestamp != m_playTimestamp)
        return false;
    const int64_t duration = HeadDuration();
    m_nextSequence = m_slots.Front().sequence + 1;
    m_playTimestamp += duration;
    m_slots.PopFront();
    m_delay.ShiftHeld(-TicksToMs(duration));
    ++m_stats.driftDrops;
    ++m_stats.discarded;
    return true;
}

JitterBuffer::Frame JitterBuffer::LostFrame(int64_t samples)
{
    Frame frame;
    frame.kind = Frame::Lost;
    frame.timestamp = static_cast<uint32_t>(m_playTimestamp);
    frame.samples = static_cast<int>(samples);
    return frame;
}

void JitterBuffer::SetInterval(int64_t ticks)
{
    // At least one clock unit, so that every frame moves the playout on.
    m_interval = std::max<int64_t>(1, ticks);
    m_windowPackets = std::max(4, static_cast<int>(kWindowMs / std::max(1.0, TicksToMs(m_interval))));
}

double JitterBuffer::TicksToMs(int64_t ticks) const
{
    return static_cast<double>(ticks) * m_msPerTick;
}

int64_t JitterBuffer::MsToTicks(double ms) const
{
    return std::llround(ms * m_clockRate / 1000.0);
}

double JitterBuffer::CurrentFrameLeftMs(int64_t atMs) const
{
    const double left = static_cast<double>(m_lastNextMs) + m_lastFrameMs - static_cast<double>(atMs);
    return std::clamp(left, 0.0, m_lastFrameMs);
}

JitterBufferStats JitterBuffer::Stats() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    JitterBufferStats stats = m_stats;
    stats.targetDelayMs = m_delay.TargetMs();
    stats.jitterMs = m_delay.JitterMs();
    if (m_state == State::Playing && m_delay.HeldValid())
        stats.currentDelayMs = static_cast<int>(std::lround(m_delay.HeldMs()));
    else if (!m_slots.Empty())
        stats.currentDelayMs =
            static_cast<int>(std::lround(TicksToMs(m_slots.Back().timestamp + m_interval - m_slots.Front().timestamp)));
    else
        stats.currentDelayMs = 0;
    return stats;
}

void JitterBuffer::Reset()
{
    std::lock_guard<std::mutex> lock(m_lock);
    ForgetStream();
}

} // namespace qvoe
