#pragma once
// The call information of the H.245 audio channel.
#include "core/base/StringW.h"
#include "manager/h323/CallInfo.h"

#include <functional>

class CAudioCallInfo : public ICallInfo {
public:
    // Media kind audio; the audio connection's transmit formats removed.
    CAudioCallInfo();

    // The transmit formats removed, channel numbers and session ids 0.
    void Reset() override;
    // The audio connection has a kind, a transport, a local address and a
    // remote one (neither "0.0.0.0").
    bool IsValid() const override;
    void SetRxChannel(uint16_t channel) override { m_rxChannel = channel; }
    void SetTxChannel(uint16_t channel) override { m_txChannel = channel; }
    void SetRxSessionId(uint32_t id) override { m_rxSessionId = id; }
    void SetTxSessionId(uint32_t id) override { m_txSessionId = id; }
    uint16_t GetRxChannel() const override { return m_rxChannel; }
    uint16_t GetTxChannel() const override { return m_txChannel; }
    uint32_t GetRxSessionId() const override { return m_rxSessionId; }
    uint32_t GetTxSessionId() const override { return m_txSessionId; }
    // The codec id of the first audio format the connection sends.
    int32_t GetCodec() override;

    // The far end's RTP endpoint (the IPv4 address as a number, first
    // octet highest) stored in the audio connection, and the local address
    // corrected to the one that reaches it. The RTCP endpoint is not kept.
    void Set(uint32_t rtpAddress, uint16_t rtpPort, uint32_t rtcpAddress, uint16_t rtcpPort);

    int32_t bandwidthLevel = 0; // 4 allows every audio codec
    uint8_t silenceSuppression = 0;

    // The local address that reaches a target (address, port): the network
    // manager's answer unless replaced.
    using LocalAddressLookup = std::function<bool(Utils::CStringW& target, int port, Utils::CStringW& address)>;
    LocalAddressLookup localAddressOf;

private:
    uint16_t m_rxChannel = 0;
    uint16_t m_txChannel = 0;
    uint32_t m_rxSessionId = 0;
    uint32_t m_txSessionId = 0;
};
