#include "voiceengine/rtp/RtcpSchedule.h"

namespace qvoe {

RtcpSchedule::RtcpSchedule(uint32_t seed) : m_random(seed) {}

int RtcpSchedule::NextIntervalMs()
{
    return kBaseMs + kStepMs * m_steps(m_random);
}

void RtcpSchedule::ScheduleAfter(int64_t nowMs)
{
    m_nextMs = nowMs + NextIntervalMs();
    m_scheduled = true;
}

bool RtcpSchedule::Due(int64_t nowMs) const
{
    return !m_scheduled || nowMs >= m_nextMs;
}

} // namespace qvoe
