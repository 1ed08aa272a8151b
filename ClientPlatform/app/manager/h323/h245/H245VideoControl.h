#pragma once
// CH245VideoControl: the video logical channels of an H.323 call, one
// transmit channel (always number 40) and one receive channel (the far
// end's number), each with its own OLC state. Video is opened and closed
// with fast-start structures in Facility messages, also during the call;
// activity, flow control and picture refresh go as tunnelled H.245. The
// control decides from the channel states what may happen, keeps the bit
// rates within the call server's limit and starts and stops the streams
// through its video call information. What it sends goes out through an
// IVideoSignalling. Used on the H.245 controller's thread only.
#include "asn1per/Value.h"
#include "manager/h323/h245/LogicalChannel.h"
#include "manager/h323/h245/VideoCallInfo.h"

#include <cstdint>
#include <functional>

namespace Config {
class CConfigurationManager;
}

namespace H245 {

// One channel's OLC state, every change logged ("H245: Tx OLC State
// transition %s -> %s", then the state it is in).
class COLCState {
public:
    enum EState : int32_t { kIdle = 0, kOpening = 1, kOpenInactive = 2, kOpenActive = 3 };
    explicit COLCState(const char* direction) : m_direction(direction) {}
    // True for an allowed change; a refused one leaves the state.
    bool Set(int32_t requested);
    int32_t State() const { return m_state; }
    bool Is(int32_t state) const { return m_state == state; }
    const char* Direction() const { return m_direction; }
    static const char* Name(int32_t state);

private:
    const char* m_direction; // "Tx" or "Rx"
    int32_t m_state = kIdle;
};

// What the video control sends to the far end; rates in 100 bit/s. True
// when sent.
class IVideoSignalling {
public:
    virtual ~IVideoSignalling() = default;
    // A nullData structure closing a channel, as a proposal or acceptance.
    virtual bool SendNullOLC(uint32_t sessionId, uint16_t channel, bool proposal) = 0;
    // The acceptance of the far end's proposal with the receive profile.
    virtual bool SendAcceptance(const Utils::CMediaFormat& profile, uint32_t sessionId, uint16_t channel) = 0;
    virtual bool SendFlowControlIndication(uint32_t sessionId, uint16_t channel, uint32_t rate) = 0;
    virtual bool SendFlowControlCommand(uint32_t sessionId, uint16_t channel, uint32_t rate) = 0;
    virtual bool SendLCIndication(uint32_t sessionId, uint16_t channel, bool active) = 0;
    virtual bool SendFastUpdateRequest(uint32_t sessionId, uint16_t channel) = 0;
};

class CH245VideoControl {
public:
    static constexpr uint16_t kTxChannel = 40;
    // StartTransmit's results.
    enum EStartResult : int { kStarted = 0, kStartedMuted = 2, kNotStarted = 6 };

    CH245VideoControl() = default;
    virtual ~CH245VideoControl() = default;
    CH245VideoControl(const CH245VideoControl&) = delete;
    CH245VideoControl& operator=(const CH245VideoControl&) = delete;

    bool initialize(Media::IMediaManager* mediaManager);
    void SetSignalling(IVideoSignalling* signalling) { m_signalling = signalling; }
    // Where the fallback of DetermineMaxBitRate is read: the signal
    // manager's configuration, given as it initialises the channel (none:
    // the built-in 1920 and 64).
    void SetConfiguration(Config::CConfigurationManager* configuration) { m_configuration = configuration; }
    // The call server's maximum non-audio bit rate (100 bit/s); 0 when not received.
    void SetMaxNonAudioBitRate(uint32_t rate) { m_nQZFMaxNonAudioBitRate = rate; }

    // The maximum video bit rate in 100 bit/s: half the call server's
    // non-audio rate, else (SessionMaxBitRate - MediaMaxBitRateAudio) x 10.
    uint32_t DetermineMaxBitRate();

    // The station's address in the video structures (network order): the
    // gatekeeper entry's virtual address, else its local one.
    void SetLocalAddress(uint32_t address) { m_localAddress = address; }
    // Asked when new far-end formats call for a new proposal.
    void SetProposalRestart(std::function<void()> restart) { m_restartProposal = std::move(restart); }
    // The video structures' templates: the local address with the video
    // connection's RTP port (and port + 1); false without an address.
    bool InitializeIPAddresses();

