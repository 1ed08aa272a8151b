#pragma once
// The jitter buffer's delay estimate for one stream: from the packets'
// transit times, the RFC 3550 interarrival jitter and a peak of how much
// later than the fastest recent packet a packet arrives (which falls slowly),
// the target delay; and the delay the buffer holds: the largest of the
// recent packets' waits from arrival to the end of their playout (that of a
// packet that took the network's fastest path), over this and the last
// window of arrivals. Not thread-safe (the jitter buffer locks).
namespace qvoe {

class DelayEstimator {
public:
    // Bounds of the target delay.
    static constexpr int kMinTargetMs = 20;
    static constexpr int kMaxTargetMs = 200;

    DelayEstimator() { Reset(); }
    // A new stream: nothing measured, the start-up jitter peak assumed.
    void Reset();

    // One packet's transit time (arrival less the sending time its timestamp
    // gives, up to a constant).
    void OnArrival(double transitMs);
    // The target for packets `intervalMs` apart, from what was measured.
    void UpdateTarget(double intervalMs);
    // The end of a window of arrivals: the jitter peak falls, the target is
    // updated and the held delay's window moves on. True when the delay held
    // over the window stayed a packet or more above the target.
    bool EndWindow(double intervalMs);
    int TargetMs() const { return m_targetMs; }
    double JitterMs() const { return m_jitterMs; }

    // The held delay: a packet's wait, the playout moved by `ms` (a frame
    // added, positive, or skipped, negative), a fresh start.
    void AddHeld(double ms);
    void ShiftHeld(double ms);
    void ForgetHeld();
    bool HeldValid() const { return m_heldValid[0] || m_heldValid[1]; }
    double HeldMs() const;

private:
    bool m_havePrevious = false;
    double m_previousTransitMs = 0;
    double m_jitterMs = 0;
    double m_minTransitMs[2] = {0, 0}; // this window's minimum, the last window's
    bool m_haveMin[2] = {false, false};
    double m_peakMs = 0;
    double m_windowPeakMs = 0;
    int m_targetMs = 0;
    bool m_heldValid[2] = {false, false};
    double m_heldMaxMs[2] = {0, 0};
};

} // namespace qvoe
