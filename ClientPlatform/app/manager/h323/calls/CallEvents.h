#pragma once
// ICallEvents: the core events the call table has the call controller
// generate when a call changes (the controller's generators).
#include "core/base/StringW.h"

namespace H323Control {

class ICallEvents {
public:
    virtual ~ICallEvents() = default;

    virtual void GenerateSessionUpdatedEvent(int callIndex, int conferenceId, bool alwaysSend) = 0;
    virtual void GenerateEstablishedEvent(int callIndex, int conferenceId, const Utils::CStringW& remoteUserName) = 0;
    virtual void GenerateHeldEvent(int callIndex) = 0;
    virtual void GenerateConferenceHeldEvent(int conferenceIndex) = 0;
    virtual void GenerateUnheldEvent(int callIndex) = 0;
    virtual void GenerateConferenceResumedEvent(int conferenceIndex) = 0;
    virtual void GenerateSessionEndedEvent(int callIndex, const Utils::CStringW& cause) = 0;
    virtual void GenerateConferenceEndedEvent(int conferenceIndex) = 0;
};

// The protocol layers' state that the call control reads: the RAS client's
// TTS sockets and TTS mode, and the call-signalling channel's call state (3
// connected); the registration controller keeps whether the last active call
// was a conference and starts an admission request when the station has
// something to send while the channel is down.
class ICallChannelState {
public:
    static constexpr int kChannelConnected = 3;

    virtual ~ICallChannelState() = default;

    virtual bool HasTTSSocket() const = 0;
    virtual bool IsTTSMode() const = 0;
    virtual int GetCallSignallingState() const = 0;
    virtual void SetLastCallWasConference() = 0;
    virtual void InitiateARQRequest() = 0;
};

} // namespace H323Control
