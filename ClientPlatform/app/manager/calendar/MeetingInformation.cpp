#include "manager/calendar/MeetingInformation.h"

#include "core/regex/Match.h"

namespace Calendar {

// The hyphen stands last in the class: after a class escape such as \s it
// would otherwise read as a range.
const char* const kMeetingNumberPattern = "([\\+\\s.)(\\d-]{10,})\\D*(\\d*)";

namespace {

Utils::CStringW Group(const Regex::CMatch& match, int index)
{
    const Utils::CArray<Utils::CStringW>& groups = match.GetGroups();
    return index < static_cast<int>(groups.GetCount()) ? *groups.GetAt(index) : Utils::CStringW();
}

} // namespace

Utils::CArray<CMeetingInformation> ExtractMeetingInformation(Regex::CRegex& pattern, const Utils::CStringW& location)
{
    Utils::CArray<CMeetingInformation> meetings;
    if (!pattern.IsValid() || location.IsEmpty())
        return meetings;
    Regex::CMatch match;
    pattern.MatchW(match, location);
    while (match.IsMatched()) {
        CMeetingInformation meeting;
        meeting.bridgeNumber = Group(match, 0);
        meeting.bridgeNumber.Trim();
        const Utils::CStringW code = Group(match, 1);
        if (!code.IsEmpty())
            meeting.bridgeCode = code + L"#";
        meeting.bridgeCode.Trim();
        meetings.Add(meeting);
        pattern.MatchNext(match);
    }
    return meetings;
}

} // namespace Calendar
