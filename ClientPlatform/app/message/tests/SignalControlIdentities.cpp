// The identities of the remote call-control events.
#include "message/SignalControlEvents.h"
#include "message/tests/SignalEventsTesting.h"

namespace SignalEventsTesting {

const std::vector<SIdentity> kControlEventIdentities = {
    {Make<Msg::CSignalControlReferBasedEvent>, 835, SIG, L""},
    {Make<Msg::CSignalInboundUnattendedXferRequestEvent>, 880, SIG,
     L"SignalInboundUnattendedXferRequestEvent"},
    {Make<Msg::CSignalInboundAttendedXferRequestEvent>, 881, SIG,
     L"SignalInboundAttendedXferRequestEvent"},
    {Make<Msg::CSignalInboundAttendedXferJoinRequestEvent>, 882, SIG,
     L"SignalInboundAttendedXferJoinRequestEvent"},
    {Make<Msg::CSignalControlMakeCallEvent>, 889, SIG, L"SignalControlMakeCallEvent"},
    {Make<Msg::CSignalControlAnswerCallEvent>, 890, SIG, L"SignalControlAnswerCallEvent"},
    {Make<Msg::CSignalControlHoldCallEvent>, 891, SIG, L"SignalControlHoldCallEvent"},
    {Make<Msg::CSignalControlResumeCallEvent>, 892, SIG, L"SignalControlResumeCallEvent"},
    {Make<Msg::CSignalControlSSConferenceEvent>, 893, SIG, L"CSignalControlSSConferenceEvent"},
    {Make<Msg::CSignalControlInitXferEvent>, 894, SIG, L"CSignalControlInitXferEvent"},
    {Make<Msg::CSignalControlCompleteXferEvent>, 895, SIG, L"CSignalControlCompleteXferEvent"},
    {Make<Msg::CSignalControlAttendedXferEvent>, 896, SIG, L"CSignalControlAttendedXferEvent"},
    {Make<Msg::CSignalControlConsultCallEvent>, 897, SIG, L"CSignalControlConsultCallEvent"},
    {Make<Msg::CSignalControlInitConfEvent>, 898, SIG, L"CSignalControlInitConfEvent"},
    {Make<Msg::CSignalControlCompleteConfEvent>, 899, SIG, L"CSignalControlCompleteConfEvent"},
    {Make<Msg::CSignalControlConsultSupervisorEvent>, 900, SIG, L"CSignalConsultSupervisorEvent"},
    {Make<Msg::CSignalControlCallSupervisorEvent>, 901, SIG, L"CSignalCallSupervisorEvent"},
    {Make<Msg::CSignalControlSSTransferEvent>, 902, SIG, L"CSignalControlSSTransferEvent"},
    {Make<Msg::CSignalControlReferEvent>, 903, SIG, L"CSignalControlReferEvent"},
    {Make<Msg::CSignalControlEndCallEvent>, 904, SIG, L"CSignalControlEndCallEvent"},
};

} // namespace SignalEventsTesting
