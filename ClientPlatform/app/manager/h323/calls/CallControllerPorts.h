#pragma once
// The call controller's neighbours: the station model, the dialing rules,
// the contact look-up, the station's button, hook and feature operations,
// the call sequences (CallSequences.h), the call-signalling state, the
// station's state lock and the builder of conference sessions. Each may be
// missing; the controller then logs what it could not do.
#include "core/base/StringW.h"

#include <functional>

class CContact;
class CFeatureList;
namespace Msg {
class CFeatureInvocationRequest;
}
namespace com {
namespace qelto {
namespace sip {
class ZHSyncLock;
}
} // namespace qelto
} // namespace com

namespace Control {
class IWJPConferenceSessionFactory;
}

namespace H323Control {

class ICallChannelState;
class ICallSequences;
class IDLTXMsgReceiver;
class IStationCalls;

class IH323DialingRules {
public:
    virtual ~IH323DialingRules() = default;
    virtual Utils::CStringW ApplyDialingRulesToNumber(const Utils::CStringW& number) = 0;
    virtual Utils::CStringW NormalizeNumber(const Utils::CStringW& number, bool incomingCall) = 0;
};

// The station's buttons and hook: 0 success, 1 failure.
class IStationButtons {
public:
    virtual ~IStationButtons() = default;
    virtual int PressButton(int button) = 0;
    virtual int PressComplexButton(const Msg::CFeatureInvocationRequest& request) = 0;
    virtual int SetHookState(bool onHook) = 0;
    // The station's features, as published.
    virtual void UpdateFeatureList(CFeatureList& list) = 0;
    // The call and bridged appearances (a bridged one labelled with the
    // name of the contact its extension finds), then the whole feature
    // list, as events to the core.
    virtual void SendButtonInfo(const std::function<int(CContact&)>& contactFromExtension) = 0;
};

struct CCallControllerPorts {
    // The station model, linked while the station is registered.
    IStationCalls* station = nullptr;
    IH323DialingRules* dialingRules = nullptr;
    // The contact whose primary number is the contact's `primary`: 0 found.
    std::function<int(CContact&)> contactFromExtension;
    IStationButtons* buttons = nullptr;
    ICallSequences* sequences = nullptr;
    ICallChannelState* channel = nullptr;
    // The handling of the call server's downlink messages.
    IDLTXMsgReceiver* downlink = nullptr;
    // The station's state lock (the signal manager's): the controller's and
    // the pending tasks' own threads take it for their whole work.
    com::qelto::sip::ZHSyncLock* stateLock = nullptr;
    // Builds the sessions of the conferences the core's conference layer
    // reports (ConferenceSessionLink.h).
    Control::IWJPConferenceSessionFactory* conferenceSessions = nullptr;
};

} // namespace H323Control
