/*
 * Deletion requests are turned into removals from the in-memory record array, and the result
 * reports which ids went. The number of ids selects the rule first; the count matters only when
 * there are fewer than two ids. Records are addressed by index while the array shrinks, so each
 * loop depends on later records moving down after a removal. Nothing is saved or announced here:
 * the caller acts on the returned result.
 */
#include "manager/history/HistoryDeletion.h"

namespace History {

int IndexOfRecord(const Utils::CArray<CCallHistoryData>& records, int32_t id)
{
    for (unsigned i = 0; i < records.GetCount(); ++i)
        if (records.GetAt(static_cast<int>(i))->callHistoryId == id)
            return static_cast<int>(i);
    return -1;
}

CCallHistoryData* FindRecord(const Utils::CArray<CCallHistoryData>& records, int32_t id)
{
    const int index = IndexOfRecord(records, id);
    return index < 0 ? nullptr : records.GetAt(index);
}

// The match is by address, not by id, so another record with the same id stays. A pointer that is
// not in the array changes nothing.
void RemoveRecord(Utils::CArray<CCallHistoryData>& records, const CCallHistoryData* record)
{
    for (unsigned i = 0; i < records.GetCount(); ++i) {
        if (records.GetAt(static_cast<int>(i)) == record) {
            records.RemoveAt(static_cast<int>(i));
            return;
        }
    }
}

CHistoryDeletion RemoveHistoryRecords(Utils::CArray<CCallHistoryData>& records, const Utils::CArray<int32_t>& ids,
                                      int32_t numberToDelete, bool numberGiven,
                                      const std::function<void(const CCallHistoryData&)>& listed)
{
    CHistoryDeletion result;
    const auto removeAt = [&](int index) {
        // The id is noted first, since the record can no longer be read through the array once it
        // is removed.
        result.removed.Add(records.GetAt(index)->callHistoryId);
        records.RemoveAt(index);
    };
    if (ids.GetCount() >= 2) {
        // The copy is used up as ids are matched, which lets the loop stop early and leaves the
        // caller's list alone.
        Utils::CArray<int32_t> remaining = ids;
        for (int i = 0; i < static_cast<int>(records.GetCount()) && remaining.GetCount() > 0;) {
            const int32_t id = records.GetAt(i)->callHistoryId;
            if (!remaining.RemoveValue(id)) {
                ++i;
                continue;
            }
            if (listed)
                listed(*records.GetAt(i));
            // The index stays put because the next record slides into it. With records 7, 8, 9 and
            // ids 9, 8, the removals happen at index 1 twice, and the result lists 8 then 9:
            // record order, not request order.
            removeAt(i);
        }
        return result;
    }
    if (ids.GetCount() == 1) {
        const int first = IndexOfRecord(records, *ids.GetAt(0));
        // An unknown id is not an error: the status stays 0 and the removed list is empty.
        if (first < 0)
            return result;
        if (!numberGiven || numberToDelete < 2) {
            if (listed)
                listed(*records.GetAt(first));
            removeAt(first);
            return result;
        }
        // Removal repeats at the same index and stops at the end of the array. With records 1 to
        // 5, id 4 and number 3, first is 3 and only 4 and 5 go.
        for (int32_t n = 0; n < numberToDelete && first < static_cast<int>(records.GetCount()); ++n)
            removeAt(first);
        return result;
    }
    if (numberGiven && numberToDelete > 0) {
        for (int32_t n = 0; n < numberToDelete && records.GetCount() > 0; ++n)
            removeAt(0);
        return result;
    }
    // The records are left in place here; the caller sees the all flag and does the clearing.
    if (numberGiven && numberToDelete == kAllRecords) {
        result.all = true;
        result.removed.Add(kAllRecords);
        return result;
    }
    // This is reached without ids when the number is not given, is 0, or is below -1.
    result.status = kStatusBadArgument;
    return result;
}

} // namespace History
