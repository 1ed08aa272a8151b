#pragma once
// ILineCallControl: the call operations of a line set that its line timers'
// expiries use: the user-side hang-up of a line and the send path of a
// response. The line set holds them through this interface.
#include <cstdint>

namespace ZHSIP {

class CSipMessage;
class SessionCtxt;

class ILineCallControl {
public:
    virtual ~ILineCallControl() = default;

    // Hangs the line up as the user's hang-up does, without a reason. The
    // line may be gone when the call returns.
    virtual uint32_t Hangup(int32_t lineId) = 0;
    // Sends the response on the line as the answer to the request, reusing
    // the request's server transaction: 0 when sent, -1 when not.
    virtual int32_t SendResponse(SessionCtxt* line, CSipMessage* response, CSipMessage* request) = 0;
};

} // namespace ZHSIP
