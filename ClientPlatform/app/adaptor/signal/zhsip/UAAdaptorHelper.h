#pragma once
// What the SIP transport and the UA event handler read of their SIP
// adaptor: its user record, its registration state and its event face.
#include <cstdint>

class CUserRecord;
class IUAEventHandlerObserver;

class IUAAdaptorHelper {
public:
    virtual ~IUAAdaptorHelper() = default;
    virtual CUserRecord* GetUserRecord() = 0;
    // 0 none, 3 unregistration started, 4 registration started, 5 registered.
    virtual int32_t GetRegistrationState() = 0;
    // The adaptor as the receiver of signal events; null for a null adaptor.
    virtual IUAEventHandlerObserver* GetEventHandlerObserver() = 0;
};
