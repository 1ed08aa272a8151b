#pragma once
// CH245Controller: the H.245 side of the station, one per process. It has no
// H.245 connection of its own: what it sends goes tunnelled in a Facility's
// h245Control, and the call-signalling channel hands it the far end's
// tunnelled messages and fast-start elements. It owns the audio channel,
// the stack's H.245 context with its signalling entities, the two coding
// contexts (H.245 messages, OpenLogicalChannel structures) and the encode
// buffer. Callers serialise through the signal manager's lock.
#include "asn1per/Value.h"
#include "core/base/Array.h"
#include "manager/h323/FeatureNegotiator.h"
#include "manager/h323/callsignal/CallSignalHost.h"
#include "manager/h323/h245/H245AnnexLAudio.h"
#include "manager/h323/h245/H245EncodeBuffer.h"
#include "manager/h323/h245/H245VideoControl.h"
#include "manager/h323/h245/H245VideoSignalling.h"
#include "manager/h323/h245/UserVideo.h"
#include "signal/dorvanix/QxASN1.h"
#include "signal/dorvanix/QxH245.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace H245 {

// One direction's capability-set state, named in the log.
class CTCSState {
public:
    enum EState : int { kNull = 0, kSentValid = 1, kAckValid = 2 };
    explicit CTCSState(const char* direction) : m_direction(direction) {}
    void SetState(int state);
    int State() const { return m_state; }
    static const char* Name(int state);

private:
    const char* m_direction;
    int m_state = kNull;
};

class CH245Controller : public H323::IH245Link, public IUserVideo, public H323::IVideoFeatureSink {
public:
    // Generic data for the call server under the feature set of the mask.
    using FeatureSender = std::function<void(uint32_t featureMask, const std::vector<H323::GenericData>& elements)>;

    static constexpr uint32_t kTerminalType = 50;
    static constexpr int kTimerSeconds = 5;
    static constexpr uint32_t kMsdTimerCode = 50;
    static constexpr uint32_t kCeseOutTimerCode = 200;
    // processFastStart's results for video elements.
    static constexpr int kVideoTaken = 1;
    static constexpr int kVideoRefused = 8;

    static CH245Controller& GetInstance();

    CH245Controller();
    ~CH245Controller() override = default;
    CH245Controller(const CH245Controller&) = delete;
    CH245Controller& operator=(const CH245Controller&) = delete;

    bool Initialize(bool videoAvailable, Media::IMediaManager* mediaManager, const SAudioSettings& settings);
    void SetVideoAvailable(bool available) { m_videoAvailable = available; }
    bool IsVideoAvailable() const { return m_videoAvailable; }
    // Where the encode buffer's messages go, where the video structures
    // closing a channel go and where feature data goes.
    // Test seam: the call-signalling channel's Facility, a Facility's
    // fastStart and the feature-set Facility on that channel unless set;
    // h323_h245_tests, h323_h245_media_tests and h323_signal_media_tests
    // catch what is sent.
    void SetFacilitySender(CH245EncodeBuffer::Sender sender) { m_sender = std::move(sender); }
    void SetFastStartSender(CH245VideoSignalling::FastStartSender sender) { m_fastStartSender = std::move(sender); }
    void SetFeatureSender(FeatureSender sender) { m_featureSender = std::move(sender); }
    // The station's feature negotiation, asked before a feature is used.
    void SetFeatureNegotiator(const H323::FeatureNegotiatorController* negotiator) { m_featureNegotiator = negotiator; }
    // The stack's timer services (the H.323 timer pool by default).
    // Test seam: the default serves the program; h323_h245_tests replace it
    // with timers they run by hand.
    void SetTimerServices(const QxH245TimerServices& services) { m_timers = services; }

    // The station's capability set (with master/slave determination when
    // asked) into the encode buffer: 0 or the failing status.
    QxStatus BuildCaps(bool withMsd);
    QxStatus BuildNullCaps();
    void SendBuffer();
    void Reset();
    // An H.245 timer of the entity's code ran out.
    QxStatus timerExpired(uint32_t timerCode, QxH245SE* se);

    // IH245Link
    bool openMediaInResources(uint32_t localAddress, uint32_t virtualLocalAddress, uint32_t serverAddress) override;
    void closeMediaInResources() override;
    bool prepareFastStartProposal(asn1per::Value& fastStart) override;
    int processFastStart(const asn1per::Value& fastStart, bool efcProposal) override;
    void processIncomingMsg(const std::vector<uint8_t>& message) override;
    bool buildAudioNullOLCs(asn1per::Value& fastStart) override;
    void setCryptoSession(H323::ICryptoSession* session) override;
    bool ModifyUserVideoBitRate(int inbound, int outbound) override;

    // Opens video once both capability sets are acknowledged and the
    // determination is done.
    void StartOLCProcedures();

    // The calls as the station control reports them (H245Calls.cpp). The
    // station has one audio session: it serves the call the station last
    // talked on, or a conference with its calls, until the last of those
    // is removed, which stops the running audio (the session stays for
    // the next call's answer). A call held or ringing beside them, and its
    // removal, leave it alone.
    void SetActiveCall(int callIndex);
    // The conference is the active call; its audio serves it and its calls.
    void SetConferenceCall(int conferenceIndex, const Utils::CArray<int>& calls);
    // The conference became the plain call, which the audio now serves.
    void SetConfToRegularCall(int conferenceIndex, int callIndex);
    void RemoveCall(int callIndex);

