#pragma once
// Records of the calendar: an event with its times and the dial-in data of
// the meetings it holds.
#include "core/base/Array.h"
#include "core/base/DateTime.h"
#include "core/base/StringW.h"
#include "core/data/FieldSerializable.h"
#include "core/data/Optional.h"

#include <cstdint>

// The dial-in data of a meeting.
class CMeetingInformation : public Data::CFieldSerializable<CMeetingInformation> {
public:
    CMeetingInformation() : CFieldSerializable(L"MeetingInformation") {}
    QELTO_RECORD_COPY_MEMBERS(CMeetingInformation)

    Utils::CStringW bridgeNumber;
    Utils::CStringW bridgeCode;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"bridgeNumber", bridgeNumber);
        f.Field(L"bridgeCode", bridgeCode);
    }
};

// A calendar event. The times are written in UTC as "YYYY-MM-DDThh:mm:ssZ".
// Two events differ when any field differs, the meetings included.
class CCalendarEventData : public Data::CFieldSerializable<CCalendarEventData> {
public:
    CCalendarEventData() : CFieldSerializable(L"CalendarEventData") {}
    QELTO_RECORD_COPY_MEMBERS(CCalendarEventData)

    bool operator==(const CCalendarEventData& other) const { return IsEqual(other); }
    bool operator!=(const CCalendarEventData& other) const { return !IsEqual(other); }

    int32_t id = -1;
    Utils::CDateTime startTime;
    Utils::CDateTime endTime;
    Utils::COptional<Utils::CStringW> subject;
    Utils::COptional<Utils::CStringW> location;
    Utils::COptional<Utils::CStringW> description;
    Utils::COptional<bool> allDayEvent;
    Utils::CArray<CMeetingInformation> meetingInformation;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"id", id);
        f.Field(L"startTime", startTime);
        f.Field(L"endTime", endTime);
        f.Field(L"subject", subject);
        f.Field(L"location", location);
        f.Field(L"description", description);
        f.Field(L"allDayEvent", allDayEvent);
        f.Repeated(L"meetingInformation", meetingInformation);
    }
};

// The records above; their field code, copies and destructors are compiled once, in CalendarRecords.cpp.
#define QELTO_CALENDAR_RECORDS(X) \
    X(CMeetingInformation) \
    X(CCalendarEventData)
QELTO_CALENDAR_RECORDS(QELTO_EXTERN_RECORD_CODE)
