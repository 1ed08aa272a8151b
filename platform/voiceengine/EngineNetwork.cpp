// The source filter, the dead-or-alive sampling, the DiffServ marking and
// the external encryption of a channel's packets.
#include "voiceengine/VoiceEngineImpl.h"

#include "voiceengine/EngineTrace.h"

#include <arpa/inet.h>

#include <string>

namespace qvoe {
namespace {

// The address in the form the receive path prints a sender's in, or empty
// for text that is no IP address.
std::string CanonicalIp(const char* text)
{
    unsigned char address[sizeof(in6_addr)];
    char canonical[INET6_ADDRSTRLEN] = {};
    if (inet_pton(AF_INET, text, address) == 1)
        inet_ntop(AF_INET, address, canonical, sizeof canonical);
    else if (inet_pton(AF_INET6, text, address) == 1)
        inet_ntop(AF_INET6, address, canonical, sizeof canonical);
    return canonical;
}

} // namespace

int VoiceEngineImpl::SetSourceFilter(int channel, int rtpPort, int rtcpPort, const char ipAddr[64])
{
    std::shared_ptr<Channel> found = Find(channel);
    if (!found)
        return -1;
    if (rtpPort < 0 || rtpPort > 65535 || rtcpPort < 0 || rtcpPort > 65535)
        return Fail(VE_INVALID_PORT_NMBR);
    const bool anyAddress = !ipAddr || !*ipAddr;
    const std::string address = anyAddress ? std::string() : CanonicalIp(ipAddr);
    if (!anyAddress && address.empty())
        return Fail(VE_INVALID_IP_ADDRESS);
    found->Receiver().SetSourceFilter(rtpPort, rtcpPort, address);
    return 0;
}

int VoiceEngineImpl::SetPeriodicDeadOrAliveStatus(int channel, bool enable, int sampleTimeSeconds)
{
    constexpr int kMaxSampleSeconds = 250;
    std::shared_ptr<Channel> found = Find(channel);
    if (!found)
        return -1;
    if (enable && (sampleTimeSeconds < 1 || sampleTimeSeconds > kMaxSampleSeconds))
        return Fail(VE_INVALID_ARGUMENT);
    found->Rtcp().SetDeadOrAlive(enable, sampleTimeSeconds);
    return 0;
}

int VoiceEngineImpl::StoreToS(int channel, int DSCP)
{
    std::shared_ptr<Channel> found = Find(channel);
    if (!found)
        return -1;
    // The engine has no external transport: its own sockets carry the
    // packets.
    const int result = found->Rtcp().Monitoring().StoreDscp(DSCP, false);
    if (result != 0) {
        Trace(kTraceError, channel, "SetSendTOS() Invalid DSCP value");
        return Fail(result);
    }
    if (!found->Sockets().SetDscp(DSCP) || !found->Rtcp().SetMonitoringDscp(DSCP))
        return Fail(VE_SEND_SOCKET_TOS_ERROR);
    return 0;
}

int VoiceEngineImpl::RegisterExternalEncryption(int channel, Encryption& encryption)
{
    std::shared_ptr<Channel> found = Find(channel);
    if (!found)
        return -1;
    return found->Encryption().Register(encryption) ? 0 : Fail(VE_INVALID_OPERATION);
}

int VoiceEngineImpl::DeRegisterExternalEncryption(int channel)
{
    std::shared_ptr<Channel> found = Find(channel);
    if (!found)
        return -1;
    found->Encryption().Deregister();
    return 0;
}

} // namespace qvoe
