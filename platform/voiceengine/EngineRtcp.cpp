// RTCP: reports on or off, the SDES texts, the monitoring copies' settings
// and destination, and the statistics of a channel's streams.
#include "voiceengine/VoiceEngineImpl.h"

#include "voiceengine/EngineTrace.h"

namespace qvoe {

int VoiceEngineImpl::SetRTCPStatus(int channel, bool enable)
{
    std::shared_ptr<Channel> found = Find(channel);
    if (!found)
        return -1;
    found->Rtcp().SetStatus(enable);
    return 0;
}

int VoiceEngineImpl::SetRTCP_CNAME(int channel, const char cName[256])
{
    std::shared_ptr<Channel> found = Find(channel);
    if (!found)
        return -1;
    // Only null is refused; an empty text is passed on to the channel's RTCP part.
    if (!cName)
        return Fail(VE_INVALID_ARGUMENT);
    found->Rtcp().SetCname(cName);
    return 0;
}

int VoiceEngineImpl::SetPhoneToolItems(int channel, const char* toolItem, const char* phoneItem)
{
    std::shared_ptr<Channel> found = Find(channel);
    if (!found)
        return -1;
    // Both items are tested before either is handed over, so a missing phone item does not leave
    // the tool item set alone. The tests are for null only: an empty string passes. Each case
    // writes its own trace line, since both return the same VE_RTCP_ERROR.
    if (!toolItem) {
        Trace(kTraceError, channel, "SetPhoneToolItems() failed due to empty tool item");
        return Fail(VE_RTCP_ERROR);
    }
    if (!phoneItem) {
        Trace(kTraceError, channel, "SetPhoneToolItems() failed due to locate phone item");
        return Fail(VE_RTCP_ERROR);
    }
    found->Rtcp().SetPhoneTool(toolItem, phoneItem);
    return 0;
}

int VoiceEngineImpl::SetZelkState(int channel, bool enable)
{
    std::shared_ptr<Channel> found = Find(channel);
    if (!found)
        return -1;
    // The state belongs to the monitoring part of this channel's RTCP, so other channels are not
    // switched by this call.
    return Result(found->Rtcp().Monitoring().SetState(enable));
}

int VoiceEngineImpl::SetMediaEncryptionType(int channel, int type)
{
    std::shared_ptr<Channel> found = Find(channel);
    if (!found)
        return -1;
    // The result is kept so that a refusal can be traced with its channel before the same code is
    // passed to Result.
    const int result = found->Rtcp().Monitoring().SetMediaEncryptionType(type);
    if (result != 0)
        Trace(kTraceError, channel, "SetMediaEncryption() failed due to wrong type.");
    return Result(result);
}

int VoiceEngineImpl::SetZelkSendDestination(int channel, int port, const char ipAddr[64])
{
    std::shared_ptr<Channel> found = Find(channel);
    if (!found)
        return -1;
    // Goes through the RTCP part itself, whereas the state and the encryption type are set on its
    // Monitoring() object.
    const int result = found->Rtcp().SetMonitoringDestination(port, ipAddr);
    // Only a bad port gets a trace line here; any other failure, such as one about the address, is
    // reported by the result alone.
    if (result == VE_INVALID_PORT_NMBR)
        Trace(kTraceError, channel, "SetSendDestination() invalid RTP port");
    return Result(result);
}

int VoiceEngineImpl::GetRTCPStatistics(int channel, CallStatistics& stats)
{
    std::shared_ptr<Channel> found = Find(channel);
    if (!found)
        return -1;
    // The whole structure is replaced at once; if the channel is not found, the caller's copy
    // keeps its old contents.
    stats = found->Rtcp().Statistics();
    return 0;
}

int VoiceEngineImpl::GetRTPStatistics(int channel, unsigned int& averageJitterMs, unsigned int& maxJitterMs,
                                      unsigned int& discardedPackets)
{
    std::shared_ptr<Channel> found = Find(channel);
    if (!found)
        return -1;
    // One copy supplies all three values, so they come from the same reading. Asking the channel
    // once per value could mix figures from before and after a newly received packet.
    const RtpReceiveStats received = found->Rtcp().ReceivedStream();
    averageJitterMs = static_cast<unsigned>(received.averageJitterMs);
    maxJitterMs = static_cast<unsigned>(received.maxJitterMs);
    discardedPackets = received.discarded;
    return 0;
}

} // namespace qvoe
