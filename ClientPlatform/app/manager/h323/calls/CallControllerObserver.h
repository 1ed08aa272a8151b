#pragma once
// ICallControllerObserver: how the call controller and its call table tell
// the signal manager about calls (the active call, state changes, removed
// calls, conferences made and turned back into a plain call).
#include "core/base/Array.h"

namespace H323Control {

class ICallControllerObserver {
public:
    virtual ~ICallControllerObserver() = default;

    // The call the station talks on; for a conference its related call; -1 none.
    virtual void NotifyActiveCall(int callIndex) = 0;
    virtual void NotifyCallStateChange(int callIndex, int state) = 0;
    virtual void NotifyCallRemoved(int callIndex) = 0;
    virtual void NotifyCreatedConferenceCall(int conferenceIndex, const Utils::CArray<int>& calls) = 0;
    virtual void NotifyConfToRegularCall(int oldConferenceIndex, int newCallIndex) = 0;
};

} // namespace H323Control
