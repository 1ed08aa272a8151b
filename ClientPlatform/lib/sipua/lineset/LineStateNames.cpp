// CLineSet: the name texts of the line states.
#include "sipua/lineset/LineSet.h"

#include <iterator>

namespace ZHSIP {

namespace {

// Indexed by state; null where a state has no name text.
const char* const kStateNames[] = {
    "LINESTATE_IDLE",
    "LINESTATE_RESERVED",
    "LINESTATE_OUTBOUNDNEGOTIATION",
    "LINESTATE_INBOUNDNEGOTIATION",
    "LINESTATE_WAITINGFORACK",
    "LINESTATE_CONNECTED",
    "LINESTATE_REGISTRATIONPENDING",
    "LINESTATE_ACTIVEREGISTRATION",
    "LINESTATE_OUTBOUNDIM",
    "LINESTATE_INBOUNDIM",
    "LINESTATE_OUTBOUNDINFO",
    "LINESTATE_SUBSCRIBEPENDING",
    "LINESTATE_INBOUNDSUBSCRIBE",
    "LINESTATE_SUBSCRIBECONNECTED",
    "LINESTATE_SUBSCRIBEACCEPTED",
    "LINESTATE_RELAYINVITE",
    "LINESTATE_RELAYIM",
    "LINESTATE_RELAYSUBSCRIBE",
    "LINESTATE_MEDIACHANGE",
    "LINESTATE_CANCELPENDING",
    "LINESTATE_BYEPENDING",
    "LINESTATE_INBOUNDREGISTER",
    "LINESTATE_MEDIAOFFER",
    "LINESTATE_TERMINATED",
    "LINESTATE_OUTBOUNDTRANSFER",
    "LINESTATE_INBOUNDTRANSFER",
    "LINESTATE_MEDIAQUERY",
    nullptr, // 27 to 31: REFER and PUBLISH states without a name text
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    "LINESTATE_OUTBOUNDNEGOTIATION_PRRESP_RECVD",
    "LINESTATE_WAITINGFORPRACKRESPONSE",
    "LINESTATE_WAITINGFORPRACKREQUEST",
    "LINESTATE_OPTIONS_IN_PROGRESS",
};
static_assert(std::size(kStateNames) == LINESTATE_OPTIONS_IN_PROGRESS + 1, "one entry per state");

} // namespace

const char* CLineSet::GetLineStateName(int32_t state)
{
    if (state < 0 || state >= static_cast<int32_t>(std::size(kStateNames)) || kStateNames[state] == nullptr)
        return "LINESTATE_UNKNOWN";
    return kStateNames[state];
}

} // namespace ZHSIP
