// The UA event handler's operations for the call server's control orders
// (REFERs that make, answer, hold, resume, end, transfer or conference a
// call) and for the far end's transfer and join requests inside a call.
// Each builds one control event for the session managers, which act on the
// order and answer the REFER; the handler answers nothing itself.
#include "adaptor/signal/zhsip/UAEventHandler.h"

#include "adaptor/signal/zhsip/SipAddressText.h"
#include "message/SignalControlEvents.h"
#include "sipua/events/LMEvents.h"

namespace {

// The parts of the REFER target that the user agent did not use to
// recognise the order.
void UAEventControlCopyReferTo(const CControlReferBasedEvent& record, Msg::CSignalControlReferBasedEvent& event)
{
    event.referToParameters = CStrToWide(record.uriParameters.GetText());
    event.referToHeaders = CStrToWide(record.uriHeaders.GetText());
}

} // namespace

int32_t CUAEventHandler::OnControlMakeCall(const char* eventName, int32_t eventType, const char* data,
                                           int32_t dataLength)
{
    CControlMakeCallEvent record;
    if (!BeginOperation("OnControlMakeCall", eventName, eventType, data, dataLength, record))
        return 0;
    Msg::CSignalControlMakeCallEvent event;
    StampLineEvent(event, record);
    UAEventControlCopyReferTo(record, event);
    event.remoteAddress = FormatAddress(record.remoteAddress.GetText(), false);
    event.pai = FormatAddress(record.pai.GetText(), true);
    return DeliverEvent("OnControlMakeCall", event, event.lineNumber);
}

int32_t CUAEventHandler::OnControlAnswerCall(const char* eventName, int32_t eventType, const char* data,
                                             int32_t dataLength)
{
    CControlAnswerCallEvent record;
    if (!BeginOperation("OnControlAnswerCall", eventName, eventType, data, dataLength, record))
        return 0;
    Msg::CSignalControlAnswerCallEvent event;
    StampLineEvent(event, record);
    event.controlledLineID = record.controlledLineID;
    return DeliverEvent("OnControlAnswerCall", event, event.lineNumber);
}

int32_t CUAEventHandler::OnControlHoldCall(const char* eventName, int32_t eventType, const char* data,
                                           int32_t dataLength)
{
    CControlHoldCallEvent record;
    if (!BeginOperation("OnControlHoldCall", eventName, eventType, data, dataLength, record))
        return 0;
    Msg::CSignalControlHoldCallEvent event;
    StampLineEvent(event, record);
    UAEventControlCopyReferTo(record, event);
    event.controlledLineID = record.controlledLineID;
    return DeliverEvent("OnControlHoldCall", event, event.lineNumber);
}

int32_t CUAEventHandler::OnControlResumeCall(const char* eventName, int32_t eventType, const char* data,
                                             int32_t dataLength)
{
    CControlResumeCallEvent record;
    if (!BeginOperation("OnControlResumeCall", eventName, eventType, data, dataLength, record))
        return 0;
    Msg::CSignalControlResumeCallEvent event;
    StampLineEvent(event, record);
    UAEventControlCopyReferTo(record, event);
    event.controlledLineID = record.controlledLineID;
    return DeliverEvent("OnControlResumeCall", event, event.lineNumber);
}

int32_t CUAEventHandler::OnControlEndCall(const char* eventName, int32_t eventType, const char* data,
                                          int32_t dataLength)
{
    CControlEndCall record;
    if (!BeginOperation("OnControlEndCall", eventName, eventType, data, dataLength, record))
        return 0;
    Msg::CSignalControlEndCallEvent event;
    StampLineEvent(event, record);
    UAEventControlCopyReferTo(record, event);
    event.controlledLineID = record.controlledLineID;
    return DeliverEvent("OnControlEndCall", event, event.lineNumber);
}

int32_t CUAEventHandler::OnControlSingleStepTransfer(const char* eventName, int32_t eventType, const char* data,
                                                     int32_t dataLength)
{
    CControlSingleStepTransferEvent record;
    if (!BeginOperation("OnControlSingleStepTransfer", eventName, eventType, data, dataLength, record))
        return 0;
    Msg::CSignalControlSSTransferEvent event;
    StampLineEvent(event, record);
    UAEventControlCopyReferTo(record, event);
    event.controlledLineID = record.controlledLineID;
    return DeliverEvent("OnControlSingleStepTransfer", event, event.lineNumber);
}

int32_t CUAEventHandler::OnControlRefer(const char* eventName, int32_t eventType, const char* data, int32_t dataLength)
{
    CControlReferEvent record;
    if (!BeginOperation("OnControlRefer", eventName, eventType, data, dataLength, record))
        return 0;
    Msg::CSignalControlReferEvent event;
    StampLineEvent(event, record);
    UAEventControlCopyReferTo(record, event);
    event.dialogLineID = record.dialogLineID;
    return DeliverEvent("OnControlRefer", event, event.lineNumber);
}

