// CWRTCAudioAdaptor: the offered formats, the sessions' calls (create,
// start, modify, end, mute) and mute-all.
#include "core/base/Logger.h"
#include "media/AudioFormat.h"
#include "media/wrtc/IPCall.h"
#include "media/wrtc/IPSessionsPool.h"
#include "media/wrtc/WRTCAudioAdaptor.h"
#include "media/wrtc/WRTCGuard.h"
#include "media/wrtc/WRTCTrace.h"

namespace WEQMedia {

namespace {

constexpr int32_t kFormatClockRate = 8000;

const struct {
    int32_t payloadType;
    int32_t codecId;
    int32_t packetSize;
} kOfferedFormats[] = {
    {0, 4, 160},   // G.711 µ-law
    {8, 2, 160},   // G.711 A-law
    {18, 11, 240}, // G.729 forms
    {18, 13, 240}, {18, 12, 240}, {18, 17, 240},
};

} // namespace

void CWRTCAudioAdaptor::SetUpMediaCaps()
{
    m_mediaCapabilities.RemoveAllFormats();
    SetTelephoneEventSupport(true);
    for (const auto& offered : kOfferedFormats) {
        const Utils::CAudioFormat format(offered.payloadType, offered.codecId, kFormatClockRate, 1, offered.packetSize,
                                         1);
        m_mediaCapabilities.AddFormat(&format);
    }
}

int CWRTCAudioAdaptor::CreateSession(const Utils::CMediaSession& session)
{
    static const char* const kMethod = "WEQMedia::CWRTCAudioAdaptor::CreateSession";
    return GuardedResult(kMethod, [&] {
        WRTCTrace(Utils::LOG_INFO, kMethod, "Creating VoIP session ID %d", session.mediaSessionId);
        Utils::CBaseMediaConnection* audio = session.GetAudioConnection();
        if (!audio) {
            WRTCTrace(Utils::LOG_DEBUG, kMethod, "Invalid audio connection is passed in");
            return 1;
        }
        std::shared_ptr<CIPCall> call = CIPCall::Create(session);
        call->AllocateLocalResources(Utils::CHostAddress(m_localAddress, 0), m_portLow, m_portHigh);
        LoadQoSSettings();
        call->SetQoS(m_dscpAudio, m_layer2PriorityAudio);
        // The caller learns the allocated local port for its SDP.
        audio->localAddress = call->GetSession().GetAudioConnection()->localAddress;
        m_lastRequestURL = session.requestUrl;
        call->ScalePlayoutVolume(static_cast<float>(m_playbackVolume) / 255.0f);
        CIPSessionsPool::Instance()->Add(call);
        if (m_rtpRtcp)
            m_rtpRtcp->SetRTCP_CNAME(call->GetChannelId(), RtcpCname().GetString());
        return 0;
    });
}

int CWRTCAudioAdaptor::StartSession(const Utils::CMediaSession& session)
{
    static const char* const kMethod = "WEQMedia::CWRTCAudioAdaptor::StartSession";
    return GuardedResult(kMethod, [&] {
        WRTCTrace(Utils::LOG_INFO, kMethod, "Starting VoIP session ID %d", session.mediaSessionId);
        std::shared_ptr<CIPCall> call = CIPSessionsPool::Instance()->Get(session.mediaSessionId);
        call->SetSDESParamValues(m_sdesCname, m_sdesPhone, m_sdesTool);
        if (m_monitoringEnabled)
            call->SetRtcpMonitorParameters(m_monitoringServer, m_monitoringPort);
        LoadQoSSettings();
        call->SetQoS(m_dscpAudio, m_layer2PriorityAudio);
        call->Start(session, m_adaptorMuted, m_mediaCapabilities.IsSRTPEnabled());
        // This call runs the devices now: the ended calls that kept them
        // running can go.
        m_callEnder.EndHeldCalls();
        return 0;
    });
}

int CWRTCAudioAdaptor::ModifySession(const Utils::CMediaSession& session)
{
    static const char* const kMethod = "WEQMedia::CWRTCAudioAdaptor::ModifySession";
    return GuardedResult(kMethod, [&] {
        WRTCTrace(Utils::LOG_INFO, kMethod, "Modifying session ID: %d", session.mediaSessionId);
        CIPSessionsPool::Instance()->Get(session.mediaSessionId)->Update(session);
        return 0;
    });
}

int CWRTCAudioAdaptor::UpdateSession(const Utils::CMediaSession& session)
{
    static const char* const kMethod = "WEQMedia::CWRTCAudioAdaptor::UpdateSession";
    return GuardedResult(kMethod, [&] {
        WRTCTrace(Utils::LOG_INFO, kMethod, "Updating session ID: %d", session.mediaSessionId);
        CIPSessionsPool::Instance()->Get(session.mediaSessionId)->Update(session);
        return 0;
    });
}

int CWRTCAudioAdaptor::EndSession(const Utils::CMediaSession& session, bool retainLocalResources,
                                  bool retainAudioDevices)
{
    static const char* const kMethod = "WEQMedia::CWRTCAudioAdaptor::EndSession";
    return GuardedResult(kMethod, [&] {
        WRTCTrace(Utils::LOG_INFO, kMethod,
                  "Ending VoIP session ID %d, bRetainLocalResources = %d, bRetainAudioDevices = %d",
                  session.mediaSessionId, retainLocalResources ? 1 : 0, retainAudioDevices ? 1 : 0);
        std::shared_ptr<CIPSessionsPool> pool = CIPSessionsPool::Instance();
        if (retainLocalResources) {
            pool->Get(session.mediaSessionId)->End(true, retainAudioDevices);
            return 0;
        }
        // The call's media stop here with the devices kept running, while
        // the call is still in the pool: the encryption hooks find its SRTP
        // contexts there, and the BYE that ends its sending goes out through
        // them. Its channel goes on the ender's thread after the hold (or
        // once a next call runs), where the devices stop (and their threads
        // are joined) unless a call uses them. End has written what failed.
        if (std::shared_ptr<CIPCall> call = pool->Find(session.mediaSessionId)) {
            try {
                call->End(true, true);
            } catch (const audio_error&) {
            }
        }
        // A session without a call leaves the ender nothing to let go of.
        if (std::shared_ptr<CIPCall> ended = pool->Remove(session.mediaSessionId))
            m_callEnder.Hand(std::move(ended));
        // SRTP master keys are drawn for calls, never for the process: once
        // no call is left, the next offer must draw new ones.
        if (pool->GetCount() == 0 && m_mediaCapabilities.GetCapabilityCfgCount() > 0) {
            WRTCTrace(Utils::LOG_DEBUG, kMethod, "Dropping the SRTP configurations of the ended calls");
            m_mediaCapabilities.RemoveAllCapabilityCfgs();
        }
        return 0;
    });
}

int CWRTCAudioAdaptor::MuteSession(const Utils::CMediaSession& session)
{
    static const char* const kMethod = "WEQMedia::CWRTCAudioAdaptor::MuteSession";
    return GuardedResult(kMethod, [&] {
        WRTCTrace(Utils::LOG_INFO, kMethod, "Mute VoIP session ID %d", session.mediaSessionId);
        CIPSessionsPool::Instance()->Get(session.mediaSessionId)->SetMute(true);
        return 0;
    });
}

int CWRTCAudioAdaptor::UnMuteSession(const Utils::CMediaSession& session)
{
    static const char* const kMethod = "WEQMedia::CWRTCAudioAdaptor::UnMuteSession";
    return GuardedResult(kMethod, [&] {
        WRTCTrace(Utils::LOG_INFO, kMethod, "UnMute VoIP session ID %d", session.mediaSessionId);
        CIPSessionsPool::Instance()->Get(session.mediaSessionId)->SetMute(false);
        return 0;
    });
}

int CWRTCAudioAdaptor::SetLocalConference(const Utils::CMediaSession& session)
{
    static const char* const kMethod = "WEQMedia::CWRTCAudioAdaptor::SetLocalConference";
    return GuardedResult(kMethod, [&] {
        WRTCTrace(Utils::LOG_INFO, kMethod, "VoIP session ID %d, local conference %d", session.mediaSessionId,
                  session.localConference);
        CIPSessionsPool::Instance()->Get(session.mediaSessionId)->SetLocalConference(session.localConference);
        return 0;
    });
}

bool CWRTCAudioAdaptor::IsMuted(const Utils::CMediaSession& session)
{
    static const char* const kMethod = "WEQMedia::CWRTCAudioAdaptor::IsMuted";
    WRTCTrace(Utils::LOG_DEBUG, kMethod, "Enter");
    return GuardedBool(kMethod, [&] { return CIPSessionsPool::Instance()->Get(session.mediaSessionId)->IsMuted(); });
}

bool CWRTCAudioAdaptor::Mute(int32_t sessionId)
{
    static const char* const kMethod = "WEQMedia::CWRTCAudioAdaptor::Mute";
    WRTCTrace(Utils::LOG_DEBUG, kMethod, "Enter");
    return GuardedBool(kMethod, [&] {
        CIPSessionsPool::Instance()->Get(sessionId)->SetMute(true);
        return true;
    });
}

bool CWRTCAudioAdaptor::Unmute(int32_t sessionId)
{
    static const char* const kMethod = "WEQMedia::CWRTCAudioAdaptor::Unmute";
    WRTCTrace(Utils::LOG_DEBUG, kMethod, "Enter");
    return GuardedBool(kMethod, [&] {
        if (!m_adaptorMuted)
            CIPSessionsPool::Instance()->Get(sessionId)->SetMute(false);
        return true;
    });
}

bool CWRTCAudioAdaptor::Mute()
{
    static const char* const kMethod = "WEQMedia::CWRTCAudioAdaptor::Mute";
    WRTCTrace(Utils::LOG_DEBUG, kMethod, "Enter");
    return GuardedBool(kMethod, [&] {
        SetMuteOnEveryCall(true);
        m_adaptorMuted = true;
        return true;
    });
}

bool CWRTCAudioAdaptor::Unmute()
{
    static const char* const kMethod = "WEQMedia::CWRTCAudioAdaptor::Unmute";
    WRTCTrace(Utils::LOG_DEBUG, kMethod, "Enter");
    return GuardedBool(kMethod, [&] {
        SetMuteOnEveryCall(false);
        m_adaptorMuted = false;
        return true;
    });
}

void CWRTCAudioAdaptor::SetMuteOnEveryCall(bool mute)
{
    // Started or not; an engine refusal on one call does not stop the walk.
    CIPSessionsPool::Instance()->ForEachCall([mute](CIPCall& call) {
        try {
            call.SetMute(mute);
        } catch (const wrtc_error&) {
        }
    });
}

bool CWRTCAudioAdaptor::IsAdaptorMuted()
{
    WRTCTrace(Utils::LOG_DEBUG, "WEQMedia::CWRTCAudioAdaptor::IsAdaptorMuted", "Enter");
    return m_adaptorMuted;
}

} // namespace WEQMedia
