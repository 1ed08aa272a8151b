#pragma once
// IStationCalls: what the call controller, its call table and its pending
// tasks read and write of the station model: the per-button call
// information, the button classes and the station's display, lamp and
// release texts. The station model implements it (the names are its own);
// button indexes run 0 to 149 and a bad index gives the neutral value.
#include "core/base/StringW.h"

namespace H323Control {

class IStationCalls {
public:
    virtual ~IStationCalls() = default;

    // The call shown on the button; -1 none. Saving -1 also clears the
    // button's related task. 0, or -1 for a bad index.
    virtual int SaveCallForBtn(int index, int call) = 0;
    virtual int GetButtonCall(int index) const = 0;
    virtual Utils::CStringW GetButtonAuxInfo(int index) const = 0;
    virtual bool IsCallAppearance(int index) const = 0;
    virtual bool IsBridgedAppearance(int index) const = 0;

    virtual Utils::CStringW GetCallName(int index) const = 0;
    virtual Utils::CStringW GetCallNumber(int index) const = 0;
    virtual void SetCallName(int index, const Utils::CStringW& name) = 0;
    virtual void SetCallNumber(int index, const Utils::CStringW& number) = 0;
    virtual void SetNameNumberAvail(int index, bool changed) = 0;
    virtual bool IsCallInfoChanged(int index) const = 0;
    virtual void SetCallInfoFromEscT(int index, bool fromEscT) = 0;
    virtual void SetRelatedTaskID(int index, int taskId) = 0;

    // 15 while the message-waiting lamp is on.
    virtual int GetMessageWaitingLamp() const = 0;
    virtual Utils::CStringW GetPhoneDisplay() const = 0;
    virtual Utils::CStringW GetSwitchRelease() const = 0;
    // The station's phone name; while none is known, the default phone
    // type's, which the station then keeps with its type code.
    virtual Utils::CStringW GetPhoneName() = 0;
};

} // namespace H323Control
