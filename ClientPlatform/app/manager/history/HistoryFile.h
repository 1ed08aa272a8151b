#pragma once
// history.xml: the whole call history as one XML text, written by format
// (one element per line, CR LF, the closing root tag last) and read back
// through the history records' own reader. Writes replace the file in one
// step (a crash leaves the old or the new file, never a part); a file that
// does not parse is set aside and reported, never silently overwritten.
#include "core/base/StringW.h"
#include "core/data/HistoryRecords.h"

namespace History {

// The two writers of the layout: the history manager's, and the local
// history adaptor's, whose remote users carry no farEndExtension and whose
// records carry no isPrivacyEnabled.
enum class eHistoryLayout { Manager, Adaptor };

// The file's text. A history without records is written with next id 0
// (the caller's history is changed to match).
Utils::CStringW BuildHistoryText(CCallHistoryInformation& history, eHistoryLayout layout);

// What LoadHistoryFile found.
enum class eHistoryLoad {
    Loaded,     // the history holds the file's records
    Missing,    // no file at the path
    Unreadable, // the file is there but cannot be read
    Damaged     // the file is not well formed: set aside, the history holds
                // what the reader took of it
};

// Reads the file into the (empty) history; logs under HISTORY what went
// wrong.
eHistoryLoad LoadHistoryFile(const Utils::CStringW& path, CCallHistoryInformation& history);

// Replaces the file with the history's text; false (logged) when it cannot
// be written, the old file then unchanged.
bool SaveHistoryFile(const Utils::CStringW& path, CCallHistoryInformation& history, eHistoryLayout layout);

// The path of a file or folder in the application data folder, with one
// "/" between them.
Utils::CStringW InDataFolder(const Utils::CStringW& folder, const wchar_t* name);

// Creates an empty file (0600) at the path; false when it cannot.
bool CreateEmptyHistoryFile(const Utils::CStringW& path);

// Removes records from the front (oldest first) until at most `maximum`
// remain (no limit when it is 0 or below).
void TrimHistory(CCallHistoryInformation& history, int32_t maximum);

} // namespace History
