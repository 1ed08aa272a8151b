#pragma once
// CVideoCallInfo: the video state of the current H.323 call: the video
// connection of the call's media session, the transmit and receive
// profiles, the bit rates (kbit/s), the far end's RTP and RTCP addresses,
// the transmit and receive stream states (1 idle, 2 active, 3 muted) and,
// per call index, the user's video choice (1 video runs, 2 it starts with
// the transmit stream muted, 3 stopped by the user), which survives hold
// and call switching. The streams run through the media manager; the
// video engine behind it is reached only through that interface.
#include "manager/h323/CallInfo.h"
#include "media/MediaCapabilities.h"
#include "media/MediaFormat.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Media {
class IMediaManager;
}

namespace H245 {

// The far end's vendor as the call server reports it.
struct SFarEndVendorId {
    int countryCode = 0;
    int extension = 0;
    int manufacturerCode = 0;
    std::string productId;
    std::string versionId;
};

class CVideoCallInfo : public ICallInfo {
public:
    enum EStreamState : int32_t { kIdle = 1, kActive = 2, kMuted = 3 };
    enum EUserMediaState : int32_t { kUserVideoOn = 1, kUserVideoMuted = 2, kUserVideoStopped = 3 };
    // Results of the stop and end operations.
    enum EStopResult : int { kStopped = 4, kStopFailed = 5 };

    CVideoCallInfo();

    void initialize(Media::IMediaManager* mediaManager);
    // What a call without a saved choice starts with: VideoAutoStart on
    // gives 1, off 2.
    void SetVideoAutoStart(bool autoStart) { m_autoStart = autoStart; }

    bool CreateSession();
    bool EnsureSession() { return m_sessionCreated || CreateSession(); }
    void ResetSession() { m_sessionCreated = false; }
    bool IsSessionCreated() const { return m_sessionCreated; }

    // The chosen formats: copies owned here, each replacing the one before.
    // The transmit bit rate becomes the transmit profile's, the receive bit
    // rate the receive profile's.
    void SetTxProfile(const Utils::CMediaFormat& format);
    // Accepted when the video manager receives the format; the receive
    // profile is the format as the video manager narrowed it.
    bool SetRxProfile(const Utils::CMediaFormat& format);
    // The video manager's choice among the far end's formats of the call
    // becomes the transmit profile (and the connection's only transmit
    // format); false when it takes none.
    bool DetermineVideoTxCap();
    // The far end's current formats still take the transmit profile.
    bool IsTxProfileSupported();
    // The far end's formats of the call (none without a video connection).
    void AddFarEndProfile(const Utils::CMediaFormat& format);
    void ClearFarEndCaps();
    unsigned FarEndCapsCount() const;
    const Utils::CMediaFormat* TxProfile() const { return m_txProfile.get(); }
    const Utils::CMediaFormat* RxProfile() const { return m_rxProfile.get(); }

    // A rate in 100 bit/s stored as kbit/s (0 for a rate not above 0) as
    // the transmit bit rate and the transmit profile's; SetMaxTxBitRate
    // also applies it to the connection and a running stream. Both return
    // the stored kbit/s.
    int32_t SetMaxTxBitRate(int32_t rate);
    int32_t StoreTxBitRate(int32_t rate);
    // clear: the receive bit rate becomes 0, else the receive profile's.
    int32_t UpdateRxBitRate(bool clear);
    int32_t TxBitRate() const { return m_txBitRate; }
    int32_t RxBitRate() const { return m_rxBitRate; }

    // Addresses in network byte order.
    void SetRemoteAddresses(uint32_t rtpAddress, uint16_t rtpPort, uint32_t rtcpAddress, uint16_t rtcpPort);
    void SetRemoteRTCPAddress(uint32_t rtcpAddress, uint16_t rtcpPort);

