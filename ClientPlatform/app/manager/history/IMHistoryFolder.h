#pragma once
// The instant-message texts of the call history: the folder "IM" beside
// history.xml holds one file per far end and day, "<user>_<month>_<day>.IM"
// (month and day in local time, without leading zeros), the texts appended
// in UTF-8 as they came, and the index "IM_List.txt" with one line
// "<user> <month> <day>" per file in the order the files were made.
//
// The user word comes from the far end: "\", "/", ":" and ".." in it become
// "_" before it names a file, so every file stays inside the folder, and an
// empty word names none. Lines of the index and names of files longer than
// 255 bytes a field are skipped. Not thread-safe: the history manager calls
// it under its lock.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/data/HistoryRecords.h"

#include <cstdint>

namespace History {

// The user word's form for a file name (see above); empty when none.
Utils::CStringW SanitizeIMUserWord(const Utils::CStringW& word);

// The user word of an address: the text before its first "@", the whole
// address without one.
Utils::CStringW IMUserWordOf(const Utils::CStringW& address);

// The answer to a read of a day's texts.
struct CIMHistoryRead {
    int32_t status = 0;
    Utils::CStringW reason;
    Utils::CArray<Utils::CStringW> messages; // oldest line first
};

class CIMHistoryFolder {
public:
    static constexpr size_t kMaxFieldBytes = 255;
    static constexpr int64_t kChunkBytes = 32767;

    // The folder (with or without a trailing "/").
    void SetFolder(const Utils::CStringW& folder);
    const Utils::CStringW& GetFolder() const { return m_folder; }
    // The path of a day's file; empty for an empty or unusable user word.
    Utils::CStringW FileFor(const Utils::CStringW& userWord, int month, int day) const;

    // Appends the text to the day's file (made 0600, the folder 0700 when
    // missing) and, for a new file, its line to the index; false when the
    // text could not be written.
    bool AppendText(const Utils::CStringW& userWord, int month, int day, const Utils::CStringW& text);
    // Removes the day's file and its line of the index.
    void DeleteDay(const Utils::CStringW& userWord, int month, int day);
    // Makes the index when it is missing: -1 when the folder holds no file
    // (an empty index is made) or does not exist, 0 when the index existed,
    // 1 when it was rebuilt from the file names.
    int EnsureIndex();
    // One record of type "IM" per index line: xmppId the user word,
    // startTime midnight (local time) of the month and day in 1972.
    void LoadEntries(Utils::CArray<CCallHistoryData>& entries);
    // The last lines of the day's file that fit in `size` characters.
    CIMHistoryRead ReadTail(const Utils::CStringW& path, int32_t size) const;

private:
    struct CIndexLine {
        Utils::CStringW user;
        Utils::CStringW month;
        Utils::CStringW day;
    };
    Utils::CStringW IndexPath() const;
    bool ReadIndex(Utils::CArray<CIndexLine>& lines) const;
    bool AppendToIndex(const Utils::CStringW& line) const;

    Utils::CStringW m_folder;
};

} // namespace History
