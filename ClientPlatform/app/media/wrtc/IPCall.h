#pragma once
// WEQMedia::CIPCall: one voice-over-IP call on a channel of the process-wide
// call engine, bound to its own copy of the call's media session. The
// adaptor creates it, reserves a local RTP port (AllocateLocalResources),
// keeps it in the sessions pool, starts it, restarts it on renegotiation
// (Update) and ends it with or without keeping the reservation. While the
// call runs with SRTP, its four SRTP contexts serve the engine's
// external-encryption hooks.
//
// Threads and locks: the call takes no lock; its operations run on the
// adaptor's caller's thread. The hooks reach the contexts on the engine's
// packet threads; End deregisters them, which waits for a hook in progress,
// so contexts are only re-keyed (Start) while no hook runs.
#include "core/base/HostAddress.h"
#include "core/base/StringA.h"
#include "core/base/StringW.h"
#include "media/MediaSession.h"
#include "media/srtp/WRTCEncryptor.h"
#include "media/wrtc/CallStatistics.h"
#include "media/wrtc/VoiceEngineHolder.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace WEQMedia {

class CIPCall final {
public:
    // Throws audio_error when no call results.
    static std::shared_ptr<CIPCall> Create(const Utils::CMediaSession& session);

    explicit CIPCall(const Utils::CMediaSession& session);
    ~CIPCall();
    CIPCall(const CIPCall&) = delete;
    CIPCall& operator=(const CIPCall&) = delete;

    // Creates the channel and binds the first free even port of [min, max]
    // (odd limits moved inwards) on every interface; the port becomes the
    // local port of the session copy's audio connection. An empty host in
    // localAddress takes the audio connection's own. Throws audio_error or
    // wrtc_error; after a failed search the channel is deleted again.
    void AllocateLocalResources(const Utils::CHostAddress& localAddress, uint16_t minPort, uint16_t maxPort);
    // The engine codec for a negotiated format: the last engine codec of the
    // format's payload type, or for G.729 (18) the one whose packet size is
    // 80 times the format's packet size. Throws audio_error for no format.
    bool GetCodecInst(qvoe::CodecInst& out, const Utils::CAudioFormat* format);
    // Send codec, VAD, telephone-event payload types and, with SRTP, the
    // encryption hooks and the contexts whose key changed (or that are not
    // keyed yet).
    void SetupCodecs(bool srtpKeyUpdated);
    // (Re)starts the media for the session; a started call is ended first
    // with its reservation and devices kept. Throws audio_error, wrtc_error,
    // clientplatform_error 502 (codec mismatch).
    void Start(const Utils::CMediaSession& session, bool muted, bool srtp);
    // Start with the renegotiated session, the channel's mute state and the
    // SRTP flag of the last Start.
    void Update(const Utils::CMediaSession& session);
    // Stops the media; deletes the channel unless reservation keeps it (and
    // the local port) for the next Start. Throws audio_error when the
    // engine failed to stop something.
    void End(bool reservation, bool retainAudioDevices);

    const Utils::CMediaSession& GetSession() const { return m_session; }
    int32_t GetChannelId() const { return m_channelId; }
    bool IsStarted() const { return m_started; }
    bool IsOutOfBandDTMF() const { return m_outOfBandDTMF; }
    // The contexts the encryption hooks run; held apart from the call, so a
    // hook in progress never keeps the call itself alive.
    std::shared_ptr<SRTPCallContexts> GetSRTPContexts() const { return m_srtp; }

    // --- a call in progress ---
    void SetMute(bool mute);
    bool IsMuted();
    // The channel's local conference in the engine (-1: none).
    void SetLocalConference(int conference);
    // Throws audio_error before the channel exists.
    void ScalePlayoutVolume(float scale);
    // outOfBand is honoured only when the peer accepted telephone events.
    void SendDTMF(unsigned char eventCode, bool outOfBand);
    int GetSpeechOutputLevel();
    // Stores the values when dscp is 0..63 and tag -1..7, and has the
    // engine mark the channel's packets with the DSCP; else keeps them.
    void SetQoS(int dscp, int tag);
    void GetQoSParameters(int& dscp, int& tag) const;
    // Marks the call's RTP and RTCP flows (and the monitoring flow) through
    // the local QoS service; WinReSetQoS removes the marks of the first two.
    void WinSetQoS();
    void WinReSetQoS();
    virtual void SetSDESParamValues(const Utils::CStringW& cname, const Utils::CStringW& phone,
                                    const Utils::CStringW& tool);
    // An empty host switches monitoring off.
    void SetRtcpMonitorParameters(const Utils::CStringW& host, int port);
    // "<name>\<sample rate>\<bit rate>" of the first audio format of the
    // direction (1 transmit, 0 receive); empty without one.
    Utils::CStringA GetCodecInfo(int direction);
    // The crypto type of the first local crypto entry (0 without one).
    int GetCryptoType();
    // The engine's RTCP, RTP and call-report figures of the channel with the
    // remote address and codec texts; a figure the engine refuses is written
    // and left 0.
    void GetRTCPStatistics(CCallStatistics& statistics);

private:
    Utils::CBaseMediaConnection& AudioConnection(const char* method, const char* line) const;
    // Which SRTP keys the new session changes against the current one.
    struct KeyChanges {
        bool local = false;
        bool remote = false;
    };
    KeyChanges CompareSessions(const Utils::CMediaSession& next, bool srtp) const;
    void SetupCodecs(const KeyChanges& keys);
    // Keys the transmit and/or receive contexts, and any not keyed yet.
    void InitializeContexts(bool transmit, bool receive);
    // Receive, playout, destination, marking, send, source filter, RTCP on,
    // call-report reset and dead-or-alive sampling.
    void StartMedia(const Utils::CBaseMediaConnection& audio);
    // The SDES texts and the monitoring destination for the channel's RTCP.
    void SetupRtcp();

    int32_t m_8021pTag = -1;
    int32_t m_dscp = 0;
    // Read by the engine's threads through the pool (the encryption hooks).
    std::atomic<int32_t> m_channelId{-1};
    bool m_started = false;
    bool m_srtpEnabled = false;
    bool m_outOfBandDTMF = false;
    VoiceEnginePtr m_engine;
    std::shared_ptr<qvoe::VoEBase> m_base;
    Utils::CMediaSession m_session;
    bool m_monitoringEnabled = false;
    Utils::CStringW m_monitoringServer;
    int32_t m_monitoringPort = 0;
    Utils::CStringW m_cname, m_phoneItem, m_toolItem;
    std::unique_ptr<CWRTCEncryptor> m_encryptor;
    std::shared_ptr<SRTPCallContexts> m_srtp;
};

} // namespace WEQMedia