    // 2 started (3 started muted, by the user's choice 2), 2 also when it
    // already runs, 0 when it cannot start.
    int32_t StartTransmit();
    // 2 started, 0 when it already runs.
    int32_t StartReceive();
    // 4 or 5. An idle transmit stream with a transmit channel that is not
    // being opened ends the whole video call instead.
    int StopReceive(bool txChannelOpening);
    // 4 or 5; with an idle receive stream the whole video call ends.
    int StopTransmit();
    // Both streams idle, both profiles released, the session ended: 4, or
    // 5 when it could not be ended.
    int EndCall();
    bool MuteCall();
    bool UnMuteCall();
    void FarEndMuteIndication(bool muted);
    bool IsFarEndMuted() const { return m_farEndMuted; }
    void SendFullPicture();
    // 0 idle, 1 send only, 2 receive only, 3 send and receive.
    int32_t GetMediaDirection() const;
    int32_t TxState() const { return m_txState; }
    int32_t RxState() const { return m_rxState; }

    void SetUserMediaState(int32_t state);
    int32_t UserMediaState() const;
    bool IsVideoStoppedByUser() const { return UserMediaState() == kUserVideoStopped; }
    void SetActiveCall(int callIndex);
    void LoadActiveCallState(int callIndex);
    // -1: the active call. Index 0 is never saved.
    void SaveActiveCallState(int callIndex);
    void SetConfToRegularCall(int oldConferenceIndex, int newCallIndex);
    void RemoveCall(int callIndex);
    int ActiveCall() const { return m_activeCall; }
    // The saved choice of a call, 0 when none.
    int32_t SavedUserMediaState(int callIndex) const;

    void SetFarEndVendorId(const SFarEndVendorId& vendor) { m_farEndVendor = vendor; }
    const SFarEndVendorId& FarEndVendorId() const { return m_farEndVendor; }

    // ICallInfo
    void Reset() override;
    bool IsValid() const override { return m_remoteRtpAddress != 0 && m_remoteRtpPort != 0; }
    void SetRxChannel(uint16_t channel) override { m_rxChannel = channel; }
    void SetTxChannel(uint16_t channel) override { m_txChannel = channel; }
    void SetRxSessionId(uint32_t id) override { m_rxSessionId = id; }
    void SetTxSessionId(uint32_t id) override { m_txSessionId = id; }
    uint16_t GetRxChannel() const override { return m_rxChannel; }
    uint16_t GetTxChannel() const override { return m_txChannel; }
    uint32_t GetRxSessionId() const override { return m_rxSessionId; }
    uint32_t GetTxSessionId() const override { return m_txSessionId; }
    int32_t GetCodec() override { return 0; }

    Utils::CBaseMediaConnection* Connection() const { return mediaSession.GetVideoConnection(); }
    uint32_t RemoteRtpAddress() const { return m_remoteRtpAddress; }
    uint32_t RemoteRtcpAddress() const { return m_remoteRtcpAddress; }
    uint16_t RemoteRtcpPort() const { return m_remoteRtcpPort; }

private:
    void SetTxStateForced(int32_t state);
    void SetRxStateForced(int32_t state);
    // A video-only session whose transmit formats are `farEnd` narrowed by
    // the video manager to those `receive` (else the video manager's own
    // formats) match; true when one is left.
    bool SelectFormats(const Utils::CMediaCapabilities* receive, const Utils::CMediaCapabilities& farEnd,
                       Utils::CMediaSession& scratch);
    // The media session with its call index, as the media manager knows it.
    void UpdateSessionId(int previousIndex);

    Media::IMediaManager* m_media = nullptr;
    bool m_autoStart = true;
    int32_t m_txBitRate = 0;
    int32_t m_rxBitRate = 0;
    uint16_t m_rxChannel = 0;
    uint16_t m_txChannel = 0;
    uint32_t m_rxSessionId = 0;
    uint32_t m_txSessionId = 0;
    uint32_t m_remoteRtpAddress = 0;
    uint32_t m_remoteRtcpAddress = 0;
    uint16_t m_remoteRtpPort = 0;
    uint16_t m_remoteRtcpPort = 0;
    std::unique_ptr<Utils::CMediaFormat> m_txProfile;
    std::unique_ptr<Utils::CMediaFormat> m_rxProfile;
    int32_t m_txState = kIdle;
    int32_t m_rxState = kIdle;
    bool m_farEndMuted = false;
    bool m_sessionCreated = false;
    int m_activeCall = -1;
    std::map<int, int32_t> m_savedUserStates;
    SFarEndVendorId m_farEndVendor;
};

} // namespace H245
