// The records' conversions into the system's calendar events and contacts.
#include "adaptor/webdav/DAVRecords.h"

namespace DAV {

namespace {

// Contact number types.
constexpr int32_t kWork = 0;
constexpr int32_t kHome = 1;
constexpr int32_t kMobile = 2;
constexpr int32_t kOffice = 7;
constexpr int32_t kAssistant = 8;
constexpr int32_t kOther = 11;

} // namespace

CCalendarEventData CAppointment::ToCalendarEventData() const
{
    CCalendarEventData event;
    event.startTime = dtstart;
    event.endTime = dtend;
    event.subject.Set(subject);
    // Location, description and the all-day flag keep their presence flags
    // clear.
    event.location.Value() = location;
    event.description.Value() = textdescription;
    event.allDayEvent.Value() = alldayevent;
    return event;
}

bool CContact::ToContact(::CContact& contact) const
{
    contact.firstName = givenName;
    contact.lastName = sn;
    const struct {
        const Utils::CStringW& text;
        int32_t type;
    } numbers[] = {
        {homePhone, kHome},
        {homephone2, kHome},
        {mobile, kMobile},
        {othermobile, kMobile},
        {officetelephonenumber, kOffice},
        {office2telephonenumber, kOffice},
        {otherTelephone, kOther},
        {secretaryphone, kAssistant},
        {telephoneNumber, kWork},
        {telephoneNumber2, kWork},
    };
    for (const auto& number : numbers) {
        if (number.text.IsEmpty())
            continue;
        CContactNumber entry;
        entry.data = number.text;
        entry.type = number.type;
        contact.numberList.Add(entry);
    }
    contact.dataSource.Set(kDataSourceExchange);
    if (contact.numberList.GetSize() == 0)
        return false;
    contact.primary = telephoneNumber.IsEmpty() ? contact.numberList.GetAt(0)->data : telephoneNumber;
    return true;
}

} // namespace DAV
