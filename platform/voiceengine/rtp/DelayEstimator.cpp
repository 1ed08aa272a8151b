#include "voiceengine/rtp/DelayEstimator.h"

#include <algorithm>
#include <cmath>

namespace qvoe {
namespace {

// The extra delay the start assumes before any jitter is measured: 40 ms
// for 20 ms packets.
constexpr double kInitialPeakMs = 10;
// The jitter peak keeps this share of itself per window once calm.
constexpr double kPeakKeptPerWindow = 0.9;

} // namespace

void DelayEstimator::Reset()
{
    m_havePrevious = false;
    m_previousTransitMs = 0;
    m_jitterMs = 0;
    m_minTransitMs[0] = m_minTransitMs[1] = 0;
    m_haveMin[0] = m_haveMin[1] = false;
    m_peakMs = kInitialPeakMs;
    m_windowPeakMs = 0;
    ForgetHeld();
}

void DelayEstimator::OnArrival(double transitMs)
{
    if (m_havePrevious)
        m_jitterMs += (std::fabs(transitMs - m_previousTransitMs) - m_jitterMs) / 16;
    m_previousTransitMs = transitMs;
    m_havePrevious = true;
    if (!m_haveMin[0] || transitMs < m_minTransitMs[0])
        m_minTransitMs[0] = transitMs;
    m_haveMin[0] = true;
    const double fastest = m_haveMin[1] ? std::min(m_minTransitMs[0], m_minTransitMs[1]) : m_minTransitMs[0];
    const double behind = transitMs - fastest;
    m_windowPeakMs = std::max(m_windowPeakMs, behind);
    m_peakMs = std::max(m_peakMs, behind);
}

void DelayEstimator::UpdateTarget(double intervalMs)
{
    // A packet played at the held delay ends its playout that long after it
    // arrived; the slowest recent packet arrives `spread` later. Half a
    // packet of the dead band below the target, and the packet's own
    // length, must still fit.
    const double spread = std::max(m_peakMs, 3 * m_jitterMs);
    const double floorMs = std::min<double>(kMaxTargetMs, std::max<double>(kMinTargetMs, 2 * intervalMs));
    const double wanted = std::ceil(1.5 * intervalMs + spread);
    m_targetMs = static_cast<int>(std::clamp(wanted, floorMs, static_cast<double>(kMaxTargetMs)));
}

bool DelayEstimator::EndWindow(double intervalMs)
{
    m_peakMs = std::max(m_windowPeakMs, m_peakMs * kPeakKeptPerWindow);
    m_windowPeakMs = 0;
    m_minTransitMs[1] = m_minTransitMs[0];
    m_haveMin[1] = m_haveMin[0];
    m_haveMin[0] = false;
    UpdateTarget(intervalMs);
    const bool above = HeldValid() && HeldMs() >= m_targetMs + intervalMs;
    m_heldMaxMs[1] = m_heldMaxMs[0];
    m_heldValid[1] = m_heldValid[0];
    m_heldValid[0] = false;
    return above;
}

void DelayEstimator::AddHeld(double ms)
{
    if (!m_heldValid[0] || ms > m_heldMaxMs[0])
        m_heldMaxMs[0] = ms;
    m_heldValid[0] = true;
}

void DelayEstimator::ShiftHeld(double ms)
{
    m_heldMaxMs[0] += ms;
    m_heldMaxMs[1] += ms;
}

void DelayEstimator::ForgetHeld()
{
    m_heldValid[0] = m_heldValid[1] = false;
    m_heldMaxMs[0] = m_heldMaxMs[1] = 0;
}

double DelayEstimator::HeldMs() const
{
    if (m_heldValid[0] && m_heldValid[1])
        return std::max(m_heldMaxMs[0], m_heldMaxMs[1]);
    return m_heldValid[0] ? m_heldMaxMs[0] : m_heldMaxMs[1];
}

} // namespace qvoe
