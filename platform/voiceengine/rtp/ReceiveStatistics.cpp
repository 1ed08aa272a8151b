/*
 * Turns the packets seen in each direction into the numbers that RTCP reports carry. OnPacket
 * judges the sequence number, extends or restarts the count and then feeds the jitter estimate.
 * MakeReportBlock reads the totals and moves the marks from which the next fraction lost is
 * measured; Stats reads the same state without moving them. The private helpers take no lock,
 * because std::mutex is not recursive and their public callers already hold it. The sending side
 * keeps counters and two flags that decide whether the next report is an SR.
 */
#include "voiceengine/rtp/ReceiveStatistics.h"

#include "voiceengine/rtp/NtpTime.h"

#include <algorithm>
#include <cstdlib>

namespace qvoe {
namespace {

// A forward step of the sequence number larger than this is a jump, and a
// backward step of up to kMaxSequenceMisorder a late packet (RFC 3550 appendix A.1).
constexpr uint16_t kMaxSequenceStep = 3000;
constexpr uint32_t kMaxSequenceMisorder = 100;
constexpr uint32_t kSequenceModulus = 1u << 16;
// No sequence number equals it: no jump is pending.
constexpr uint32_t kNoBadSequence = kSequenceModulus + 1;

} // namespace

ReceiveStatistics::ReceiveStatistics(int clockRate) : m_clockRate(clockRate > 0 ? clockRate : 8000) {}

// Starts the sequence count again but keeps packets, octets, discarded and the jitter estimate,
// which span jumps. Clearing haveTransit keeps the timestamp step of a restarted sender out of the
// jitter, and the zeroed priors make the current report interval begin here.
void ReceiveStatistics::Restart(uint16_t sequence)
{
    Source& s = m_source;
    s.started = true;
    s.baseSequence = sequence;
    s.maxSequence = sequence;
    s.badSequence = kNoBadSequence;
    s.cycles = 0;
    s.received = 0;
    s.receivedPrior = 0;
    s.expectedPrior = 0;
    s.haveTransit = false;
}

bool ReceiveStatistics::OnPacket(uint16_t sequence, uint32_t timestamp, size_t payloadBytes, int64_t arrivalMs)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    Source& s = m_source;
    if (!s.started) {
        Restart(sequence);
    } else {
        // The cast keeps the distance modulo 2^16: from 65534 to 1 it is 3. A repeat of the
        // highest number gives 0 and takes the first branch.
        const auto forward = static_cast<uint16_t>(sequence - s.maxSequence);
        if (forward < kMaxSequenceStep) {
            // A small forward step to a lower number means the 16-bit counter wrapped.
            if (sequence < s.maxSequence)
                s.cycles += kSequenceModulus;
            s.maxSequence = sequence;
        } else if (forward <= kSequenceModulus - kMaxSequenceMisorder) {
            // A jump: counted only once the next packet confirms it.
            if (sequence != s.badSequence) {
                // The number expected next, masked so that a jump to 65535 waits for 0.
                s.badSequence = (uint32_t{sequence} + 1) & (kSequenceModulus - 1);
                return false;
            }
            // The packet that announced the jump was not counted, so the new base is this second
            // one.
            Restart(sequence);
        }
        // Otherwise a duplicate or a late packet: counted, as RFC 3550 does.
    }
    ++s.received;
    ++s.packets;
    s.octets += payloadBytes;
    UpdateJitter(timestamp, arrivalMs);
    return true;
}

void ReceiveStatistics::UpdateJitter(uint32_t timestamp, int64_t arrivalMs)
{
    Source& s = m_source;
    // Transit time in timestamp units; only its differences matter, so the
    // modulo 2^32 arithmetic of RTP timestamps is fine.
    const auto arrival = static_cast<uint32_t>(arrivalMs * m_clockRate / 1000);
    const auto transit = static_cast<int32_t>(arrival - timestamp);
    if (s.haveTransit) {
        // Widened first, as two 32-bit transits can differ by more than an int32_t holds.
        const int64_t d = std::llabs(int64_t{transit} - s.lastTransit);
        // J += (|D| - J) / 16, kept times 16 (RFC 3550 appendix A.8).
        const int64_t next = int64_t{s.jitterQ4} + d - ((int64_t{s.jitterQ4} + 8) >> 4);
        s.jitterQ4 = static_cast<uint32_t>(std::min<int64_t>(next, UINT32_MAX));
        s.maxJitter = std::max(s.maxJitter, s.jitterQ4 >> 4);
        s.jitterSum += s.jitterQ4 >> 4;
        ++s.jitterCount;
    }
    s.lastTransit = transit;
    s.haveTransit = true;
}

uint32_t ReceiveStatistics::ExtendedHighest() const
{
    return m_source.cycles + m_source.maxSequence;
}

int32_t ReceiveStatistics::CumulativeLost() const
{
    if (!m_source.started)
        return 0;
    // Both ends count: base 65534 and highest 1 after one wrap give 65537 - 65534 + 1 = 4.
    const uint32_t expected = ExtendedHighest() - m_source.baseSequence + 1;
    // Duplicates can make it negative. Clamped to 24 bits when written.
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{expected} - m_source.received, INT32_MIN, INT32_MAX));
}

