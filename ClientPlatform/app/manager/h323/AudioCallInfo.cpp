// The audio channel's call information over the session's audio
// connection.
#include "manager/h323/AudioCallInfo.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/network/NetworkManager.h"

CAudioCallInfo::CAudioCallInfo()
    : ICallInfo(kAudio), localAddressOf([](Utils::CStringW& target, int port, Utils::CStringW& address) {
          return Network::CNetworkManager::GetInstance()->DetermineLocalIPAddress(target, port, address);
      })
{
    if (Utils::CBaseMediaConnection* audio = mediaSession.GetAudioConnection())
        audio->txCapabilities.RemoveAllFormats();
}

void CAudioCallInfo::Reset()
{
    if (Utils::CBaseMediaConnection* audio = mediaSession.GetAudioConnection())
        audio->txCapabilities.RemoveAllFormats();
    m_rxChannel = m_txChannel = 0;
    m_rxSessionId = m_txSessionId = 0;
}

bool CAudioCallInfo::IsValid() const
{
    const Utils::CBaseMediaConnection* audio = mediaSession.GetAudioConnection();
    return audio != nullptr && audio->HasValidAddresses();
}

int32_t CAudioCallInfo::GetCodec()
{
    Utils::CBaseMediaConnection* audio = mediaSession.GetAudioConnection();
    const Utils::CAudioFormat* format = audio != nullptr ? audio->GetFirstAudioFormat(true) : nullptr;
    return format != nullptr ? format->codecId : 0;
}

void CAudioCallInfo::Set(uint32_t rtpAddress, uint16_t rtpPort, uint32_t /*rtcpAddress*/, uint16_t /*rtcpPort*/)
{
    Utils::CBaseMediaConnection* audio = mediaSession.GetAudioConnection();
    if (audio == nullptr)
        return;
    Utils::CStringW remote;
    remote.Format(L"%u.%u.%u.%u", rtpAddress >> 24, rtpAddress >> 16 & 0xFF, rtpAddress >> 8 & 0xFF, rtpAddress & 0xFF);
    Utils::CStringW local;
    localAddressOf(remote, rtpPort, local);
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"CAudioCallInfo::Set: RemoteIP is %s", remote.GetString());
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"CAudioCallInfo::Set: LocalIP is %s", local.GetString());
    if (!local.IsEmpty() && local != audio->localAddress.GetHost())
        audio->localAddress = Utils::CHostAddress(local, audio->localAddress.GetPort());
    audio->remoteAddress = Utils::CHostAddress(remote, rtpPort);
}
