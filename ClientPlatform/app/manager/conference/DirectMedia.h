#pragma once
// The two-party hold of a local conference: each of the two legs offers
// its party the other party's media address and audio formats, so that
// the two parties send their media to each other while the station holds.
// What each leg offered before is kept and put back on unhold.
#include "core/base/HostAddress.h"
#include "media/MediaCapabilities.h"

namespace Control {

class CCallSession;

class CDirectMedia {
public:
    // Both calls have audio whose first formats (DTMF aside) carry the same
    // payload number: their offers are pointed at each other and true.
    bool Start(CCallSession& first, CCallSession& second);
    // Puts back what the call offered before (only while direct media is
    // on) with both audio directions active; false when the call is not
    // one of the two.
    bool Restore(CCallSession& call);
    void Stop() { m_on = false; }
    bool IsOn() const { return m_on; }

private:
    struct SSaved {
        int32_t sessionId = -1;
        Utils::CHostAddress localAddress;
        Utils::CMediaCapabilities rxCapabilities;
        Utils::CMediaCapabilities txCapabilities;
    };
    SSaved m_saved[2];
    bool m_on = false;
};

} // namespace Control
