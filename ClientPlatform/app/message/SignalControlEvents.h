/*
 * Builds each call-control event as a stack of layers: bus event, line event, for some the REFER
 * data, then the concrete class. Constructors run from the base outwards, so the concrete class
 * writes its type id and name last, over those of its bases. The helper templates in between add
 * shared fields and pass the concrete type on to CSignalEventClass, whose Clone needs it for its
 * cast. Receivers read the public fields directly. The list macro at the end ties every
 * non-template class to its compiled code.
 */
#pragma once
// The remote call-control events, by which the call server asks this client
// (through a REFER) to make, answer, hold, resume, transfer or conference a
// call, and the incoming transfer requests of the far end.
#include "message/SignalBaseEvent.h"
#include "message/URLData.h"

namespace Msg {

// The base of the events that arrive as a REFER (type id 835, never posted
// as such): what the Refer-To URI carries beyond what the user agent used.
class CSignalControlReferBasedEvent
    : public CSignalEventClass<CSignalControlReferBasedEvent, CSignalLineEvent> {
public:
    // Must stay callable without arguments: the CSignalEventClass layer of each derived event
    // names no base initialiser, so it default-constructs this class before setting its own type
    // id.
    CSignalControlReferBasedEvent() : CSignalEventClass(eMSG_SIGNAL_BASE_EVENT, L"") {}
    ~CSignalControlReferBasedEvent() override;

    // Each entry brings its own separator, the last one too: a=1 and b=2 give "a=1;b=2;", so
    // splitting at the semicolon leaves an empty final piece.
    Utils::CStringW referToParameters;  // each as name=value;
    // Same scheme with another separator: a=1 and b=2 give "a=1&b=2&".
    Utils::CStringW referToHeaders;     // each as name=value&
};

// A REFER-based order on one of the client's lines.
template <class Derived>
class CSignalControlLineOrderEvent
    : public CSignalEventClass<Derived, CSignalControlReferBasedEvent> {
public:
    // Separate from the inherited lineNumber; -1 until the poster sets it. Every Derived gets its
    // own instance of this template, so the hold and resume events share no base that holds this
    // field: code handling both must cast to each concrete class or be a template itself.
    int32_t controlledLineID = -1;

protected:
    using CSignalEventClass<Derived, CSignalControlReferBasedEvent>::CSignalEventClass;
};

// An order towards a remote address for one of the client's lines.
template <class Derived>
class CSignalControlRemoteOrderEvent : public CSignalEventClass<Derived, CSignalLineEvent> {
public:
    // These orders derive from CSignalLineEvent directly and so have no referToParameters or
    // referToHeaders.
    Utils::CStringW remoteAddress;
    int32_t controlledLineID = -1;

protected:
    using CSignalEventClass<Derived, CSignalLineEvent>::CSignalEventClass;
};

// The parties of a transfer request.
template <class Derived, class Base>
class CSignalTransferRequestEvent : public CSignalEventClass<Derived, Base> {
public:
    // Both parties are held by value, so a clone gets its own pair through the copy constructor of
    // CURLData. Base is a template parameter because two of the requests below carry the REFER
    // data and the join request does not.
    CURLData from;     // the party that asks for the transfer
    CURLData referto;  // the transfer target

protected:
    using CSignalEventClass<Derived, Base>::CSignalEventClass;
};

class CSignalControlMakeCallEvent
    : public CSignalEventClass<CSignalControlMakeCallEvent, CSignalControlReferBasedEvent> {
public:
    // The type id is written four times during construction: 835 by the layers of
    // CSignalBaseEvent, CSignalLineEvent and CSignalControlReferBasedEvent, then this class's own
    // value. Code that reads typeId in a base constructor would therefore see 835.
    CSignalControlMakeCallEvent()
        : CSignalEventClass(eMSG_SIGNAL_CONTROL_MAKE_CALL_EVENT, L"SignalControlMakeCallEvent")
    {
    }
    // Declaring the destructor keeps the compiler from adding move operations, here and in the
    // other events: std::move on an event still copies its fields. Clone relies on the implicit
    // copy constructor, so a field added to an event must be copyable.
    ~CSignalControlMakeCallEvent() override;

    Utils::CStringW remoteAddress;  // user, host and port
    Utils::CStringW pai;            // user and host
};

// Adds no field to the line order. The hold, resume, SS transfer and end call events have the same
// layout, so a receiver tells them apart by type id, not by content.
class CSignalControlHoldCallEvent : public CSignalControlLineOrderEvent<CSignalControlHoldCallEvent> {
public:
    CSignalControlHoldCallEvent()
        : CSignalControlLineOrderEvent(eMSG_SIGNAL_CONTROL_HOLD_CALL_EVENT,
                                       L"SignalControlHoldCallEvent")
    {
    }
    ~CSignalControlHoldCallEvent() override;
};

class CSignalControlResumeCallEvent
    : public CSignalControlLineOrderEvent<CSignalControlResumeCallEvent> {
public:
    CSignalControlResumeCallEvent()
        : CSignalControlLineOrderEvent(eMSG_SIGNAL_CONTROL_RESUME_CALL_EVENT,
                                       L"SignalControlResumeCallEvent")
    {
    }
    ~CSignalControlResumeCallEvent() override;
};

class CSignalControlSSTransferEvent
    : public CSignalControlLineOrderEvent<CSignalControlSSTransferEvent> {
public:
    CSignalControlSSTransferEvent()
        : CSignalControlLineOrderEvent(eMSG_SIGNAL_CONTROL_SS_TRANSFER_EVENT,
                                       L"CSignalControlSSTransferEvent")
    {
    }
    ~CSignalControlSSTransferEvent() override;
};

class CSignalControlEndCallEvent : public CSignalControlLineOrderEvent<CSignalControlEndCallEvent> {
public:
    CSignalControlEndCallEvent()
        : CSignalControlLineOrderEvent(eMSG_SIGNAL_CONTROL_END_CALL_EVENT,
                                       L"CSignalControlEndCallEvent")
    {
    }
    ~CSignalControlEndCallEvent() override;
};

// Not built on the line order template, so it has no controlledLineID; its line id is
// dialogLineID, and code written for the orders above does not fit it unchanged.
class CSignalControlReferEvent
    : public CSignalEventClass<CSignalControlReferEvent, CSignalControlReferBasedEvent> {
public:
    CSignalControlReferEvent()
        : CSignalEventClass(eMSG_SIGNAL_CONTROL_REFER_EVENT, L"CSignalControlReferEvent")
    {
    }
    ~CSignalControlReferEvent() override;

    int32_t dialogLineID = -1;
};

class CSignalControlSSConferenceEvent
    : public CSignalEventClass<CSignalControlSSConferenceEvent, CSignalControlReferBasedEvent> {
public:
    CSignalControlSSConferenceEvent()
        : CSignalEventClass(eMSG_SIGNAL_CONTROL_SS_CONFERENCE_EVENT,
                            L"CSignalControlSSConferenceEvent")
    {
    }
    ~CSignalControlSSConferenceEvent() override;

    Utils::CStringW remoteAddress;
    int32_t lineAppearanceId = -1;
    // Together with the two tags below this identifies one SIP dialog. Local and remote depend on
    // the end that looks at it, so the tags must not be swapped when they are copied into a
    // lookup.
    Utils::CStringW targetCallID;
    Utils::CStringW targetLocalTag;
    Utils::CStringW targetRemoteTag;
};

// A REFER within a call from the far end.
class CSignalInboundUnattendedXferRequestEvent
    : public CSignalTransferRequestEvent<CSignalInboundUnattendedXferRequestEvent,
                                         CSignalControlReferBasedEvent> {
public:
    CSignalInboundUnattendedXferRequestEvent()
        : CSignalTransferRequestEvent(eMSG_SIGNAL_INBOUND_UNATTENDED_XFER_REQUEST_EVENT,
                                      L"SignalInboundUnattendedXferRequestEvent")
    {
    }
    ~CSignalInboundUnattendedXferRequestEvent() override;
};

// Has the parties and REFER data of the unattended request and adds replacesData.
class CSignalInboundAttendedXferRequestEvent
    : public CSignalTransferRequestEvent<CSignalInboundAttendedXferRequestEvent,
                                         CSignalControlReferBasedEvent> {
public:
    CSignalInboundAttendedXferRequestEvent()
        : CSignalTransferRequestEvent(eMSG_SIGNAL_INBOUND_ATTENDED_XFER_REQUEST_EVENT,
                                      L"SignalInboundAttendedXferRequestEvent")
    {
    }
    ~CSignalInboundAttendedXferRequestEvent() override;

    // Kept as one text; there are no separate call id and tag fields as in
    // CSignalControlSSConferenceEvent.
    Utils::CStringW replacesData;
};

// Passes CSignalLineEvent as Base: the two parties are present, but a dynamic_cast to
// CSignalControlReferBasedEvent gives null, unlike for the two requests above.
class CSignalInboundAttendedXferJoinRequestEvent
    : public CSignalTransferRequestEvent<CSignalInboundAttendedXferJoinRequestEvent,
                                         CSignalLineEvent> {
public:
    CSignalInboundAttendedXferJoinRequestEvent()
        : CSignalTransferRequestEvent(eMSG_SIGNAL_INBOUND_ATTENDED_XFER_JOIN_REQUEST_EVENT,
                                      L"SignalInboundAttendedXferJoinRequestEvent")
    {
    }
    ~CSignalInboundAttendedXferJoinRequestEvent() override;

    Utils::CStringW joinData;
};

class CSignalControlAnswerCallEvent
    : public CSignalEventClass<CSignalControlAnswerCallEvent, CSignalLineEvent> {
public:
    CSignalControlAnswerCallEvent()
        : CSignalEventClass(eMSG_SIGNAL_CONTROL_ANSWER_CALL_EVENT, L"SignalControlAnswerCallEvent")
    {
    }
    ~CSignalControlAnswerCallEvent() override;

    // Declared here, not inherited: it shares only its name with the field of the order templates.
    int32_t controlledLineID = -1;
};

class CSignalControlAttendedXferEvent
    : public CSignalEventClass<CSignalControlAttendedXferEvent, CSignalLineEvent> {
public:
    CSignalControlAttendedXferEvent()
        : CSignalEventClass(eMSG_SIGNAL_CONTROL_ATTENDED_XFER_EVENT,
                            L"CSignalControlAttendedXferEvent")
    {
    }
    ~CSignalControlAttendedXferEvent() override;

    int32_t controlledLineID = -1;
    Utils::CStringW remoteAddress;
    Utils::CStringW replacesData;
};

// Names two of the client's lines, controlledLineID and xferTargetLineID. Both start at -1, so a
// receiver can tell that one was left unset.
class CSignalControlCompleteXferEvent
    : public CSignalEventClass<CSignalControlCompleteXferEvent, CSignalLineEvent> {
public:
    CSignalControlCompleteXferEvent()
        : CSignalEventClass(eMSG_SIGNAL_CONTROL_COMPLETE_XFER_EVENT,
                            L"CSignalControlCompleteXferEvent")
    {
    }
    ~CSignalControlCompleteXferEvent() override;

    int32_t controlledLineID = -1;
    int32_t xferTargetLineID = -1;
    Utils::CStringW replacesData;
};

// Pairs two lines like the transfer completion above, but carries no replacesData.
class CSignalControlCompleteConfEvent
    : public CSignalEventClass<CSignalControlCompleteConfEvent, CSignalLineEvent> {
public:
    CSignalControlCompleteConfEvent()
        : CSignalEventClass(eMSG_SIGNAL_CONTROL_COMPLETE_CONF_EVENT,
                            L"CSignalControlCompleteConfEvent")
    {
    }
    ~CSignalControlCompleteConfEvent() override;

    int32_t controlledLineID = -1;
    int32_t secondLegLineID = -1;
};

// Nothing acts on this order.
class CSignalControlConsultCallEvent
    : public CSignalControlRemoteOrderEvent<CSignalControlConsultCallEvent> {
public:
    CSignalControlConsultCallEvent()
        : CSignalControlRemoteOrderEvent(eMSG_SIGNAL_CONTROL_CONSULT_CALL_EVENT,
                                         L"CSignalControlConsultCallEvent")
    {
    }
    ~CSignalControlConsultCallEvent() override;
};

// Same layout as the consult call and transfer initiation events: a remote address and a
// controlled line, with the type id as the distinction.
class CSignalControlInitConfEvent
    : public CSignalControlRemoteOrderEvent<CSignalControlInitConfEvent> {
public:
    CSignalControlInitConfEvent()
        : CSignalControlRemoteOrderEvent(eMSG_SIGNAL_CONTROL_INIT_CONF_EVENT,
                                         L"CSignalControlInitConfEvent")
    {
    }
    ~CSignalControlInitConfEvent() override;
};

class CSignalControlInitXferEvent
    : public CSignalControlRemoteOrderEvent<CSignalControlInitXferEvent> {
public:
    CSignalControlInitXferEvent()
        : CSignalControlRemoteOrderEvent(eMSG_SIGNAL_CONTROL_INIT_XFER_EVENT,
                                         L"CSignalControlInitXferEvent")
    {
    }
    ~CSignalControlInitXferEvent() override;
};

// Carries an address but no controlledLineID; the only line it can name is the inherited
// lineNumber.
class CSignalControlCallSupervisorEvent
    : public CSignalEventClass<CSignalControlCallSupervisorEvent, CSignalLineEvent> {
public:
    CSignalControlCallSupervisorEvent()
        : CSignalEventClass(eMSG_SIGNAL_CONTROL_CALL_SUPERVISOR_EVENT,
                            L"CSignalCallSupervisorEvent")
    {
    }
    ~CSignalControlCallSupervisorEvent() override;

    Utils::CStringW remoteAddress;
};

class CSignalControlConsultSupervisorEvent
    : public CSignalEventClass<CSignalControlConsultSupervisorEvent, CSignalLineEvent> {
public:
    CSignalControlConsultSupervisorEvent()
        : CSignalEventClass(eMSG_SIGNAL_CONTROL_CONSULT_SUPERVISOR_EVENT,
                            L"CSignalConsultSupervisorEvent")
    {
    }
    ~CSignalControlConsultSupervisorEvent() override;

    Utils::CStringW remoteAddress;
    int32_t controlledLineID = 0;
    // The tags and the call id below form the same dialog triple as in
    // CSignalControlSSConferenceEvent.
    Utils::CStringW targetLocalTag;
    Utils::CStringW targetRemoteTag;
    Utils::CStringW targetCallID;
};

// The classes above; their Clone and destructors are compiled once, in SignalControlEvents.cpp.
#define QELTO_SIGNAL_CONTROL_EVENTS(X) \
    X(CSignalControlReferBasedEvent) \
    X(CSignalControlMakeCallEvent) \
    X(CSignalControlHoldCallEvent) \
    X(CSignalControlResumeCallEvent) \
    X(CSignalControlSSTransferEvent) \
    X(CSignalControlEndCallEvent) \
    X(CSignalControlReferEvent) \
    X(CSignalControlSSConferenceEvent) \
    X(CSignalInboundUnattendedXferRequestEvent) \
    X(CSignalInboundAttendedXferRequestEvent) \
    X(CSignalInboundAttendedXferJoinRequestEvent) \
    X(CSignalControlAnswerCallEvent) \
    X(CSignalControlAttendedXferEvent) \
    X(CSignalControlCompleteXferEvent) \
    X(CSignalControlCompleteConfEvent) \
    X(CSignalControlConsultCallEvent) \
    X(CSignalControlInitConfEvent) \
    X(CSignalControlInitXferEvent) \
    X(CSignalControlCallSupervisorEvent) \
    X(CSignalControlConsultSupervisorEvent)
// Expands to one extern template declaration per listed class, which keeps including files from
// compiling Clone again. It has to follow the class definitions, since it reads
// Event::ParentEvent. For CSignalControlHoldCallEvent that name is found through the line order
// template and gives CSignalControlReferBasedEvent, so the helper templates need no entry. A new
// event must be added to the list: its destructor is defined only by the matching expansion in the
// source file, and without it the program does not link.
QELTO_SIGNAL_CONTROL_EVENTS(QELTO_EXTERN_SIGNAL_EVENT_CODE)

} // namespace Msg
