#pragma once
// What the RAS client tells the station control (its registration
// controller) during discovery, registration and unregistration. Failures
// travel as Msg::CH323RASEvent on the bus instead, after the state has
// returned to idle.
#include "asn1per/Value.h"
#include "manager/h323/QoSParameter.h"
#include "manager/h323/gatekeeper/GKAddress.h"

namespace H323 {

class FeatureNegotiatorController;

// The server's signalling recovery parameters (the login acceptance's).
struct SSignalingRecoveryParameters {
    static constexpr uint8_t kPrimarySearchTimePresent = 0x80;
    uint8_t presence = 0;
    uint16_t tcpKeepAliveOption = 0; // 1: TCP keep-alive off
    uint16_t keepAliveTime = 0;      // seconds before the first probe
    uint16_t keepAliveThird = 0;     // the channel's fourth keep-alive value
    uint16_t keepAliveInterval = 0;  // seconds between probes
    uint16_t primarySearchTime = 0;  // seconds of the primary server search
};

class IRASObserver {
public:
    virtual ~IRASObserver() = default;
    // A GCF names its gatekeeper; false aborts the discovery.
    virtual bool ReceivedGatekeeperID(const CGKID& identifier) = 0;
    virtual void ReceivedLoadBalancedServerAddress(const CGKAddress& address, const CGKID& identifier) = 0;
    // Discovery finished; the RRQ follows.
    virtual void RASDiscoveryDone() = 0;
    // A response arrived after the user cancelled the registration.
    virtual void RegistrationCancelled() = 0;
    // The gatekeeper unregistered the station.
    virtual void UnregistrationReceived(int code, bool reRegister) = 0;
    // A GCF, GRJ, RCF or RRJ carried alternate gatekeepers (its
    // alternateGatekeeper list).
    virtual void ReceivedGatekeeperList(const asn1per::Value& alternates) = 0;
    virtual void SetTTSInUse(bool inUse) = 0;
    // The station's feature negotiation: the RRQ offers its set, the RCF's
    // set is judged by it; none by default.
    virtual FeatureNegotiatorController* FeatureNegotiator() { return nullptr; }
    // One QoS parameter record of the login acceptance (count 1, once per
    // record).
    virtual void ReceivedQoSInfo(int count, const SQoSParameter* parameters)
    {
        (void)count;
        (void)parameters;
    }
    // The station data download finished, or the server's connection was
    // taken: registered (`withSetup`: the station control is to set the
    // call up). False when the signalling channel could not be set up.
    virtual bool RegistrationDone(bool withSetup)
    {
        (void)withSetup;
        return true;
    }
    // The download finished with server-opened signalling: the server is to
    // connect next.
    virtual void RegistrationDoneWaitForConnection() {}
    // Admission (server-opened signalling): an ACF of the registered server
    // (the server is to connect next), or an ARJ, an ARQ time-out (39) or
    // its retries exhausted (40). `noMatch`: the ARJ named another server's
    // module. On a time-out, true stops the resending.
    virtual void AdmissionDone(bool withSetup) { (void)withSetup; }
    virtual bool AdmissionFailed(bool noMatch, int code)
    {
        (void)noMatch;
        (void)code;
        return false;
    }
    // An ACF came from a server of another module (it was unregistered
    // there): restart the primary server search and send the next ARQ with
    // the admission window moved on.
    virtual void RestartPrimaryServerSearch() {}
    virtual void NextAdmission() {}
    // Keep-alive with server-opened signalling: a keep-alive RRQ timed out
    // (38) or its retries ran out (37), or a keep-alive RRJ's code;
    // `moduleMatch`: the answer named the registered server. True when the
    // station control took over (a timed-out RRQ is then not resent).
    virtual bool RASKeepaliveFailed(int code, bool moduleMatch)
    {
        (void)code;
        (void)moduleMatch;
        return false;
    }
    // A short keep-alive RCF: `match` when it named the registered server,
    // `linkRecovery` the RAS client's flag, `primarySearch` always false,
    // `source` the RCF's sender.
    virtual void RASKeepAliveDone(bool match, bool linkRecovery, bool primarySearch, const CGKAddress& source)
    {
        (void)match;
        (void)linkRecovery;
        (void)primarySearch;
        (void)source;
    }
    // The login acceptance's recovery data: the server's recovery algorithm
    // (0 the old one), its parameters (null when none came), whether it
    // keeps a call of the station's (false stops the login).
    virtual void ReceivedSignalingRecoveryAlgorithm(int version) { (void)version; }
    virtual void ReceivedSignalingRecoveryParameter(const SSignalingRecoveryParameters* parameters)
    {
        (void)parameters;
    }
    virtual bool ReceivedCallStateInfo(bool serverHasCall)
    {
        (void)serverHasCall;
        return true;
    }
};

} // namespace H323