void ReceiveStatistics::AddDiscarded(uint32_t count)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    m_source.discarded += count;
}

void ReceiveStatistics::OnSenderReport(uint64_t senderNtp, uint64_t arrivalNtp)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    m_source.lastSr = NtpMiddle(senderNtp);
    m_source.lastSrArrival = arrivalNtp;
}

ReportBlock ReceiveStatistics::MakeReportBlock(uint32_t sourceSsrc, uint64_t nowNtp)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    Source& s = m_source;
    ReportBlock block;
    block.ssrc = sourceSsrc;
    block.extendedHighestSequence = ExtendedHighest();
    block.cumulativeLost = CumulativeLost();
    const uint32_t expected = s.started ? ExtendedHighest() - s.baseSequence + 1 : 0;
    const int64_t expectedInterval = int64_t{expected} - s.expectedPrior;
    const int64_t lostInterval = expectedInterval - (int64_t{s.received} - s.receivedPrior);
    s.expectedPrior = expected;
    s.receivedPrior = s.received;
    // With 50 expected and 45 received this is 5 * 256 / 50 = 25. The expected count grows only
    // when a packet is counted, so fewer are lost than expected and the quotient stays below 256.
    // An interval without progress gives 0 and avoids a division by zero.
    s.fractionLost =
        expectedInterval <= 0 || lostInterval <= 0 ? 0 : static_cast<uint8_t>((lostInterval << 8) / expectedInterval);
    block.fractionLost = s.fractionLost;
    block.jitter = s.jitterQ4 >> 4;
    if (s.lastSr != 0) {
        block.lastSr = s.lastSr;
        // The 32.32 difference becomes units of 1/65536 s: 1.5 s gives 98304.
        block.delaySinceLastSr = static_cast<uint32_t>((nowNtp - s.lastSrArrival) >> 16);
    }
    return block;
}

bool ReceiveStatistics::HasReceived() const
{
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_source.started;
}

// Rounds to the nearest millisecond: 100 units at 8000 Hz are 12.5 ms and give 13. The constructor
// keeps the rate above 0.
int ReceiveStatistics::ToMs(uint32_t units) const
{
    const auto rate = static_cast<uint64_t>(m_clockRate);
    return static_cast<int>((uint64_t{units} * 1000 + rate / 2) / rate);
}

RtpReceiveStats ReceiveStatistics::Stats() const
{
    const std::lock_guard<std::mutex> hold(m_lock);
    const Source& s = m_source;
    RtpReceiveStats stats;
    stats.packets = s.packets;
    stats.octets = s.octets;
    stats.extendedHighestSequence = ExtendedHighest();
    stats.cumulativeLost = CumulativeLost();
    stats.fractionLost = s.fractionLost;
    stats.jitter = s.jitterQ4 >> 4;
    stats.maxJitter = s.maxJitter;
    stats.averageJitterMs = s.jitterCount == 0 ? 0 : ToMs(static_cast<uint32_t>(s.jitterSum / s.jitterCount));
    stats.maxJitterMs = ToMs(s.maxJitter);
    stats.discarded = s.discarded;
    return stats;
}

void ReceiveStatistics::Reset()
{
    const std::lock_guard<std::mutex> hold(m_lock);
    // badSequence becomes 0 here, not kNoBadSequence; with started false the next packet goes
    // through Restart, which sets it.
    m_source = Source{};
}

void SendStatistics::OnPacketSent(uint32_t timestamp, int clockRate, size_t payloadBytes, int64_t nowMs)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    ++m_packets;
    m_octets += payloadBytes;
    m_lastTimestamp = timestamp;
    m_clockRate = clockRate;
    m_lastSentMs = nowMs;
    m_sentThisInterval = true;
}

SenderInfo SendStatistics::MakeSenderInfo(uint64_t nowNtp, int64_t nowMs) const
{
    const std::lock_guard<std::mutex> hold(m_lock);
    SenderInfo info;
    info.ntp = nowNtp;
    // The RTP time of the last packet, moved on by the time since it left.
    info.rtpTimestamp = m_lastTimestamp + static_cast<uint32_t>((nowMs - m_lastSentMs) * m_clockRate / 1000);
    info.packetCount = m_packets;
    // Wraps modulo 2^32 in the report, while Octets returns the full 64-bit count.
    info.octetCount = static_cast<uint32_t>(m_octets);
    return info;
}

bool SendStatistics::SendsSenderReport() const
{
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_sentThisInterval || m_sentLastInterval;
}

// Moves the flags on by one interval, so it belongs after SendsSenderReport has been asked. If
// packets stop before report 1, report 2 is still an SR and report 3 is not.
void SendStatistics::OnReportSent()
{
    const std::lock_guard<std::mutex> hold(m_lock);
    m_sentLastInterval = m_sentThisInterval;
    m_sentThisInterval = false;
}

uint32_t SendStatistics::Packets() const
{
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_packets;
}

uint64_t SendStatistics::Octets() const
{
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_octets;
}

} // namespace qvoe
