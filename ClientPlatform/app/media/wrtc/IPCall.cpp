// CIPCall: construction, port allocation and End.
#include "media/wrtc/IPCall.h"

#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "media/srtp/SRTPTrace.h"
#include "media/wrtc/IPSessionsPool.h"
#include "media/wrtc/WRTCTrace.h"

#include <new>

namespace WEQMedia {

std::shared_ptr<CIPCall> CIPCall::Create(const Utils::CMediaSession& session)
{
    WRTCTrace(Utils::LOG_DEBUG, "WEQMedia::CIPCall::Create", "Enter");
    CIPCall* call = new (std::nothrow) CIPCall(session);
    if (!call) {
        WRTCTrace(Utils::LOG_ERROR, "WEQMedia::CIPCall::Create", "Could not create CIPCall");
        throw audio_error();
    }
    return std::shared_ptr<CIPCall>(call);
}

CIPCall::CIPCall(const Utils::CMediaSession& session)
    : m_session(session), m_encryptor(new CWRTCEncryptor(CIPSessionsPool::CallLookup())),
      m_srtp(std::make_shared<SRTPCallContexts>())
{
    WRTCTrace(Utils::LOG_DEBUG, "WEQMedia::CIPCall::CIPCall", "Enter");
    m_engine = GetVoiceEngine();
    m_base = GetInterface<qvoe::VoEBase>(m_engine);
}

CIPCall::~CIPCall()
{
    WRTCTrace(Utils::LOG_DEBUG, "WEQMedia::CIPCall::~CIPCall", "Enter");
    // End has written what failed; nothing may leave the destructor.
    try {
        End(false, false);
    } catch (...) {
    }
}

Utils::CBaseMediaConnection& CIPCall::AudioConnection(const char* method, const char* line) const
{
    Utils::CBaseMediaConnection* audio = m_session.GetAudioConnection();
    if (!audio) {
        WRTCTrace(Utils::LOG_ERROR, method, "%s", line);
        throw audio_error();
    }
    return *audio;
}

void CIPCall::AllocateLocalResources(const Utils::CHostAddress& localAddress, uint16_t minPort, uint16_t maxPort)
{
    static const char* const kMethod = "WEQMedia::CIPCall::AllocateLocalResources";
    WRTCTrace(Utils::LOG_DEBUG, kMethod, "Enter");
    Utils::CBaseMediaConnection& audio = AudioConnection(kMethod, "Cannot retrive audio connection from session info");
    const Utils::CStringW host =
        localAddress.GetHost().IsEmpty() ? audio.localAddress.GetHost() : localAddress.GetHost();
    if (host.IsEmpty()) {
        WRTCTrace(Utils::LOG_ERROR, kMethod, "Empty local IP address of audio connection");
        throw audio_error();
    }
    // RTP ports are even; RTCP takes the port above.
    int min = minPort % 2 ? minPort + 1 : minPort;
    int max = maxPort % 2 ? maxPort - 1 : maxPort;
    if (max < min) {
        WRTCTrace(Utils::LOG_ERROR, kMethod, "Invalid port range: min port %d max port %d", min, max);
        throw audio_error();
    }
    // A second allocation gives back the channel (and port) of the first.
    if (m_channelId != -1)
        End(false, false);
    m_channelId = m_base->CreateChannel();
    if (m_channelId == -1)
        throw wrtc_error(WRTCEngineFailure(Utils::LOG_ERROR, kMethod, *m_base, "CreateChannel failed with error "));
    WRTCTrace(Utils::LOG_DEBUG, kMethod, "Local IP address: %ls port range from %d to %d", host.GetString(), min, max);
    int port = min;
    for (;;) {
        if (m_base->SetLocalReceiver(m_channelId, port) == 0) {
            WRTCTrace(Utils::LOG_INFO, kMethod, "Successfully allocated port # %d for audio payload", port);
            m_session.GetAudioConnection()->localAddress = Utils::CHostAddress(host, static_cast<uint16_t>(port));
            WRTCTrace(Utils::LOG_INFO, kMethod, "Resources allocated");
            return;
        }
        // A port that a call just ended still holds is tried on the way to
        // the next: its line is made only when it is written.
        int code = m_base->LastError();
        if (MediaTraceEnabled(Utils::LOG_WARNING)) {
            const std::string failure =
                "SetLocalReceiver failed to allocate port # " + std::to_string(port) + " with error ";
            code = WRTCEngineFailure(Utils::LOG_WARNING, kMethod, *m_base, failure.c_str());
        }
        if (code == qvoe::VE_INVALID_IP_ADDRESS) {
            WRTCTrace(Utils::LOG_ERROR, kMethod,
                      "SetLocalReceiver failed because IP Address is invalid. Stopped searching.");
            break;
        }
        if (port >= max) {
            WRTCTrace(Utils::LOG_ERROR, kMethod,
                      "Max port number has been reached, no available ports found. Stopped searching.");
            break;
        }
        port += 2;
    }
    WRTCTrace(Utils::LOG_ERROR, kMethod,
              "Couldn't allocate port for local IP Address %ls in port range from %d to %d last tried port %d",
              host.GetString(), min, max, port);
    if (m_base->DeleteChannel(m_channelId) != 0)
        WRTCEngineFailure(Utils::LOG_ERROR, kMethod, *m_base, "DeleteChannel failed with error");
    m_channelId = -1;
    throw audio_error();
}

void CIPCall::End(bool reservation, bool retainAudioDevices)
{
    static const char* const kMethod = "WEQMedia::CIPCall::End";
    WRTCTrace(Utils::LOG_INFO, kMethod, "Ending Session ID: %d Channel ID: %d Reservation: %d Retain audio devices: %d",
              m_session.mediaSessionId, m_channelId.load(), reservation ? 1 : 0, retainAudioDevices ? 1 : 0);
    bool audioError = false;
    if (m_started) {
        m_started = false;
        WinReSetQoS();
        if (m_base->StopPlayout(m_channelId, retainAudioDevices) != 0) {
            WRTCEngineFailure(Utils::LOG_ERROR, kMethod, *m_base, "StopPlayout failed with error ");
            audioError = true;
        }
        if (m_base->StopSend(m_channelId, retainAudioDevices) != 0) {
            WRTCEngineFailure(Utils::LOG_ERROR, kMethod, *m_base, "StopSend failed with error ");
            audioError = true;
        }
        if (m_base->StopReceive(m_channelId) != 0) {
            WRTCEngineFailure(Utils::LOG_ERROR, kMethod, *m_base, "StopReceive with error ");
            audioError = true;
        }
        auto rtcp = GetInterface<qvoe::VoERTP_RTCP>(m_engine);
        if (rtcp->SetZelkState(m_channelId, false) != 0)
            WRTCEngineFailure(Utils::LOG_ERROR, kMethod, *m_base, "StartSession: SetZelkState FALSE [ FAILED ]");
        if (rtcp->SetRTCPStatus(m_channelId, false) != 0)
            WRTCEngineFailure(Utils::LOG_ERROR, kMethod, *m_base, "SetRTCPStatus failed with error ");
        // Only once the sending has stopped: the last packets (the BYE that
        // ends the stream among them) still go through SRTP. Returns once
        // no hook runs: the contexts are quiet afterwards.
        if (m_srtpEnabled) {
            auto encryption = GetInterface<qvoe::VoEEncryption>(m_engine);
            if (encryption->DeRegisterExternalEncryption(m_channelId) != 0)
                WRTCEngineFailure(Utils::LOG_ERROR, kMethod, *m_base,
                                  "DeRegisterExternalEncryption failed with error ");
        }
    }
    if (!reservation && m_channelId != -1) {
        if (m_base->DeleteChannel(m_channelId) != 0) {
            WRTCEngineFailure(Utils::LOG_ERROR, kMethod, *m_base, "DeleteChannel failed with error ");
            audioError = true;
        }
        m_channelId = -1;
    }
    if (audioError) {
        WRTCTrace(Utils::LOG_ERROR, kMethod, "Audio error");
        throw audio_error();
    }
    WRTCTrace(Utils::LOG_INFO, kMethod, "Session Ended ID: %d", m_session.mediaSessionId);
}

} // namespace WEQMedia
