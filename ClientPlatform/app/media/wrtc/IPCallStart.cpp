// CIPCall: codec set-up, Start and Update.
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "manager/config/ResultCodes.h"
#include "media/wrtc/IPCall.h"
#include "media/wrtc/WRTCTrace.h"

#include <cstring>

namespace WEQMedia {

namespace {

// 18 is the static RTP payload type of G.729.
constexpr int kG729PayloadType = 18;
// Multiplied by the packetSize of a format, this gives the pacsize that GetCodecInst looks for: a
// packetSize of 2 asks for 160.
constexpr int kG729PacketFactor = 80;
constexpr int kDeadOrAliveSampleSeconds = 2;

const Utils::CKeyParam* FirstKey(const Utils::CCryptoParam* crypto)
{
    // Accepts null and an empty key list, so callers can pass the result of FirstCryptoParam
    // straight in without testing it.
    return crypto && crypto->keyParams.GetCount() > 0 ? crypto->keyParams.GetAt(0) : nullptr;
}

// Key and salt differ (a missing key differs from a present one).
bool KeyDiffers(const Utils::CKeyParam* a, const Utils::CKeyParam* b)
{
    // With at least one pointer null, comparing the pointers is enough: two missing keys count as
    // equal, one missing key as a change. The test also keeps null away from memcmp.
    if (!a || !b)
        return a != b;
    return std::memcmp(a->masterKey, b->masterKey, sizeof a->masterKey) != 0 ||
           std::memcmp(a->masterSalt, b->masterSalt, sizeof a->masterSalt) != 0;
}

// The suite and options of the local entry key all four contexts.
bool SuiteDiffers(const Utils::CCryptoParam* a, const Utils::CCryptoParam* b)
{
    // Follows the same rule as KeyDiffers: both entries missing is no change, one missing is.
    if (!a || !b)
        return a != b;
    return a->suite != b->suite || a->sessionParams != b->sessionParams;
}

} // namespace

// Looks up the engine codec for a negotiated format by payload type. False means that the engine
// has no such codec and leaves the output untouched; a missing format or a failing engine list
// throws audio_error. SetupCodecs depends on this difference to report a codec mismatch as its own
// error.
bool CIPCall::GetCodecInst(qvoe::CodecInst& out, const Utils::CAudioFormat* format)
{
    static const char* const kMethod = "WEQMedia::CIPCall::GetCodecInst";
    WRTCTrace(Utils::LOG_DEBUG, kMethod, "Enter");
    if (!format) {
        WRTCTrace(Utils::LOG_ERROR, kMethod, "Invalid AudioFormat param");
        throw audio_error();
    }
    auto codecs = GetInterface<qvoe::VoECodec>(m_engine);
    bool matched = false;
    const int count = codecs->NumOfCodecs();
    for (int i = 0; i < count; ++i) {
        qvoe::CodecInst codec{};
        if (codecs->GetCodec(i, codec) != 0) {
            WRTCTrace(Utils::LOG_ERROR, kMethod, "GetCodec failed");
            throw audio_error();
        }
        if (codec.pltype != format->payloadType)
            continue;
        out = codec;
        matched = true;
        // The search goes on after a match because the engine may list a payload type more than
        // once. For G.729 an entry with the wanted packet size ends the search at once; if none
        // has it, the last entry of that type is used. For other types the last match counts.
        if (codec.pltype == kG729PayloadType && codec.pacsize == kG729PacketFactor * format->packetSize)
            return true;
    }
    if (!matched)
        WRTCTrace(Utils::LOG_WARNING, kMethod, "The payload type %d is not supported by the audio adaptor",
                  format->payloadType);
    return matched;
}

// Each direction restarts only if its key changed or its context was never initialized. On a first
// start all four contexts are set up, whatever the flags say. On a running call with only the
// peer's key changed (transmit false, receive true), the two receive contexts restart and the two
// transmit contexts keep their state. Initialize is given m_session, so that has to hold the new
// session already.
void CIPCall::InitializeContexts(bool transmit, bool receive)
{
    static const char* const kMethod = "WEQMedia::CIPCall::SetupCodecs";
    SRTPCallContexts& srtp = *m_srtp;
    if (receive || !srtp.receiveSRTP.IsInitialized()) {
        srtp.receiveSRTP.Initialize(m_session, SRTP_PROTOCOL_SRTP, REMOTE_SESSION_ORIGIN);
        WRTCTrace(Utils::LOG_DEBUG, kMethod, "SRTP RX Context reInitialized \n");
    }
    if (transmit || !srtp.transmitSRTP.IsInitialized()) {
        srtp.transmitSRTP.Initialize(m_session, SRTP_PROTOCOL_SRTP, LOCAL_SESSION_ORIGIN);
        WRTCTrace(Utils::LOG_DEBUG, kMethod, "SRTP TX Context reInitialized \n");
    }
    if (receive || !srtp.receiveSRTCP.IsInitialized()) {
        srtp.receiveSRTCP.Initialize(m_session, SRTP_PROTOCOL_SRTCP, REMOTE_SESSION_ORIGIN);
        WRTCTrace(Utils::LOG_DEBUG, kMethod, "SRTCP RX Context reInitialized \n");
    }
    if (transmit || !srtp.transmitSRTCP.IsInitialized()) {
        srtp.transmitSRTCP.Initialize(m_session, SRTP_PROTOCOL_SRTCP, LOCAL_SESSION_ORIGIN);
        WRTCTrace(Utils::LOG_DEBUG, kMethod, "SRTCP TX Context reInitialized \n");
    }
}

void CIPCall::SetupCodecs(bool srtpKeyUpdated)
{
    // The caller cannot say which direction has a new key, so true restarts the contexts of both
    // directions and false only sets up those not yet initialized.
    SetupCodecs(KeyChanges{srtpKeyUpdated, srtpKeyUpdated});
}

// Applies the formats in m_session to the channel: send codec, DTMF payload types, then
// encryption. Without a codec or the encryption hook the call cannot run as negotiated, so those
// failures throw; voice detection and DTMF failures are logged and the set-up goes on.
void CIPCall::SetupCodecs(const KeyChanges& keys)
{
    static const char* const kMethod = "WEQMedia::CIPCall::SetupCodecs";
    WRTCTrace(Utils::LOG_DEBUG, kMethod, "Enter");
    auto codecs = GetInterface<qvoe::VoECodec>(m_engine);
    Utils::CBaseMediaConnection& audio = AudioConnection(kMethod, "GetVoIPInfo returned NULL");
    // The first transmit format chooses the send codec; later ones in the list are not tried if
    // the engine lacks it.
    const Utils::CAudioFormat* format = audio.GetFirstAudioFormat(true);
    if (!format) {
        WRTCTrace(Utils::LOG_CRITICAL, kMethod, "GetVoIPInfo returned NULL");
        throw audio_error();
    }
    qvoe::CodecInst codec{};
    if (!GetCodecInst(codec, format))
        throw ClientPlatformError(Config::kResultVoipCodecMismatch);
    WRTCTrace(Utils::LOG_DEBUG, kMethod, "Setting send codec: %s type: %d PacketSize: %d", codec.plname, codec.pltype,
              codec.pacsize);
    if (codecs->SetSendCodec(m_channelId, codec) != 0)
        throw wrtc_error(WRTCEngineFailure(Utils::LOG_ERROR, kMethod, *m_base, "SetSendCodec failed with error "));
    if (codecs->SetVADStatus(m_channelId, false, qvoe::kVadConventional, false) != 0)
        WRTCEngineFailure(Utils::LOG_WARNING, kMethod, *m_base, "SetVADStatus failed with error ");

    auto dtmf = GetInterface<qvoe::VoEDtmf>(m_engine);
    if (const Utils::CMediaFormat* received = audio.GetDTMFFormat(false)) {
        WRTCTrace(Utils::LOG_DEBUG, kMethod, "Setting received DTMF payload: %d", received->payloadType);
        if (dtmf->SetRecTelephoneEventPayloadType(m_channelId, static_cast<unsigned char>(received->payloadType)) != 0)
            WRTCEngineFailure(Utils::LOG_INFO, kMethod, *m_base, "SetRecTelephoneEventPayloadType failed with error ");
    }
    // Cleared first because Update runs this again on the same call: if the new session has no
    // send format for DTMF, a value left from the previous one would make SendDTMF ask for
    // out-of-band events.
    m_outOfBandDTMF = false;
    if (const Utils::CMediaFormat* sent = audio.GetDTMFFormat(true)) {
        WRTCTrace(Utils::LOG_DEBUG, kMethod, "Setting send DTMF payload: %d", sent->payloadType);
        if (dtmf->SetSendTelephoneEventPayloadType(m_channelId, static_cast<unsigned char>(sent->payloadType)) == 0) {
            WRTCTrace(Utils::LOG_INFO, kMethod, "Using out-band DTMF for the call session");
            m_outOfBandDTMF = true;
        } else {
            WRTCEngineFailure(Utils::LOG_WARNING, kMethod, *m_base,
                              "SetSendTelephoneEventPayloadType failed with error ");
            WRTCTrace(Utils::LOG_INFO, kMethod, "Using in-band DTMF for the call session");
        }
    } else {
        WRTCTrace(Utils::LOG_DEBUG, kMethod, "GetDTMFInfo returned NULL");
        WRTCTrace(Utils::LOG_INFO, kMethod, "Using in-band DTMF for the call session");
    }

    // Without SRTP neither the encryption hook nor the contexts are touched. Start sets
    // m_srtpEnabled before it calls this method for that reason.
    if (m_srtpEnabled) {
        auto encryption = GetInterface<qvoe::VoEEncryption>(m_engine);
        if (encryption->RegisterExternalEncryption(m_channelId, *m_encryptor) != 0)
            throw wrtc_error(
                WRTCEngineFailure(Utils::LOG_ERROR, kMethod, *m_base, "RegisterExternalEncryption failed with error "));
        InitializeContexts(keys.local, keys.remote);
    }
    // The strings returned by GetCodecInfo are temporaries that live until the end of this
    // statement, so their pointers are valid for the whole trace call. The conditional applies to
    // the whole "or": 1 if either key changed.
    WRTCTrace(Utils::LOG_INFO, kMethod,
              "Set codecs for session ID: %d Channel ID: %d TX codec: %s RX codec: %s Srtp Key Updated: %d",
              m_session.mediaSessionId, m_channelId.load(), GetCodecInfo(1).GetString(), GetCodecInfo(0).GetString(),
              keys.local || keys.remote ? 1 : 0);
}

// Tells which directions need new SRTP contexts when the session in m_session gives way to the
// next one. If either session has no audio, nothing is reported as changed; on a first start
// InitializeContexts still sets up the contexts, because they are not initialized yet.
CIPCall::KeyChanges CIPCall::CompareSessions(const Utils::CMediaSession& next, bool srtp) const
{
    static const char* const kMethod = "WEQMedia::CIPCall::Start";
    KeyChanges keys;
    const Utils::CBaseMediaConnection* before = m_session.GetAudioConnection();
    const Utils::CBaseMediaConnection* after = next.GetAudioConnection();
    if (!before || !after)
        return keys;
    if (srtp) {
        const Utils::CCryptoParam* oldLocal = before->txCapabilities.FirstCryptoParam();
        const Utils::CCryptoParam* newLocal = after->txCapabilities.FirstCryptoParam();
        // A new suite or new options count for both directions, even with the same keys: going
        // from the 80-bit to the 32-bit tag sets both flags. A new key alone sets only its own
        // side, so a new peer key gives local false and remote true.
        const bool suite = SuiteDiffers(oldLocal, newLocal);
        keys.local = suite || KeyDiffers(FirstKey(oldLocal), FirstKey(newLocal));
        keys.remote = suite || KeyDiffers(FirstKey(before->rxCapabilities.FirstCryptoParam()),
                                          FirstKey(after->rxCapabilities.FirstCryptoParam()));
        if (keys.local || keys.remote)
            WRTCTrace(Utils::LOG_DEBUG, kMethod, "Update SRTP Context");
    }
    // A moved port or address alone keeps the contexts' keys and stream
    // state: restarting them under an unchanged key would reuse keystream
    // (transmit) and lose the peer's roll-over count (receive).
    if (before->remoteAddress.GetPort() != after->remoteAddress.GetPort() ||
        before->localAddress.GetPort() != after->localAddress.GetPort()) {
        WRTCTrace(Utils::LOG_DEBUG, kMethod, "Old Remote Port: %d New Remote Port: %d", before->remoteAddress.GetPort(),
                  after->remoteAddress.GetPort());
        WRTCTrace(Utils::LOG_DEBUG, kMethod, "Old Local Port: %d New Local Port: %d", before->localAddress.GetPort(),
                  after->localAddress.GetPort());
    }
    if (before->remoteAddress.GetHost() != after->remoteAddress.GetHost() ||
        before->localAddress.GetHost() != after->localAddress.GetHost()) {
        WRTCTrace(Utils::LOG_DEBUG, kMethod, "Old Remote IPAddress: %ls New Remote IPAddress: %ls",
                  before->remoteAddress.GetHost().GetString(), after->remoteAddress.GetHost().GetString());
        WRTCTrace(Utils::LOG_DEBUG, kMethod, "Old Local IPAddress: %ls New Local IPAddress: %ls",
                  before->localAddress.GetHost().GetString(), after->localAddress.GetHost().GetString());
    }
    return keys;
}

// Starts the call on a session, or restarts it if it is already running. The order matters: end
// the old media, compare keys, store the session, then set up codecs and RTCP, which both precede
// the start of media. Any step may throw, and the caller then has to deal with a call that is only
// partly set up.
void CIPCall::Start(const Utils::CMediaSession& session, bool muted, bool srtp)
{
    static const char* const kMethod = "WEQMedia::CIPCall::Start";
    WRTCTrace(Utils::LOG_INFO, kMethod, "Start Audio Session ID %d muted %d", session.mediaSessionId, muted ? 1 : 0);
    // m_session still describes the old call while End runs; it is replaced only further down.
    if (m_started) {
        WRTCTrace(Utils::LOG_WARNING, kMethod, "Closing existing session %d", m_session.mediaSessionId);
        End(true, true);
    }
    m_srtpEnabled = srtp;
    // Has to come before m_session is overwritten. Afterwards the session would be compared with
    // itself, no change would be found, and contexts already initialized would stay on the old
    // keys.
    const KeyChanges keys = CompareSessions(session, srtp);
    m_session = session;
    SetupCodecs(keys);
    SetupRtcp();
    // This reference points into m_session, so it is taken only after the new session has been
    // stored.
    const Utils::CBaseMediaConnection& audio =
        AudioConnection(kMethod, "Input VoIP session pAudioInfo information is not valid.");
    if (m_base->SetNetEQPlayoutMode(m_channelId, qvoe::kNetEqDefault) != 0)
        throw wrtc_error(
            WRTCEngineFailure(Utils::LOG_ERROR, kMethod, *m_base, "SetNetEQPlayoutMode failed with error "));
    // From here on a failure leaves the call started, so that End stops
    // what was started.
    m_started = true;
    StartMedia(audio);
    SetMute(muted);
    WRTCTrace(Utils::LOG_INFO, kMethod,
              "Started Audio session ID: %d Channel ID: %d Destination IP: %ls Destination port: %d",
              m_session.mediaSessionId, m_channelId.load(), audio.remoteAddress.GetHost().GetString(),
              audio.remoteAddress.GetPort());
}

// Brings up the receiving side first, then the destination and the marking, then sending. The
// steps that carry the media throw on failure, and m_started is already true by then. DTMF playout
// and the dead-or-alive checks are extras whose failure is only logged.
void CIPCall::StartMedia(const Utils::CBaseMediaConnection& audio)
{
    static const char* const kMethod = "WEQMedia::CIPCall::Start";
    WRTCTrace(Utils::LOG_INFO, kMethod, "StartReceive");
    if (m_base->StartReceive(m_channelId) != 0)
        throw wrtc_error(WRTCEngineFailure(Utils::LOG_ERROR, kMethod, *m_base, "StartReceive failed with error "));
    WRTCTrace(Utils::LOG_INFO, kMethod, "StartPlayout");
    if (m_base->StartPlayout(m_channelId) != 0)
        throw wrtc_error(WRTCEngineFailure(Utils::LOG_ERROR, kMethod, *m_base, "StartPlayout failed with error "));
    WRTCTrace(Utils::LOG_INFO, kMethod, "SetSendDestination");
    // Held in a local variable so that the converted text outlives the engine call that gets its
    // pointer.
    const Utils::CStringA remoteHost = Utils::WideToUtf8(audio.remoteAddress.GetHost());
    if (m_base->SetSendDestination(m_channelId, audio.remoteAddress.GetPort(), remoteHost.GetString()) != 0)
        throw wrtc_error(
            WRTCEngineFailure(Utils::LOG_ERROR, kMethod, *m_base, "SetSendDestination failed with error "));
    // One usable value is enough to go on, as WinSetQoS checks each of them again: DSCP -1 with
    // tag 5 still sets the tag, while -1 and -1 skip the call. This comes before StartSend so that
    // the flows are marked before the first packet leaves.
    if ((m_dscp >= 0 && m_dscp <= 63) || static_cast<unsigned>(m_8021pTag) <= 7) {
        WRTCTrace(Utils::LOG_DEBUG, kMethod, "WinSetQoS");
        WinSetQoS();
    }
    WRTCTrace(Utils::LOG_INFO, kMethod, "StartSend");
    if (m_base->StartSend(m_channelId) != 0)
        throw wrtc_error(WRTCEngineFailure(Utils::LOG_ERROR, kMethod, *m_base, "StartSend failed with error "));
    WRTCTrace(Utils::LOG_DEBUG, kMethod, "SetSourceFilter");
    auto network = GetInterface<qvoe::VoENetwork>(m_engine);
    if (network->SetSourceFilter(m_channelId, audio.remoteAddress.GetPort(), 0, nullptr) != 0)
        throw wrtc_error(WRTCEngineFailure(Utils::LOG_ERROR, kMethod, *m_base, "SetSourceFilter failed with error "));
    auto rtcp = GetInterface<qvoe::VoERTP_RTCP>(m_engine);
    if (rtcp->SetRTCPStatus(m_channelId, true) != 0)
        throw wrtc_error(WRTCEngineFailure(Utils::LOG_ERROR, kMethod, *m_base, "SetRTCPStatus failed with error "));
    auto dtmf = GetInterface<qvoe::VoEDtmf>(m_engine);
    if (dtmf->SetDtmfPlayoutStatus(m_channelId, true) != 0)
        WRTCEngineFailure(Utils::LOG_WARNING, kMethod, *m_base, "SetDtmfPlayoutStatus failed with error ");
    auto report = GetInterface<qvoe::VoECallReport>(m_engine);
    // Clears the round-trip and dead-or-alive summaries that GetRTCPStatistics reads back. As
    // Update goes through Start, they begin anew with each Update as well.
    if (report->ResetAllCallReportStatistics(m_channelId) != 0) {
        WRTCEngineFailure(Utils::LOG_ERROR, kMethod, *m_base, "ResetAllCallReportStatistics failed with error ");
        // Throws the return code itself, not a wrtc_error, so a handler for wrtc_error does not
        // catch it.
        throw eReturnCode_CallReportResetFailed;
    }
    // Switched on after the reset, so the counts belong to this start only. The engine takes a
    // sample every two seconds.
    if (network->SetPeriodicDeadOrAliveStatus(m_channelId, true, kDeadOrAliveSampleSeconds) != 0)
        WRTCEngineFailure(Utils::LOG_WARNING, kMethod, *m_base, "SetPeriodicDeadOrAliveStatus failed with error ");
}

// Runs before StartMedia turns RTCP on, so the texts are in place for the first report. Every
// failure here is logged and passed over: a call can do without these items.
void CIPCall::SetupRtcp()
{
    static const char* const kMethod = "WEQMedia::CIPCall::Start";
    auto rtcp = GetInterface<qvoe::VoERTP_RTCP>(m_engine);
    // An empty SDES CNAME keeps the one the adaptor gave the channel when
    // it created the call: reports need a CNAME.
    if (!m_cname.IsEmpty() && rtcp->SetRTCP_CNAME(m_channelId, Utils::WideToUtf8(m_cname).GetString()) != 0)
        WRTCEngineFailure(Utils::LOG_ERROR, kMethod, *m_base, "StartSession: SetRTCP_CNAME [ FAILED ] ");
    if (rtcp->SetPhoneToolItems(m_channelId, Utils::WideToUtf8(m_toolItem).GetString(),
                                Utils::WideToUtf8(m_phoneItem).GetString()) != 0)
        WRTCEngineFailure(Utils::LOG_ERROR, kMethod, *m_base, "StartSession: SetPhoneToolItems [ FAILED ] ");
    // The destination is set only while monitoring is on, but the state below is set every time.
    // That is how an Update after SetRtcpMonitorParameters with an empty host switches monitoring
    // off in the engine.
    if (m_monitoringEnabled && m_base->SetZelkSendDestination(m_channelId, m_monitoringPort,
                                                              Utils::WideToUtf8(m_monitoringServer).GetString()) != 0)
        WRTCEngineFailure(Utils::LOG_ERROR, kMethod, *m_base, "StartSession: SetZelkSendDestination [ FAILED ] ");
    if (rtcp->SetZelkState(m_channelId, m_monitoringEnabled) != 0)
        WRTCEngineFailure(Utils::LOG_ERROR, kMethod, *m_base, "StartSession: SetZelkState [ FAILED ] ");
}

void CIPCall::Update(const Utils::CMediaSession& session)
{
    WRTCTrace(Utils::LOG_DEBUG, "WEQMedia::CIPCall::Update", "Enter");
    // A full restart with the new session that keeps the mute state and the SRTP mode. IsMuted is
    // evaluated before Start is entered, and so before the running session is ended; if the query
    // throws, the running call is left as it was.
    Start(session, IsMuted(), m_srtpEnabled);
}

} // namespace WEQMedia
