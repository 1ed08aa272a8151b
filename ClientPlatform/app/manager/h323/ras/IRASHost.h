#pragma once
// What the RAS client uses of the station around it: the signal manager's
// lock and signalling band, the station control's gatekeeper agent, the
// network manager's route choice, and the call-signalling channel. The
// H.323 signal manager implements it (tests give their own).
#include "core/base/StringW.h"
#include "core/base/ZHSyncLock.h"
#include "manager/h323/QoSInfo.h"
#include "manager/h323/station/StationInfo.h"

#include <cstdint>
#include <memory>

namespace Utils {
class CTCPSocket;
}

namespace H323 {

class CGKAgent;
class ICryptoSession;

class IRASHost {
public:
    virtual ~IRASHost() = default;

    // Held around every RAS timer expiry and every received datagram.
    virtual com::qelto::sip::ZHSyncLock& SignalLock() = 0;
    // The station control's gatekeeper agent; null without one.
    virtual CGKAgent* GatekeeperAgent() = 0;
    // The local IPv4 text to use towards the address; empty when none.
    virtual Utils::CStringW LocalAddressTowards(const Utils::CStringW& address, int port) = 0;
    // The RAS ports of the signalling band; false without a configuration.
    virtual bool RasPortRange(uint16_t& first, uint16_t& last) = 0;
    // The 802.1p priority and DSCP of the signalling sockets.
    virtual void SignallingQoS(int& priority, int& dscp) = 0;
    // The setting EnableSignalChannelEncryption.
    virtual bool SignalChannelEncryptionEnabled() = 0;
    // The configuration manager's start-up registration mode (-1 unset).
    virtual int StartupRegistrationMode() = 0;
    // Whether the user has a call (the login request's call presence).
    virtual bool IsUserOnCall() = 0;
    // The number after the station's dialing rules (the login request's
    // emergency number); unchanged without dialing rules.
    virtual Utils::CStringW ApplyDialingRules(const Utils::CStringW& number) { return number; }

    // The call-signalling channel: its local port (0: none can be made),
    // the server's address from the RCF, closing it, the current session.
    virtual uint16_t CallSignallingPort() = 0;
    virtual void SetServerAddress(const char* address, uint16_t port) = 0;
    virtual void CloseSignalingChannel(int category, int code) = 0;
    virtual void SetSecuritySession(ICryptoSession* session) = 0;
    virtual void ResetSequenceNumber() = 0;

    // Server-opened signalling: the ports of the TTS listening socket (false
    // without a configuration), the server's connection handed to the
    // call-signalling channel, and closing the channel's connection.
    virtual bool TtsPortRange(uint16_t& first, uint16_t& last)
    {
        (void)first;
        (void)last;
        return false;
    }
    virtual void SetSignalingSocket(std::shared_ptr<Utils::CTCPSocket> socket) { (void)socket; }
    virtual void CloseSignalingSocket() {}

    // The H.245 side: the video of the session ended at an unregistration,
    // the negotiation back at its start before a new registration.
    virtual void StopVideo() {}
    virtual void ResetMediaSignalling() {}
    // The RAS flow's QoS the call server gave, recorded by the H.245 side's
    // audio, which marks the flow when a call's media opens: the local and
    // the server's IPv4 in host order, their ports, the protocol (17).
    virtual void RecordSignallingFlowQoS(uint32_t localAddress, uint16_t localPort, uint32_t serverAddress,
                                         uint16_t serverPort, uint32_t protocol, const QoSInfo& info)
    {
        (void)localAddress;
        (void)localPort;
        (void)serverAddress;
        (void)serverPort;
        (void)protocol;
        (void)info;
    }

    // The station data store the download fills: the process-wide station
    // unless the host keeps its own.
    virtual H323Control::CStationInfo* StationData() { return H323Control::CStationInfo::GetInstance(); }
};

} // namespace H323