    // IUserVideo (H245UserVideo.cpp): the user's video on the active call.
    int ActiveConnectionId() const override { return m_activeCall; }
    void SetVideoEnabled(bool enabled) { m_videoEnabled = enabled; }
    bool IsVideoEnabled() const override { return m_videoEnabled; }
    bool StartVideo() override;
    bool StopVideo() override;
    bool MuteRequest() override;
    bool UnMuteRequest() override;
    void RequestVideoFastUpdate() override;

    // H323::IVideoFeatureSink (H245VideoFeatures.cpp): the video feature's
    // data from the call server.
    void SetVideoResumeRequested() override { m_videoResumeRequested = true; }
    bool IsVideoResumeRequested() const { return m_videoResumeRequested; }
    void SetMaxNonAudioBitRate(uint32_t bitRate) override { m_video.SetMaxNonAudioBitRate(bitRate); }
    void SetVideoNotAvailable() override;
    void SetFarEndVendorId(int first, int second, int third, const std::string& productId,
                           const std::string& versionId) override;

    // The call server's video and best-effort QoS records.
    void SetVideoQoSInfo(const H323::QoSInfo& info) { m_videoQoS = info; }
    void SetBestEffortQoSInfo(const H323::QoSInfo& info) { m_bestEffortQoS = info; }
    const H323::QoSInfo& VideoQoSInfo() const { return m_videoQoS; }
    const H323::QoSInfo& BestEffortQoSInfo() const { return m_bestEffortQoS; }

    CH245AnnexLAudio& Audio() { return m_audio; }
    CH245VideoControl& Video() { return m_video; }
    bool IsCapabilitySetPending() const { return m_capsPending; }
    QxH245Context& Context() { return m_context; }
    const CTCSState& SendState() const { return m_sendState; }
    const CTCSState& RecvState() const { return m_recvState; }
    bool IsMsdDone() const { return m_msdDone; }

private:
    // The user event's message built into the message area; status, or 1
    // when the stack built nothing.
    QxStatus UserRequest(QxH245SE& se, uint32_t event, const wchar_t* failure, const wchar_t* nothing);
    // terminalCapabilitySet from the outgoing entity, with the H.245
    // version and no optional field.
    QxStatus BuildCapabilitySet();
    QxStatus EncodeCaps();
    // The station's video formats into the capability set
    // (H245OwnCapabilities.cpp); false when there are none.
    bool AddVideoCapabilities(asn1per::Value& set, const Utils::CMediaCapabilities* formats);
    static void ToFastStart(const CLogicalChannel& channel, asn1per::Value& fastStart);
    // The far end's tunnelled messages (H245IncomingMessages.cpp).
    void ProcessMessage(const asn1per::Value& message);
    void ProcessEntityMessage(int32_t kind, QxH245SE& se, const asn1per::Value& message);
    void ProcessCommand(const asn1per::Value& command);
    void ProcessIndication(const asn1per::Value& indication);
    int h245_ocese_logic(const QxH245Result& result);
    int h245_msdse_logic(const QxH245Result& result, const QxH245SE& se);
    // The far end's openLogicalChannel request (H245IncomingChannel.cpp).
    int h245_ilcse_logic(const QxH245Result& result, const asn1per::Value& message);
    // One video element of the far end's fast start (H245VideoFastStart.cpp):
    // 1, or 8 when the video control refused it.
    int processVideoFastStart(const CLogicalChannel& channel, bool proposal);
    // The far end's capability set (H245ReceivedCapabilities.cpp).
    int h245_icese_logic(const QxH245Result& result, const asn1per::Value& message);
    void ReadVideoCapabilities(const asn1per::Value& set);
    void BuildCapsAck();
    void processNewCaps();

    CH245AnnexLAudio m_audio;
    CH245VideoControl m_video;
    H323::QoSInfo m_videoQoS{H323::QoSInfo::kVideo};
    H323::QoSInfo m_bestEffortQoS;
    QxASN1Context m_h245Coding;
    QxASN1Context m_olcCoding;
    asn1per::Value m_message;
    QxH245Context m_context;
    QxH245TimerServices m_timers;
    CH245EncodeBuffer m_buffer;
    CH245EncodeBuffer::Sender m_sender;
    CH245VideoSignalling::FastStartSender m_fastStartSender;
    FeatureSender m_featureSender;
    const H323::FeatureNegotiatorController* m_featureNegotiator = nullptr;
    CH245VideoSignalling m_videoSignalling;
    CTCSState m_sendState{"Send"};
    CTCSState m_recvState{"Recv"};
    bool m_videoAvailable = false;
    bool m_videoEnabled = false;
    bool m_videoResumeRequested = false;
    bool m_msdDone = false;
    bool m_capsPending = false;
    int m_activeCall = 0;
    // The calls the running audio serves (none known yet: empty).
    std::vector<int> m_audioCalls;
};

} // namespace H245
