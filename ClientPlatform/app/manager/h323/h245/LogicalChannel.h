#pragma once
// CLogicalChannel: the short-lived worker that builds the station's
// OpenLogicalChannel structures (a builder: the encoded structures in
// order, each numbered with the count before it plus one) or reads one
// received fast-start element (a reader). It also numbers the video
// sessions and tells video session ids from audio ones.
#include "asn1per/Value.h"
#include "manager/h323/CallInfo.h"
#include "manager/h323/h245/AudioCapabilityTable.h"
#include "media/CapabilityCfg.h"
#include "media/VideoFormat.h"
#include "signal/dorvanix/QxASN1.h"

#include <cstdint>
#include <vector>

namespace H245 {

constexpr uint16_t kAudioSessionId = 1;

// The RTP and RTCP addresses every reverse structure names: the address
// (network order) with the RTP port and the port plus 1.
void SetMediaTemplates(uint32_t address, uint16_t rtpPort);
// The same for the video structures.
void SetVideoMediaTemplates(uint32_t address, uint16_t rtpPort);

class CLogicalChannel {
public:
    enum ESessionType : int32_t { kAudioSession = 0, kVideoSession = 1, kUndetermined = 3 };

    // A reader on the OpenLogicalChannel coding context.
    explicit CLogicalChannel(QxASN1Context& coding);
    // A builder of the session's structures, room for `capacity`.
    CLogicalChannel(QxASN1Context& coding, uint16_t sessionId, int capacity);
    virtual ~CLogicalChannel();
    CLogicalChannel(const CLogicalChannel&) = delete;
    CLogicalChannel& operator=(const CLogicalChannel&) = delete;

    // Room for n structures; what the channel built is dropped when it grows.
    void Reserve(int n);

    // 2, 12 ... 92 in turn.
    static uint16_t GetNextVideoSessionId();
    // 1 for 10 * k + 2 with k from 0 to 19, else 0.
    static int IsVideoSessionId(uint32_t sessionId);

    // Audio call information: the audio proposal; always 0.
    int BuildOLC(ICallInfo& info);
    // Per crypto parameter of the audio connection's first receive
    // configuration, per table row the call's bandwidth level allows: a
    // forward and a reverse structure.
    void BuildAudioOLCs(ICallInfo& info);
    // One pair; a reverse failure takes the forward structure out again.
    bool BuildAudioOLC(ICallInfo& info, const SAudioCapabilityRow& row, const Utils::CCryptoParam& crypto);
    // audioData for suite 0, h235Media with the SRTP capability for 1 and 2.
    void buildChannelCapability(asn1per::Value& dataType, const SAudioCapabilityRow& row, bool receive,
                                const Utils::CCryptoParam& crypto);
    // The forward and reverse nullData structures.
    bool BuildAudioNullOLCs();
    // One forward video structure of the format for the channel number:
    // its VideoCapability, the session id, the RTCP address and the RTP
    // packing (H.263: RFC 2429 or 2190; H.264 and H.263-1998: the dynamic
    // payload type), with the RTP address unless `withoutMediaChannel`.
    bool BuildVideoOLCs(const Utils::CVideoFormat& format, uint16_t channel, bool withoutMediaChannel);
    // One nullData structure closing the video channel of that number.
    bool BuildVideoNullOLC(uint16_t channel);

    // Decodes one fast-start element: 0, else 6.
    int DecodeFastStartElement(const uint8_t* data, uint32_t length);
    // The decoded structure's payload type and H.263 packing (RFC 2429:
    // codec 108; RFC 2190: codec 34) into the format; always true.
    bool SetRTPPayloadInfo(Utils::CVideoFormat& format) const;
    // The decoded forward parameters' RTCP address (network order) and port.
    bool GetRTCPInfo(uint32_t& address, uint16_t& port) const;
    // The same of the forward parameters' media channel.
    bool GetRTPInfo(uint32_t& address, uint16_t& port) const;

    const std::vector<std::vector<uint8_t>>& Output() const { return m_output; }
    const asn1per::Value* Decoded() const { return m_decoded; }
    uint16_t ChannelNumber() const { return m_channelNumber; }
    uint16_t SessionId() const { return m_sessionId; }
    int32_t SessionType() const { return m_sessionType; }

private:
    bool Append(const asn1per::Value& olc, const char* failure);
    bool GetForwardTransport(const char* channel, uint32_t& address, uint16_t& port) const;

    QxASN1Context& m_coding;
    std::vector<std::vector<uint8_t>> m_output;
    asn1per::Value* m_decoded = nullptr;
    int m_capacity = 0;
    uint16_t m_channelNumber = 0;
    uint16_t m_sessionId = 0xFFFF;
    int32_t m_sessionType = kUndetermined;
};

} // namespace H245
