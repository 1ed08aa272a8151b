// The received messages' SE kinds and events.
#include "signal/dorvanix/QxH245Events.h"

#include "signal/dorvanix/QxH245.h"

#include <string_view>

namespace {

const QxH245MessageEvent kEvents[] = {
    {"request", "masterSlaveDetermination", QX_H245_MSDSE, 52, false},
    {"request", "terminalCapabilitySet", QX_H245_CESE_IN, 252, false},
    {"request", "openLogicalChannel", QX_H245_LCSE_IN, 152, true},
    {"request", "closeLogicalChannel", QX_H245_LCSE_IN, 151, true},
    {"request", "requestChannelClose", QX_H245_CLCSE_IN, 350, true},
    {"request", "requestMode", QX_H245_MRSE_IN, 452, false},
    {"request", "roundTripDelayRequest", QX_H245_RTDSE, 502, false},
    {"request", "maintenanceLoopRequest", QX_H245_MLSE_IN, 602, false},
    {"response", "masterSlaveDeterminationAck", QX_H245_MSDSE, 53, false},
    {"response", "masterSlaveDeterminationReject", QX_H245_MSDSE, 54, false},
    {"response", "terminalCapabilitySetAck", QX_H245_CESE_OUT, 202, false},
    {"response", "terminalCapabilitySetReject", QX_H245_CESE_OUT, 203, false},
    {"response", "openLogicalChannelAck", QX_H245_LCSE_OUT, 102, true},
    {"response", "openLogicalChannelReject", QX_H245_LCSE_OUT, 103, true},
    {"response", "closeLogicalChannelAck", QX_H245_LCSE_OUT, 104, true},
    {"response", "requestChannelCloseAck", QX_H245_CLCSE_OUT, 302, true},
    {"response", "requestChannelCloseReject", QX_H245_CLCSE_OUT, 303, true},
    {"response", "requestModeAck", QX_H245_MRSE_OUT, 402, false},
    {"response", "requestModeReject", QX_H245_MRSE_OUT, 403, false},
    {"response", "roundTripDelayResponse", QX_H245_RTDSE, 503, false},
    {"response", "maintenanceLoopAck", QX_H245_MLSE_OUT, 553, false},
    {"response", "maintenanceLoopReject", QX_H245_MLSE_OUT, 554, false},
    {"command", "maintenanceLoopOffCommand", QX_H245_MLSE_IN, 603, false},
    {"indication", "masterSlaveDeterminationRelease", QX_H245_MSDSE, 55, false},
    {"indication", "terminalCapabilitySetRelease", QX_H245_CESE_IN, 253, false},
    {"indication", "openLogicalChannelConfirm", QX_H245_BLCSE_IN, 155, true},
    {"indication", "requestChannelCloseRelease", QX_H245_CLCSE_IN, 351, true},
    {"indication", "requestModeRelease", QX_H245_MRSE_IN, 453, false},
};

} // namespace

QxStatus QxH245EventOf(const asn1per::Value& message, const QxH245MessageEvent** row)
{
    const std::string_view choice = message.Chosen();
    if (choice != "request" && choice != "response" && choice != "command" && choice != "indication")
        return QxError(QX_FACILITY_H245, 0, 0x0102);
    const std::string_view alternative = message.Alternative().Chosen();
    for (const QxH245MessageEvent& event : kEvents)
        if (choice == event.choice && alternative == event.alternative) {
            *row = &event;
            return 0;
        }
    return QxMakeStatus(QX_SEVERITY_WARNING, QX_FACILITY_H245, 0, 0x0101);
}
