#pragma once
// CStationParts: the H.323 station's working parts that the signal manager
// owns beside its registration controller: the process's call-signalling
// channel (started and ended here; it gives the channel its station
// values, and the H.245 side sends through it), the DLTX processor (fed with the
// channel's downlink under the station's state lock) and the call control
// over the station model. The registration controller is the channel's
// observer, the processor's transport and the call control's view of the
// channel; the login information updates the server sends on the channel
// (QoS records, alternate gatekeepers, recovery parameters) go to it as
// those of the login acceptance do.
//
// Threads: the channel calls its host on its receiver thread with the
// station's state lock held; the call control and the processor run their
// own threads, which take that lock.
#include "core/base/Thread.h"
#include "core/base/ZHSyncLock.h"
#include "manager/h323/calls/StationCallControl.h"
#include "manager/h323/callsignal/H225Q931CallControl.h"
#include "manager/h323/station/DLTXMsgProcessor.h"

#include <memory>

namespace Config {
class CConfigurationManager;
}
namespace Media {
class IMediaManager;
}
namespace H323 {
class CH323Config;
}

namespace H323Control {

class CH323Controller;
class ICallControllerObserver;

class CStationParts : public H323::ICallSignalHost, public IDLTXMessageProcessor, public Utils::IThreadObserver {
public:
    CStationParts(com::qelto::sip::ZHSyncLock& stateLock, Config::CConfigurationManager& config,
                  H323::CH323Config& h323Config);
    ~CStationParts() override;
    CStationParts(const CStationParts&) = delete;
    CStationParts& operator=(const CStationParts&) = delete;

    // The DLTX processor over the transport and the call control with the
    // channel's state and the observer; false, with its line logged, when
    // one does not start.
    // The builder of the sessions that mirror the station's named
    // conferences, given to the call control it makes.
    void SetConferenceSessions(Control::IWJPConferenceSessionFactory* factory) { m_conferenceSessions = factory; }
    // The dialing rules the call control dials by.
    void SetDialingRules(IH323DialingRules* rules) { m_dialingRules = rules; }
    // The contact look-up by extension that names bridged appearances and
    // callers.
    void SetContactLookup(std::function<int(CContact&)> lookup) { m_contactFromExtension = std::move(lookup); }
    bool InitializeCalls(ICallChannelState* channelState, IDLTXTransport* transport, ICallControllerObserver* observer);
    // The channel with the registration controller (its observer, feature
    // negotiator and the receiver of the server's login information
    // updates) and the H.245 side.
    bool InitializeChannel(CH323Controller& controller, H323::IH245Link& h245);
    // Ends the processor's sender and the call control's threads.
    void Stop();

    H323::CH225Q931CallControl& Channel() { return m_channel; }
    // Null before InitializeCalls.
    CCallController* CallController() { return m_calls ? &m_calls->Controller() : nullptr; }

    // H323::ICallSignalHost
    bool IsTTSMode() override;
    uint32_t GetModuleId() override;
    uint32_t GetRasSequenceNumber() override { return 0; }
    bool GetTerminalType(asn1per::Value& endpointType) override;
    uint32_t GetLocalAddress() override;
    uint32_t GetVirtualLocalAddress() override { return GetLocalAddress(); }
    bool IsCallActive() override;
    // The registration controller's, once the channel is initialised.
    H323::FeatureNegotiatorController* GetFeatureNegotiator() override;
    bool GetSignallingPortBand(int& low, int& high) override;
    H323::STcpKeepalive GetTcpKeepalive() override;
    H323::SSignallingQoS GetControlQoS() override;
    std::recursive_mutex& SignalManagerLock() override { return m_stateLock.Mutex(); }
    // SessionMaxBitRate less MediaMaxBitRateAudio (64 when unset).
    int GetMaxNonAudioBitRate() override;
    // The login information updates, to the registration controller: each
    // QoS record in turn, the alternate gatekeepers, the recovery
    // parameters (16 bytes, as the login acceptance's).
    void ReceivedQoSInfo(const asn1per::Value& parameters) override;
    void ReceivedGatekeeperList(const asn1per::Value& gatekeepers) override;
    void ReceivedSignalingRecoveryParameter(const std::vector<uint8_t>& data) override;

    // IDLTXMessageProcessor: a downlink buffer, parsed under the state lock.
    void DLTXReceived(const unsigned char* bytes, int length) override;

    // Utils::IThreadObserver: the call control's threads, logged.
    void OnThreadStarted(const Utils::CStringW& name) override;
    void OnThreadEnded(const Utils::CStringW& name) override;

private:
    com::qelto::sip::ZHSyncLock& m_stateLock;
    Config::CConfigurationManager& m_config;
    H323::CH323Config& m_h323Config;
    ICallChannelState* m_channelState = nullptr;
    CH323Controller* m_controller = nullptr;
    Control::IWJPConferenceSessionFactory* m_conferenceSessions = nullptr;
    IH323DialingRules* m_dialingRules = nullptr;
    std::function<int(CContact&)> m_contactFromExtension;
    H323::CH225Q931CallControl& m_channel;
    CDLTXMsgProcessor m_processor;
    std::unique_ptr<CStationCallControl> m_calls;
};

} // namespace H323Control
