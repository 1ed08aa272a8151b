// The call report: round-trip times and dead-or-alive detections of a
// channel.
#include "voiceengine/VoiceEngineImpl.h"

namespace qvoe {

// Resets one channel, or with -1 each channel in the list that Channels() returns.
int VoiceEngineImpl::ResetAllCallReportStatistics(int channel)
{
    if (channel == -1) {
        // The shared pointer keeps the list and its channels alive for the whole loop.
        const std::shared_ptr<const ChannelList> channels = Channels();
        for (const std::shared_ptr<Channel>& each : *channels)
            each->Rtcp().ResetCallReport();
        // The engine's state decides only the answer: the listed channels have been reset by now,
        // also when VE_NOT_INITED is reported.
        return Started() ? 0 : Fail(VE_NOT_INITED);
    }
    std::shared_ptr<Channel> found = Find(channel);
    if (!found)
        return -1;
    found->Rtcp().ResetCallReport();
    return 0;
}

int VoiceEngineImpl::GetRoundTripTimeSummary(int channel, StatVal& delaysMs)
{
    std::shared_ptr<Channel> found = Find(channel);
    if (!found)
        return -1;
    // Written only once the channel is found; after -1 the caller's value is unchanged.
    delaysMs = found->Rtcp().RoundTripSummary();
    return 0;
}

int VoiceEngineImpl::GetDeadOrAliveSummary(int channel, int& numOfDeadDetections, int& numOfAliveDetections)
{
    std::shared_ptr<Channel> found = Find(channel);
    if (!found)
        return -1;
    found->Rtcp().DeadOrAlive(numOfDeadDetections, numOfAliveDetections);
    return 0;
}

} // namespace qvoe
