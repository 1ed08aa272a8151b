#pragma once
// What the call-signalling channel needs from the station's other parts:
// ICallSignalHost gathers the H.323 controller's, the RAS client's and the
// signal manager's values; IH245Link the H.245 controller's operations on
// the channel's fast-start elements and tunnelled messages. The station
// control implements them; tests give the channel fakes.
#include "asn1per/Value.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace H323 {

class FeatureNegotiatorController;
class ICryptoSession;

struct SSignallingQoS {
    int priority = -1; // 802.1p, -1 none
    int dscp = 0;      // 0 none
};

struct STcpKeepalive {
    bool enabled = false;
    int timeSeconds = 0;
    int intervalSeconds = 0;
    int retries = 0;
};

class ICallSignalHost {
public:
    virtual ~ICallSignalHost() = default;

    // The RAS client: the call server opens the connection (TTS mode), the
    // module identifier from the gatekeeper, its current sequence number
    // (the first one the server's messages carry), the prepared terminal
    // type (an EndpointType value).
    virtual bool IsTTSMode() = 0;
    virtual uint32_t GetModuleId() = 0;
    virtual uint32_t GetRasSequenceNumber() = 0;
    virtual bool GetTerminalType(asn1per::Value& endpointType) = 0;

    // The current gatekeeper entry's local and virtual local addresses
    // (network order, 0 when unknown); whether the station has a call.
    virtual uint32_t GetLocalAddress() = 0;
    virtual uint32_t GetVirtualLocalAddress() = 0;
    virtual bool IsCallActive() = 0;

    // The station's feature negotiation (may be null).
    virtual FeatureNegotiatorController* GetFeatureNegotiator() = 0;

    // The signal manager: the call-signalling port band, the TCP keep-alive
    // values, the control channel's QoS values and its lock, under which
    // every received message is processed.
    virtual bool GetSignallingPortBand(int& low, int& high) = 0;
    virtual STcpKeepalive GetTcpKeepalive() = 0;
    virtual SSignallingQoS GetControlQoS() = 0;
    virtual std::recursive_mutex& SignalManagerLock() = 0;
    // The session's maximum bit rate less the audio's, in kbit/s.
    virtual int GetMaxNonAudioBitRate() = 0;

    // Login information updates from the server (NSD kind 11 values).
    virtual void ReceivedQoSInfo(const asn1per::Value& parameters) = 0;
    virtual void ReceivedGatekeeperList(const asn1per::Value& gatekeepers) = 0;
    virtual void ReceivedSignalingRecoveryParameter(const std::vector<uint8_t>& data) = 0;
};

class IH245Link {
public:
    virtual ~IH245Link() = default;

    // Audio receive resources for the registration's connection.
    virtual bool openMediaInResources(uint32_t localAddress, uint32_t virtualLocalAddress, uint32_t serverAddress) = 0;
    virtual void closeMediaInResources() = 0;
    // Fills the Setup's fastStart (SEQUENCE OF OCTET STRING); false on failure.
    virtual bool prepareFastStartProposal(asn1per::Value& fastStart) = 0;
    // The server's fast-start elements; the fast-start result code.
    virtual int processFastStart(const asn1per::Value& fastStart, bool efcProposal) = 0;
    // One tunnelled H.245 message.
    virtual void processIncomingMsg(const std::vector<uint8_t>& message) = 0;
    // The forward and reverse nullData OpenLogicalChannel elements.
    virtual bool buildAudioNullOLCs(asn1per::Value& fastStart) = 0;
    virtual void setCryptoSession(ICryptoSession* session) = 0;
    // The user's video bit rates, in units of 100 bit/s, to the call server;
    // false when the video feature is not negotiated.
    virtual bool ModifyUserVideoBitRate(int inbound, int outbound) = 0;
};

} // namespace H323
