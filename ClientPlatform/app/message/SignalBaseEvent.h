#pragma once
// The bases of the signaling events. Every event is a bus event of category
// 6 (26 under shared control) with a type id from 835 to 928 and a name text
// used only in logs; it is never written to or read from XML.
//
// The poster builds an event, sets targetId to the index of the signaling
// manager it concerns, fills the fields and hands it on; from then on only
// clones exist. A clone (or a copy) carries every field of every level,
// lists as owned element copies.
#include "core/base/StringW.h"
#include "manager/message/BaseMessage.h"
#include "manager/message/MessageCategory.h"
#include "message/SignalEventTypes.h"

#include <cstdint>

namespace Msg {

// The layer that makes a class of the family concrete: its constructor sets
// the class's type id, category and name text over those of its bases, and
// its Clone makes a full copy of the most derived class.
//
// Clone and the destructors are compiled once per class, in the source file
// of the class's header, not in every file that makes an event: every class
// declares its destructor, each header lists its classes in a macro and
// hands that list QELTO_EXTERN_SIGNAL_EVENT_CODE at its end, and its source
// hands it QELTO_SIGNAL_EVENT_CODE.
template <class Derived, class Base>
class CSignalEventClass : public Base {
public:
    using ParentEvent = Base;  // names the class's layer in the macros below

    ~CSignalEventClass() override;
    CBaseMessage* Clone() const override;

protected:
    CSignalEventClass(int typeId, const wchar_t* name, int category = MSG_CATEGORY_SIGNALING_EVENT)
    {
        this->typeId = typeId;
        this->category = category;
        this->SetElementName(name);
    }
};

template <class Derived, class Base>
CSignalEventClass<Derived, Base>::~CSignalEventClass() = default;

template <class Derived, class Base>
CBaseMessage* CSignalEventClass<Derived, Base>::Clone() const
{
    return new Derived(static_cast<const Derived&>(*this));
}

#define QELTO_EXTERN_SIGNAL_EVENT_CODE(Event) extern template class CSignalEventClass<Event, Event::ParentEvent>;
#define QELTO_SIGNAL_EVENT_CODE(Event)                           \
    template class CSignalEventClass<Event, Event::ParentEvent>; \
    Event::~Event() = default;

// Kind event, type id 835, category 6, no fields of its own.
class CSignalBaseEvent : public CSignalEventClass<CSignalBaseEvent, CBaseMessage> {
public:
    CSignalBaseEvent() : CSignalEventClass(eMSG_SIGNAL_BASE_EVENT, L"") {}
    ~CSignalBaseEvent() override;
};

// An event of one line of the user agent.
class CSignalLineEvent : public CSignalEventClass<CSignalLineEvent, CSignalBaseEvent> {
public:
    CSignalLineEvent() : CSignalEventClass(eMSG_SIGNAL_BASE_EVENT, L"") {}
    ~CSignalLineEvent() override;

    Utils::CStringW lineSetName;  // the user agent's line set
    int32_t lineNumber = -1;      // the line within the set
};

// The classes above; their Clone and destructors are compiled once, in SignalBaseEvent.cpp.
#define QELTO_SIGNAL_BASE_EVENTS(X) \
    X(CSignalBaseEvent) \
    X(CSignalLineEvent)
QELTO_SIGNAL_BASE_EVENTS(QELTO_EXTERN_SIGNAL_EVENT_CODE)

} // namespace Msg