    // The station's video proposal into the channel (session id from the
    // channel): the transmit profile chosen from the far end's formats,
    // capped at the maximum video bit rate. False when the transmit
    // channel is not idle or nothing can be chosen or built.
    bool prepareFastStartProposal(CLogicalChannel& channel);
    // The far end sent new formats while video runs: 4 with no formats
    // left (the transmit channel closed), 7 when the transmit profile
    // still fits or no new one can be chosen, 0 with a new profile (a new
    // proposal asked for unless the transmit channel is inactive).
    int processNewVideoCaps();
    // The station's video formats for its capability set: the session's
    // video connection's receive set from the video manager, the call's
    // video session made when missing; false when it cannot be.
    bool SupportedRxProfiles(Utils::CMediaSession& session);
    // One receiveVideoCapability entry numbered after the table's last,
    // its number added to the descriptor's alternatives.
    static void AddVideoCapability(const Utils::CVideoFormat& format, asn1per::Value& table,
                                   asn1per::Value& alternatives);

    // The transmit side of a proposal being built: the transmit profile
    // capped at the maximum video bit rate, channel 40 with the proposal's
    // session id, the transmit channel opening. False when the transmit
    // channel is not idle.
    bool BeginFastStartProposal(const Utils::CMediaFormat& txProfile, uint32_t sessionId);
    // The far end's proposal of its transmit channel (the station's
    // receive channel): 0 accepted, 1 refused and answered with a null
    // structure. `maxBitRate` is the proposal's, in 100 bit/s.
    int processFastStartProposal(const Utils::CMediaFormat& format, uint32_t sessionId, uint16_t channel,
                                 uint32_t rtcpAddress, uint16_t rtcpPort, uint32_t maxBitRate);
    // The far end's answer to the station's proposal: 0 accepted (the
    // stream started), 1 refused (an old session id is ignored; an answer
    // outside a proposal is answered with a null proposal).
    int processFastStartAcceptance(uint32_t sessionId, uint32_t rtpAddress, uint16_t rtpPort, uint32_t rtcpAddress,
                                   uint16_t rtcpPort);
    // The far end's nullData acceptance or proposal for a channel.
    void processNullAcceptance();
    void processNullProposal(uint16_t channel);

    // Closes a channel with a nullData structure; false for a channel
    // number that is neither 40 nor the receive channel's.
    bool sendFastStartNullOLC(uint32_t sessionId, uint16_t channel, bool proposal);

    int StartTransmit();
    bool StartVideo();
    bool StopVideo();
    bool muteVideo();
    bool UnmuteVideo();
    // The new transmit rate (100 bit/s, capped at the maximum video bit
    // rate); afterwards the stored kbit/s. While the transmit channel is
    // inactive it is kept and sent when the channel becomes active again.
    void ModifyBitrate(uint32_t& rate);
    void ProcessLCActive(uint16_t channel);
    void ProcessLCInactive(uint16_t channel);

    bool SendFlowControlIndication(uint32_t rate);
    bool sendFlowControlCMD(uint32_t rate);
    bool SendTxLCActive();
    bool SendTxLCInactive();
    bool SendVideoFastUpdateRequest();

    void Reset();

    CVideoCallInfo& CallInfo() { return m_info; }
    const COLCState& TxState() const { return m_tx; }
    const COLCState& RxState() const { return m_rx; }
    bool IsBitRateChangePending() const { return m_pendingBitRate; }

private:
    // "ERROR: H245: H245VideoControl::TxOLCState SID(%d) Error %s: %s".
    void WrongState(const COLCState& channel, uint32_t sessionId, const char* operation) const;
    int processFastStartVideoProposal(const Utils::CMediaFormat& format, uint32_t sessionId, uint16_t channel,
                                      uint32_t rtcpAddress, uint16_t rtcpPort, uint32_t maxBitRate);
    int processFastStartVideoAcceptance(uint32_t sessionId, uint32_t rtpAddress, uint16_t rtpPort, uint32_t rtcpAddress,
                                        uint16_t rtcpPort);

    // Channel 40 opening for the proposal's session with the profile's
    // rate capped at the maximum video bit rate.
    void OpenTransmitChannel(uint32_t sessionId);
    // Closes an opening or open transmit channel with a null proposal and
    // stops its stream.
    void CloseTransmit();

    CVideoCallInfo m_info;
    Media::IMediaManager* m_media = nullptr;
    Config::CConfigurationManager* m_configuration = nullptr;
    IVideoSignalling* m_signalling = nullptr;
    uint32_t m_nQZFMaxNonAudioBitRate = 0;
    COLCState m_tx{"Tx"};
    COLCState m_rx{"Rx"};
    bool m_pendingBitRate = false;
    uint32_t m_localAddress = 0;
    std::function<void()> m_restartProposal;
};

} // namespace H245
