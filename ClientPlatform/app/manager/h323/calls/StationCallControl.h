#pragma once
// CStationCallControl: the call controller of the H.323 button station with
// what it works through, put together over one station model and DLTX
// processor: the station model's call queries, the uplink (buttons, digits,
// hook), the downlink handling and the call sequences (making calls, the
// session, transfer and conference requests; or those `next` gives). The controller is the processor's receiver.
#include "manager/h323/calls/CallController.h"
#include "manager/h323/calls/MakeCallSequences.h"
#include "manager/h323/calls/ConferenceTransferSequences.h"
#include "manager/h323/calls/StationCallsAdaptor.h"
#include "manager/h323/calls/StationDownlink.h"
#include "manager/h323/calls/StationUplink.h"

namespace H323Control {

struct CStationCallLinks {
    CStationInfo* station = nullptr;
    CDLTXMsgProcessor* processor = nullptr;
    ICallChannelState* channel = nullptr;
    Config::IConfigurationManager* config = nullptr;
    com::qelto::sip::ZHSyncLock* stateLock = nullptr;
    IH323DialingRules* dialingRules = nullptr;
    std::function<int(CContact&)> contactFromExtension;
    CMakeCallSequences::PlayTone playTone;
    Control::IWJPConferenceSessionFactory* conferenceSessions = nullptr;
    // The sequences beyond making calls; none: the session requests built
    // here, the others logged and ended.
    ICallSequences* next = nullptr;
};

class CStationCallControl {
public:
    // Every link but the optional ones (dialing rules, contacts, tone, next,
    // conference sessions) must be given.
    explicit CStationCallControl(const CStationCallLinks& links);

    CCallController& Controller() { return m_controller; }
    CStationUplink& Uplink() { return m_uplink; }
    CStationDownlink& Downlink() { return m_downlink; }
    CMakeCallSequences& Sequences() { return m_sequences; }

private:
    CCallControllerPorts Ports(const CStationCallLinks& links);

    CStationCallsAdaptor m_stationCalls;
    CStationUplink m_uplink;
    CStationDownlink m_downlink;
    CConferenceTransferSequences m_sessions;
    CMakeCallSequences m_sequences;
    // Last: destroyed first, so its threads end before what they use.
    CCallController m_controller;
};

} // namespace H323Control