int32_t CUAEventHandler::OnControlSingleStepConference(const char* eventName, int32_t eventType, const char* data,
                                                       int32_t dataLength)
{
    CControlSingleStepConferenceEvent record;
    if (!BeginOperation("OnControlSingleStepConference", eventName, eventType, data, dataLength, record))
        return 0;
    Msg::CSignalControlSSConferenceEvent event;
    StampLineEvent(event, record);
    UAEventControlCopyReferTo(record, event);
    event.remoteAddress = CStrToWide(record.remoteAddress.GetText());
    event.lineAppearanceId = record.lineAppearanceId;
    event.targetCallID = CStrToWide(record.targetCallID.GetText());
    event.targetLocalTag = CStrToWide(record.targetLocalTag.GetText());
    event.targetRemoteTag = CStrToWide(record.targetRemoteTag.GetText());
    return DeliverEvent("OnControlSingleStepConference", event, event.lineNumber);
}

int32_t CUAEventHandler::OnControlInitXfer(const char* eventName, int32_t eventType, const char* data,
                                           int32_t dataLength)
{
    LogEntry("CControlInitXferEvent", eventName, eventType);
    CControlInitXferEvent record;
    if (!ParseRecord(record, data, dataLength)) {
        LogParseFailure("OnControlInitXfer", data, dataLength, EFailureLine::ePattern);
        return 0;
    }
    Msg::CSignalControlInitXferEvent event;
    StampLineEvent(event, record);
    event.remoteAddress = CStrToWide(record.remoteAddress.GetText());
    event.controlledLineID = record.controlledLineID;
    return DeliverEvent("OnControlInitXfer", event, event.lineNumber);
}

int32_t CUAEventHandler::OnControlInitConf(const char* eventName, int32_t eventType, const char* data,
                                           int32_t dataLength)
{
    CControlInitConfEvent record;
    if (!BeginOperation("OnControlInitConf", eventName, eventType, data, dataLength, record))
        return 0;
    Msg::CSignalControlInitConfEvent event;
    StampLineEvent(event, record);
    event.remoteAddress = CStrToWide(record.remoteAddress.GetText());
    event.controlledLineID = record.controlledLineID;
    return DeliverEvent("OnControlInitConf", event, event.lineNumber);
}

int32_t CUAEventHandler::OnControlConsultCall(const char* eventName, int32_t eventType, const char* data,
                                              int32_t dataLength)
{
    CControlConsultCallEvent record;
    if (!BeginOperation("OnControlConsultCall", eventName, eventType, data, dataLength, record))
        return 0;
    Msg::CSignalControlConsultCallEvent event;
    StampLineEvent(event, record);
    event.remoteAddress = CStrToWide(record.remoteAddress.GetText());
    event.controlledLineID = record.controlledLineID;
    return DeliverEvent("OnControlConsultCall", event, event.lineNumber);
}

int32_t CUAEventHandler::OnControlCallSupervisor(const char* eventName, int32_t eventType, const char* data,
                                                 int32_t dataLength)
{
    CControlCallSupervisorEvent record;
    if (!BeginOperation("OnControlCallSupervisor", eventName, eventType, data, dataLength, record))
        return 0;
    // The order names no line of this client: the record's controlledLineID
    // has no place in the event.
    Msg::CSignalControlCallSupervisorEvent event;
    StampLineEvent(event, record);
    event.remoteAddress = CStrToWide(record.remoteAddress.GetText());
    return DeliverEvent("OnControlCallSupervisor", event, event.lineNumber);
}

int32_t CUAEventHandler::OnControlConsultSupervisor(const char* eventName, int32_t eventType, const char* data,
                                                    int32_t dataLength)
{
    CControlConsultSupervisorEvent record;
    if (!BeginOperation("OnControlConsultSupervisor", eventName, eventType, data, dataLength, record))
        return 0;
    Msg::CSignalControlConsultSupervisorEvent event;
    StampLineEvent(event, record);
    event.remoteAddress = CStrToWide(record.remoteAddress.GetText());
    event.controlledLineID = record.controlledLineID;
    event.targetCallID = CStrToWide(record.targetCallID.GetText());
    event.targetLocalTag = CStrToWide(record.targetLocalTag.GetText());
    event.targetRemoteTag = CStrToWide(record.targetRemoteTag.GetText());
    return DeliverEvent("OnControlConsultSupervisor", event, event.lineNumber);
}

