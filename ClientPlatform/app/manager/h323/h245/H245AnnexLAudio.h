#pragma once
// CH245AnnexLAudio: the audio half of the station's H.245 media layer. It
// keeps the offered audio codecs, opens and closes the call's audio
// session in the media manager, builds the audio fast-start proposal,
// accepts the far end's fast-start structures (with their SRTP suites and
// keys) pair by pair, starting or stopping the media after each pair, and
// marks the signalling sockets with the call server's QoS values.
#include "asn1per/Value.h"
#include "manager/h323/AudioCallInfo.h"
#include "manager/h323/QoSInfo.h"
#include "manager/h323/h245/LogicalChannel.h"
#include "media/CapabilityCfg.h"

#include <cstdint>
#include <string>

namespace Media {
class IMediaManager;
}

namespace H323 {
class ICryptoSession;
}

namespace H245 {

// One signalling socket's flow and its marking.
struct SSocketQoS {
    uint32_t localAddress = 0; // host order
    uint16_t localPort = 0;
    uint32_t remoteAddress = 0; // host order
    uint16_t remotePort = 0;
    uint32_t protocol = 0; // 17 UDP (RAS), 6 TCP (call signalling)
    int32_t priority = -1;
    int32_t dscp = -1;
};

// The configuration the audio channel reads.
struct SAudioSettings {
    std::wstring localAddress;
    int32_t enableG729 = 2;
    bool srtp = false; // EnableSRTP with a media encryption choice 1-8
    int32_t bandwidthLevel = 4;
};

class CH245AnnexLAudio {
public:
    enum EResult : int { kAccepted = 0, kNullData = 4, kError = 6 };

    CH245AnnexLAudio() = default;
    virtual ~CH245AnnexLAudio() = default;

    // Keeps the media manager, configures the audio connection and
    // determines the capabilities; the templates at 0.0.0.0:0.
    bool initialize(Media::IMediaManager* mediaManager, const SAudioSettings& settings);
    // The connection's SRTP mode, the media manager's capabilities with a
    // plain configuration appended, the bandwidth level and the table.
    bool DetermineAudioCaps();

    void SetAudioQoSInfo(const H323::QoSInfo& info) { m_audioQoS = info; }
    // Interface kept: the owner of the capabilities may give the control
    // channel's marking as it gives the audio's.
    void SetControlChannelQoSInfo(const H323::QoSInfo& info) { m_controlQoS = info; }
    // The RAS (17) or call-signalling (6) socket's record; false otherwise.
    bool SetQoSInfo(uint32_t localAddress, uint16_t localPort, uint32_t remoteAddress, uint16_t remotePort,
                    uint32_t protocol, const H323::QoSInfo& info);
    // Marks the flow with a DSCP or priority above 0.
    static void ApplyQoS(const SSocketQoS& record);

    // The session once per call (again after a change of local address).
    bool openMediaInResources(uint32_t localAddress, uint32_t olcAddress, uint32_t serverAddress);
    void closeMediaInResources();
    bool prepareFastStartProposal(CLogicalChannel& channel);
    // One received structure; media start (0) or stop (4) after the second
    // (a null pair stops it in every state, keeping the devices during a
    // call).
    int processFastStart(CLogicalChannel& channel, int activeCallId);
    int processFastStartOLC(CLogicalChannel& channel);
    bool processEncryptionCapability(const asn1per::Value& capability, Utils::CCryptoParam& crypto);
    bool processEncryptionSync(const asn1per::Value& sync, Utils::CKeyParam& keys);
    bool processSecureSharedSecretCapability(const asn1per::Value& material, Utils::CKeyParam& keys);
    int StartMedia();
    int StopMedia(bool retainAudioDevices);

    void SetCryptoSession(H323::ICryptoSession* session) { m_cryptoSession = session; }
    CAudioCallInfo& CallInfo() { return m_callInfo; }
    const SSocketQoS& RasRecord() const { return m_rasRecord; }
    const SSocketQoS& CallSignalRecord() const { return m_callSignalRecord; }
    const H323::QoSInfo& AudioQoSInfo() const { return m_audioQoS; }
    Media::IMediaManager* MediaManager() const { return m_mediaManager; }
    // The media manager's owner ends: nothing more reaches it.
    void ReleaseMediaManager() { m_mediaManager = nullptr; }
    unsigned FastStartCounter() const { return m_fastStartCounter; }
    bool IsMediaOpen() const { return m_mediaOpen; }
    // Between a started media and its stop (or the session's close).
    bool IsMediaStarted() const { return m_mediaStarted; }

private:
    // The received structure's data type: the AudioCapability to use and
    // the crypto parameter (suite 0 without encryption); kError when
    // refused. `direction` names the branch in the log ("ReverseLCP",
    // "ForwardLCP").
    int ReadDataType(const asn1per::Value& olc, const asn1per::Value& dataType, bool reverse,
                     const asn1per::Value*& audio, Utils::CCryptoParam& crypto, bool& keysFound);
    // The received format and, with keys, its SRTP configuration.
    void ApplyReceived(bool receive, const asn1per::Value& audio, const Utils::CCryptoParam& crypto, bool keysFound);

    H323::QoSInfo m_audioQoS{H323::QoSInfo::kAudio};
    H323::QoSInfo m_controlQoS{H323::QoSInfo::kControl};
    SSocketQoS m_rasRecord;
    SSocketQoS m_callSignalRecord;
    Media::IMediaManager* m_mediaManager = nullptr;
    H323::ICryptoSession* m_cryptoSession = nullptr;
    CAudioCallInfo m_callInfo;
    SAudioSettings m_settings;
    uint16_t m_fastStartCounter = 0;
    bool m_mediaOpen = false;
    bool m_mediaStarted = false;
};

} // namespace H245
