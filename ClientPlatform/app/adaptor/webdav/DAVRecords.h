#pragma once
// The records the calendar server's folders answer with: appointments of the
// calendar folder, contacts of the contacts folder, the folder URLs of the
// mailbox, and the pairs that give each appointment href a stable event id.
// Each turns into the system's own record.
#include "core/base/DateTime.h"
#include "core/base/StringW.h"
#include "core/data/CalendarRecords.h"
#include "core/data/ContactRecords.h"

#include <cstdint>

namespace DAV {

class CAppointment {
public:
    virtual ~CAppointment() = default;

    // The calendar event with this appointment's times and texts; its id is
    // the caller's.
    CCalendarEventData ToCalendarEventData() const;

    Utils::CStringW uid;
    Utils::CStringW href;
    Utils::CDateTime dtstart;
    Utils::CDateTime dtend;
    Utils::CStringW subject;
    Utils::CStringW location;
    Utils::CStringW textdescription;
    bool alldayevent = false;
    int32_t reminderoffset = -1;
};

class CContact {
public:
    // Data source of the contacts made here: the mail server's list.
    static constexpr int32_t kDataSourceExchange = 3;

    virtual ~CContact() = default;

    // The contact with one number per non-empty phone property; false (the
    // contact is not to be used) when it has none. Its primary is
    // telephoneNumber, else its first number.
    bool ToContact(::CContact& contact) const;

    Utils::CStringW givenName;
    Utils::CStringW sn;
    Utils::CStringW cn;
    Utils::CStringW callbackphone;
    Utils::CStringW homePhone;
    Utils::CStringW homephone2;
    Utils::CStringW mobile;
    Utils::CStringW othermobile;
    Utils::CStringW officetelephonenumber;
    Utils::CStringW office2telephonenumber;
    Utils::CStringW otherTelephone;
    Utils::CStringW secretaryphone;
    Utils::CStringW telephoneNumber;
    Utils::CStringW telephoneNumber2;
};

class CFolderInfo {
public:
    virtual ~CFolderInfo() = default;

    Utils::CStringW contacts;
    Utils::CStringW calendar;
    Utils::CStringW journal;
};

class DAVCalendarMap {
public:
    virtual ~DAVCalendarMap() = default;

    int32_t id = 0;
    Utils::CStringW href;
};

} // namespace DAV
