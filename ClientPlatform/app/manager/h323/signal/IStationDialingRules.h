#pragma once
// IStationDialingRules: the dialing rules the station dials by (the call
// control's) and whose dial plan and telecommute number the signal
// manager's settings requests and login use; the endpoint gives the core's
// dialing-rules manager.
#include "manager/h323/calls/CallControllerPorts.h"

#include <cstdint>

namespace H323Control {

class IStationDialingRules : public IH323DialingRules {
public:
    virtual void SetStringParameter(int32_t id, const Utils::CStringW& value) = 0;
    virtual void SetIntegerParameter(int32_t id, int32_t value) = 0;
};

} // namespace H323Control
