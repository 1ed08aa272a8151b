#pragma once
// Which records a deletion request names, shared by the history manager and
// the local history adaptor: two or more ids name each listed record; one
// id names that record, or with a number of 2 or more that many consecutive
// records from it onward; no id with a number above 0 names that many of the
// oldest records; no id with the number -1 names every record.
#include "core/base/Array.h"
#include "core/data/HistoryRecords.h"

#include <cstdint>
#include <functional>

namespace History {

constexpr int32_t kStatusBadArgument = 14;
// The id a deleted event carries for "every record".
constexpr int32_t kAllRecords = -1;

struct CHistoryDeletion {
    int32_t status = 0;             // 0, or kStatusBadArgument
    bool all = false;               // every record is named: the caller clears
    Utils::CArray<int32_t> removed; // the ids removed, in order
};

// The index of the first record with the id, -1 when none.
int IndexOfRecord(const Utils::CArray<CCallHistoryData>& records, int32_t id);
// The first record with the id, or null.
CCallHistoryData* FindRecord(const Utils::CArray<CCallHistoryData>& records, int32_t id);
// Removes the record (an element of the array).
void RemoveRecord(Utils::CArray<CCallHistoryData>& records, const CCallHistoryData* record);

// Removes the named records (not when all are named); `listed` is called
// with each record removed by its id alone (the first two cases) before it
// goes.
CHistoryDeletion RemoveHistoryRecords(Utils::CArray<CCallHistoryData>& records, const Utils::CArray<int32_t>& ids,
                                      int32_t numberToDelete, bool numberGiven,
                                      const std::function<void(const CCallHistoryData&)>& listed);

} // namespace History
