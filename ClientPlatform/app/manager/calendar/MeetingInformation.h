#pragma once
// The dial-in numbers of a meeting, read from the location text of a
// calendar event: each run of ten or more digits, blanks and "+-.()" is a
// bridge number, and the digits that follow it after any other characters
// are its bridge code (written with a closing "#").
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/data/CalendarRecords.h"
#include "core/regex/Regex.h"

namespace Calendar {

// The pattern of a bridge number (group 1) and its code (group 2).
extern const char* const kMeetingNumberPattern;

// Every meeting that the compiled pattern finds in the location, in order.
Utils::CArray<CMeetingInformation> ExtractMeetingInformation(Regex::CRegex& pattern, const Utils::CStringW& location);

} // namespace Calendar
