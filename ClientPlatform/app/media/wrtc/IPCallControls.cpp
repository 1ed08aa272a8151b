// CIPCall in progress: mute, the local conference, playout volume, DTMF, QoS values and marking,
// RTCP texts and monitoring parameters, codec information, crypto type.
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "media/qos/WindowsQoSAdaptor.h"
#include "media/wrtc/IPCall.h"
#include "media/wrtc/WRTCTrace.h"

#include <string>

namespace WEQMedia {

namespace {

constexpr int kQoSProtocolUDP = 1;
constexpr int kDtmfLengthMs = 160;
constexpr int kDtmfAttenuationDb = 10;

// The cast to unsigned turns a negative value into a very large one, so the single comparison
// checks both ends of 0 to 63: -1 becomes 4294967295 and is refused. ValidTag does the same for 0
// to 7.
bool ValidDscp(int dscp)
{
    return static_cast<unsigned>(dscp) <= 63;
}

bool ValidTag(int tag)
{
    return static_cast<unsigned>(tag) <= 7;
}

// Crypto types by suite (80-bit tag, 32-bit tag) for the option bits
// UNENCRYPTED_SRTP (1) and UNAUTHENTICATED_SRTP (4).
int CryptoType(int32_t suite, int32_t options)
{
    const bool unencrypted = options & 1;
    const bool unauthenticated = options & 4;
    // Any suite other than these two gives 0, whatever the options are.
    if (suite != eCS_AES_CM_128_HMAC_SHA1_80 && suite != eCS_AES_CM_128_HMAC_SHA1_32)
        return 0;
    // Both bits together have to be tested before either one alone: options 5 (1 + 4) gives 9
    // here, while the next test would already have answered 3.
    if (unencrypted && unauthenticated)
        return 9;
    if (unauthenticated)
        return 3;
    // The tag length counts only while authentication is on. Options 1 gives 7 for the 80-bit
    // suite and 8 for the 32-bit one, options 0 gives 4 or 5, but options 4 gives 3 for both.
    const bool longTag = suite == eCS_AES_CM_128_HMAC_SHA1_80;
    if (unencrypted)
        return longTag ? 7 : 8;
    return longTag ? 4 : 5;
}

} // namespace

void CIPCall::SetMute(bool mute)
{
    static const char* const kMethod = "WEQMedia::CIPCall::SetMute";
    WRTCTrace(Utils::LOG_INFO, kMethod, "Muted %d", mute ? 1 : 0);
    auto volume = GetInterface<qvoe::VoEVolumeControl>(m_engine);
    if (volume->SetInputMute(m_channelId, mute) != 0)
        throw wrtc_error(WRTCEngineFailure(Utils::LOG_ERROR, kMethod, *m_base, "SetInputMute failed with error "));
}

void CIPCall::SetLocalConference(int conference)
{
    if (m_base->SetLocalConference(m_channelId, conference) != 0)
        throw wrtc_error(WRTCEngineFailure(Utils::LOG_ERROR, "WEQMedia::CIPCall::SetLocalConference", *m_base,
                                           "SetLocalConference failed with error "));
}

// Asks the engine instead of keeping a flag in the call. Update relies on the answer to carry the
// mute state over a restart, so a failed query throws rather than passing for "not muted".
bool CIPCall::IsMuted()
{
    auto volume = GetInterface<qvoe::VoEVolumeControl>(m_engine);
    bool muted = false;
    if (volume->GetInputMute(m_channelId, muted) != 0)
        throw wrtc_error(WRTCEngineFailure(Utils::LOG_ERROR, "WEQMedia::CIPCall::IsMuted", *m_base,
                                           "GetInputMute failed with error "));
    return muted;
}

void CIPCall::ScalePlayoutVolume(float scale)
{
    static const char* const kMethod = "WEQMedia::CIPCall::ScalePlayoutVolume";
    WRTCTrace(Utils::LOG_DEBUG, kMethod, "Volume Scaling %f", static_cast<double>(scale));
    // A channel of -1 means that the call has no engine channel yet. It is caught here and
    // reported as audio_error, before the engine is asked for anything.
    if (m_channelId == -1) {
        WRTCTrace(Utils::LOG_ERROR, kMethod, "Not initialized");
        throw audio_error();
    }
    auto volume = GetInterface<qvoe::VoEVolumeControl>(m_engine);
    if (volume->SetChannelOutputVolumeScaling(m_channelId, scale) != 0)
        throw wrtc_error(
            WRTCEngineFailure(Utils::LOG_ERROR, kMethod, *m_base, "SetChannelOutputVolumeScaling FAILED with error "));
}

void CIPCall::SendDTMF(unsigned char eventCode, bool outOfBand)
{
    static const char* const kMethod = "WEQMedia::CIPCall::SendDTMF";
    WRTCTrace(Utils::LOG_DEBUG, kMethod, "Enter");
    auto dtmf = GetInterface<qvoe::VoEDtmf>(m_engine);
    // The event goes out of band only if the caller wants it and SetupCodecs got a send payload
    // type accepted for this session. A request for out of band on a session without one is sent
    // in band and is not an error.
    if (dtmf->SendTelephoneEvent(m_channelId, eventCode, outOfBand && m_outOfBandDTMF, kDtmfLengthMs,
                                 kDtmfAttenuationDb) != 0)
        throw wrtc_error(
            WRTCEngineFailure(Utils::LOG_ERROR, kMethod, *m_base, "SendTelephoneEvent FAILED with error "));
}

// Unlike the other engine calls here, a failed query is neither logged nor thrown. The level
// starts at 0 so that the result is defined even if the engine writes nothing.
int CIPCall::GetSpeechOutputLevel()
{
    auto volume = GetInterface<qvoe::VoEVolumeControl>(m_engine);
    unsigned level = 0;
    volume->GetSpeechOutputLevel(m_channelId, level);
    return static_cast<int>(level);
}

// Takes both values or neither: SetQoS(46, 9) leaves the stored DSCP as it was, because 9 is no
// valid tag. A tag of -1 is accepted and stands for "no tag", since WinSetQoS later skips it
// through ValidTag. The Windows flows are not touched here; they get the stored values when
// StartMedia next calls WinSetQoS.
void CIPCall::SetQoS(int dscp, int tag)
{
    static const char* const kMethod = "WEQMedia::CIPCall::SetQoS";
    WRTCTrace(Utils::LOG_INFO, kMethod, "Setting QoS. DSCP=%d 802.1p tag=%d", dscp, tag);
    if (ValidDscp(dscp) && tag >= -1 && tag <= 7) {
        m_dscp = dscp;
        m_8021pTag = tag;
        GetInterface<qvoe::VoENetwork>(m_engine)->StoreToS(m_channelId, m_dscp);
    } else {
        WRTCTrace(Utils::LOG_DEBUG, kMethod, "Incorrect QoS setting or QoS is disabled; doing nothing");
    }
}

void CIPCall::GetQoSParameters(int& dscp, int& tag) const
{
    dscp = m_dscp;
    tag = m_8021pTag;
}

// Marks the flows of the session now in m_session, so Start has to store the new session first.
// DSCP and 802.1p tag are checked separately: with a DSCP of 46 and a tag of -1 only the DSCP
// calls are made.
void CIPCall::WinSetQoS()
{
    static const char* const kMethod = "WEQMedia::CIPCall::WinSetQoS";
    WRTCTrace(Utils::LOG_DEBUG, kMethod, "Enter");
    const Utils::CBaseMediaConnection& audio =
        AudioConnection(kMethod, "Input VoIP session pAudioInfo information is not valid.");
    const Utils::CHostAddress& rtpSource = audio.localAddress;
    const Utils::CHostAddress& rtpDestination = audio.remoteAddress;
    // RTCP is taken to run on the port after RTP at both ends, so RTP on 5000 gives RTCP on 5001.
    // WinReSetQoS derives its pair in the same way, and the two must stay in step for the reset to
    // name the flows that were marked.
    const Utils::CHostAddress rtcpSource(rtpSource.GetHost(), static_cast<uint16_t>(rtpSource.GetPort() + 1));
    const Utils::CHostAddress rtcpDestination(rtpDestination.GetHost(),
                                              static_cast<uint16_t>(rtpDestination.GetPort() + 1));
    CWindowsQoSAdaptor* qos = CWindowsQoSAdaptor::Instance();
    if (ValidDscp(m_dscp)) {
        qos->SetQOSDSCP(rtpSource, rtpDestination, m_dscp, kQoSProtocolUDP);
        qos->SetQOSDSCP(rtcpSource, rtcpDestination, m_dscp, kQoSProtocolUDP);
        if (!m_monitoringServer.IsEmpty()) {
            // The flow to the monitoring server uses the same port number at both ends. It gets
            // the DSCP but no 802.1p tag.
            const uint16_t port = static_cast<uint16_t>(m_monitoringPort);
            qos->SetQOSDSCP(Utils::CHostAddress(rtpSource.GetHost(), port),
                            Utils::CHostAddress(m_monitoringServer, port), m_dscp, kQoSProtocolUDP);
        }
    }
    if (ValidTag(m_8021pTag)) {
        qos->SetQOS802pTag(rtpSource, rtpDestination, m_8021pTag, kQoSProtocolUDP);
        qos->SetQOS802pTag(rtcpSource, rtcpDestination, m_8021pTag, kQoSProtocolUDP);
    }
}

// Names the flows by the addresses in m_session, so it has to run while m_session still holds the
// session that WinSetQoS marked.
void CIPCall::WinReSetQoS()
{
    static const char* const kMethod = "WEQMedia::CIPCall::WinReSetQoS";
    WRTCTrace(Utils::LOG_DEBUG, kMethod, "Enter");
    const Utils::CBaseMediaConnection& audio =
        AudioConnection(kMethod, "Input VoIP session pAudioInfo information is not valid.");
    CWindowsQoSAdaptor* qos = CWindowsQoSAdaptor::Instance();
    qos->ResetQOS(audio.localAddress, audio.remoteAddress);
    qos->ResetQOS(
        Utils::CHostAddress(audio.localAddress.GetHost(), static_cast<uint16_t>(audio.localAddress.GetPort() + 1)),
        Utils::CHostAddress(audio.remoteAddress.GetHost(), static_cast<uint16_t>(audio.remoteAddress.GetPort() + 1)));
}

void CIPCall::SetSDESParamValues(const Utils::CStringW& cname, const Utils::CStringW& phone,
                                 const Utils::CStringW& tool)
{
    // The texts are only stored here. SetupRtcp hands them to the engine at the next Start or
    // Update, so a change during a call does not show before that.
    m_cname = cname;
    m_phoneItem = phone;
    m_toolItem = tool;
    Utils::Log()->LogInfo(Utils::LOG_CAT_MEDIA, L"SetSDESParamValues():\n CNAME: %ls \n Tool: %ls \n Phone: %ls \n",
                          cname.GetString(), tool.GetString(), phone.GetString());
}

void CIPCall::SetRtcpMonitorParameters(const Utils::CStringW& host, int port)
{
    // The host alone decides whether monitoring is on; an empty one switches it off and the port
    // is then ignored. As with the SDES texts, the engine learns of it in SetupRtcp.
    m_monitoringEnabled = !host.IsEmpty();
    if (!m_monitoringEnabled)
        return;
    m_monitoringServer = host;
    m_monitoringPort = port;
    Utils::Log()->LogDebug(Utils::LOG_CAT_MEDIA, L"SetRtcpMonitorParameters: Zelk Server is %ls:%d\n", host.GetString(),
                           port);
}

Utils::CStringA CIPCall::GetCodecInfo(int direction)
{
    Utils::CBaseMediaConnection* audio = m_session.GetAudioConnection();
    // Direction 1 asks for the transmit format; any other value, such as the 0 used by the
    // callers, asks for the receive format.
    const Utils::CAudioFormat* format = audio ? audio->GetFirstAudioFormat(direction == 1) : nullptr;
    if (!format) {
        WRTCTrace(Utils::LOG_ERROR, "WEQMedia::CIPCall::GetCodecInfo", "GetVoIPInfo returned NULL");
        return Utils::CStringA();
    }
    // Joins name, sample rate and maximum bit rate with single backslashes: PCMU, 8000 and 64000
    // give PCMU\8000\64000. A session without a format gives an empty string instead.
    const std::string text = std::string(Utils::WideToUtf8(format->codecName).GetString()) + "\\" +
                             std::to_string(format->sampleRate) + "\\" + std::to_string(format->maxBitRate);
    return Utils::CStringA(text.c_str());
}

// Reads the first local (transmit) entry, the same one whose suite CompareSessions checks. It
// returns 0 if the session has no audio or no crypto entry, just as CryptoType does for an unknown
// suite.
int CIPCall::GetCryptoType()
{
    const Utils::CBaseMediaConnection* audio = m_session.GetAudioConnection();
    const Utils::CCryptoParam* crypto = audio ? audio->txCapabilities.FirstCryptoParam() : nullptr;
    return crypto ? CryptoType(crypto->suite, crypto->sessionParams) : 0;
}

} // namespace WEQMedia