int32_t CUAEventHandler::OnControlCompleteXfer(const char* eventName, int32_t eventType, const char* data,
                                               int32_t dataLength)
{
    LogEntry("CControlCompleteXferEvent", eventName, eventType);
    CControlCompleteXferEvent record;
    if (!ParseRecord(record, data, dataLength)) {
        LogParseFailure("OnControlCompleteXfer", data, dataLength, EFailureLine::ePattern);
        return 0;
    }
    Msg::CSignalControlCompleteXferEvent event;
    StampLineEvent(event, record);
    event.controlledLineID = record.controlledLineID;
    event.xferTargetLineID = record.xferTargetLineID;
    event.replacesData = CStrToWide(record.replacesData.GetText());
    return DeliverEvent("OnControlCompleteXfer", event, event.lineNumber);
}

int32_t CUAEventHandler::OnControlAttendedXfer(const char* eventName, int32_t eventType, const char* data,
                                               int32_t dataLength)
{
    LogEntry("CControlAttendedXferEvent", eventName, eventType);
    CControlAttendedXferEvent record;
    if (!ParseRecord(record, data, dataLength)) {
        LogParseFailure("OnControlAttendedXfer", data, dataLength, EFailureLine::ePattern);
        return 0;
    }
    Msg::CSignalControlAttendedXferEvent event;
    StampLineEvent(event, record);
    event.controlledLineID = record.controlledLineID;
    event.remoteAddress = CStrToWide(record.remoteAddress.GetText());
    event.replacesData = CStrToWide(record.replacesData.GetText());
    return DeliverEvent("OnControlAttendedXfer", event, event.lineNumber);
}

int32_t CUAEventHandler::OnControlCompleteConf(const char* eventName, int32_t eventType, const char* data,
                                               int32_t dataLength)
{
    LogEntry("CControlCompleteConfEvent", eventName, eventType);
    CControlCompleteConfEvent record;
    if (!ParseRecord(record, data, dataLength)) {
        LogParseFailure("OnControlCompleteConf", data, dataLength, EFailureLine::ePattern);
        return 0;
    }
    Msg::CSignalControlCompleteConfEvent event;
    StampLineEvent(event, record);
    event.controlledLineID = record.controlledLineID;
    event.secondLegLineID = record.secondLegLineID;
    return DeliverEvent("OnControlCompleteConf", event, event.lineNumber);
}

// The referrer is its user and host; the transfer target keeps its port and,
// when its parameters name a transport, the whole parameter text.
int32_t CUAEventHandler::OnAttendedXferRequest(const char* eventName, int32_t eventType, const char* data,
                                               int32_t dataLength)
{
    CInboundAttendedXferRequestEvent record;
    if (!BeginOperation("OnAttendedXferRequest", eventName, eventType, data, dataLength, record))
        return 0;
    Msg::CSignalInboundAttendedXferRequestEvent event;
    StampLineEvent(event, record);
    UAEventControlCopyReferTo(record, event);
    GetAddress(record.from.GetText(), false, true, event.from);
    GetAddress(record.referto.GetText(), true, false, event.referto);
    event.replacesData = CStrToWide(record.replacesData.GetText());
    return DeliverEvent("OnAttendedXferRequest", event, event.lineNumber);
}

int32_t CUAEventHandler::OnUnattendedXferRequest(const char* eventName, int32_t eventType, const char* data,
                                                 int32_t dataLength)
{
    CInboundUnattendedXferRequestEvent record;
    if (!BeginOperation("OnUnattendedXferRequest", eventName, eventType, data, dataLength, record))
        return 0;
    Msg::CSignalInboundUnattendedXferRequestEvent event;
    StampLineEvent(event, record);
    UAEventControlCopyReferTo(record, event);
    GetAddress(record.from.GetText(), false, true, event.from);
    GetAddress(record.referto.GetText(), true, false, event.referto);
    return DeliverEvent("OnUnattendedXferRequest", event, event.lineNumber);
}

// Unlike a transfer target, the join target loses its port; its parameters
// are kept as for a transfer.
int32_t CUAEventHandler::OnAttendedXferJoinRequest(const char* eventName, int32_t eventType, const char* data,
                                                   int32_t dataLength)
{
    CInboundAttendedXferJoinRequestEvent record;
    if (!BeginOperation("OnAttendedXferJoinRequest", eventName, eventType, data, dataLength, record))
        return 0;
    Msg::CSignalInboundAttendedXferJoinRequestEvent event;
    StampLineEvent(event, record);
    GetAddress(record.from.GetText(), false, true, event.from);
    GetAddress(record.referto.GetText(), true, true, event.referto);
    event.joinData = CStrToWide(record.joinData.GetText());
    return DeliverEvent("OnAttendedXferJoinRequest", event, event.lineNumber);
}
