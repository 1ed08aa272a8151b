// Withdrawing and marking a source's values, restoring defaults, and the
// tracking of changes whose required action is pending.
#include "manager/config/MasterTable.h"

namespace Config {

namespace {

bool Listed(const Utils::CArray<int32_t>& numbers, int32_t number)
{
    for (unsigned i = 0; i < numbers.GetCount(); ++i) {
        if (*numbers.GetAt(static_cast<int>(i)) == number)
            return true;
    }
    return false;
}

bool Admitted(int mode, const Utils::CArray<int32_t>& numbers, int32_t number)
{
    if (mode == CMasterTable::REMOVE_ALL_EXCEPT_LISTED)
        return !Listed(numbers, number);
    if (mode == CMasterTable::REMOVE_LISTED_ONLY)
        return Listed(numbers, number);
    return true;
}

bool ValidAction(int action) { return action >= 0 && action < kRequiredActionCount; }

// The value that comes into force when the source of the value in force
// withdraws it: the alternative value of the source with the highest
// precedence, at least the default cell's (ties to the later value), which
// leaves the list; else the default. Sets the entry's source, stale flag and
// precedence and returns the new value.
Utils::CStringW ReElect(CMasterTableEntry& entry)
{
    int32_t best = entry.precedence[eDEFAULT];
    int winner = -1;
    for (unsigned i = 0; i < entry.altValues.GetCount(); ++i) {
        const CMasterTableEntry::AltValue& alt = *entry.altValues.GetAt(static_cast<int>(i));
        if (HasPrecedenceCell(alt.source) && entry.precedence[alt.source] >= best) {
            best = entry.precedence[alt.source];
            winner = static_cast<int>(i);
        }
    }
    entry.currentPrecedence = best;
    if (winner < 0) {
        entry.currentSource = eDEFAULT;
        entry.stale = false;
        return entry.defaultValue;
    }
    const CMasterTableEntry::AltValue elected = *entry.altValues.GetAt(winner);
    entry.altValues.RemoveAt(winner);
    entry.currentSource = elected.source;
    entry.stale = elected.stale;
    return elected.value;
}

} // namespace

void CMasterTable::RemoveSourceValues(int source, Utils::CArray<int32_t>& changed, int mode,
                                      const Utils::CArray<int32_t>& numbers)
{
    ZH_LOCK_SCOPE(m_lock);
    changed.DeleteAll();
    const bool staleOnly = mode == REMOVE_STALE_ONLY;
    for (unsigned i = 0; i < m_entries.GetCount(); ++i) {
        const int32_t number = static_cast<int32_t>(i);
        if (!Admitted(mode, numbers, number))
            continue;
        CMasterTableEntry& entry = *m_entries.GetAt(number);
        const int alt = entry.FindAltValue(source);
        if (alt >= 0 && (!staleOnly || entry.altValues.GetAt(alt)->stale))
            entry.altValues.RemoveAt(alt);
        if (entry.currentSource != source || (staleOnly && !entry.stale))
            continue;
        const Utils::CStringW value = ReElect(entry);
        if (value != entry.currentValue) {
            changed.Add(number);
            if (ValidAction(entry.requiredAction) && m_tracking[entry.requiredAction])
                KeepSavedValue(entry);
        }
        entry.currentValue = value;
        entry.UpdateDiffersFromDefault();
    }
}

void CMasterTable::MarkSourceValuesStale(int source)
{
    ZH_LOCK_SCOPE(m_lock);
    for (unsigned i = 0; i < m_entries.GetCount(); ++i) {
        CMasterTableEntry& entry = *m_entries.GetAt(static_cast<int>(i));
        const int alt = entry.FindAltValue(source);
        if (alt >= 0)
            entry.altValues.GetAt(alt)->stale = true;
        if (entry.currentSource == source)
            entry.stale = true;
    }
}

void CMasterTable::RestoreDefaults(bool onClear)
{
    ZH_LOCK_SCOPE(m_lock);
    for (unsigned i = 0; i < m_entries.GetCount(); ++i) {
        CMasterTableEntry& entry = *m_entries.GetAt(static_cast<int>(i));
        if (!(onClear ? entry.resetOnClear : entry.resetOnReset))
            continue;
        entry.currentValue = entry.defaultValue;
        entry.currentSource = eDEFAULT;
        entry.currentPrecedence = -1;
        entry.stale = false;
        entry.differsFromDefault = false;
        entry.savedValue.reset();
    }
}

void CMasterTable::RestoreDefaultsOnClear() { RestoreDefaults(true); }

void CMasterTable::RestoreDefaultsOnReset() { RestoreDefaults(false); }

void CMasterTable::StartActionTracking(int action)
{
    ZH_LOCK_SCOPE(m_lock);
    if (ValidAction(action))
        m_tracking[action] = true;
}

void CMasterTable::TakeChangedParametersForAction(int action, Utils::CArray<int32_t>& numbers)
{
    ZH_LOCK_SCOPE(m_lock);
    if (!ValidAction(action))
        return;
    m_tracking[action] = false;
    numbers.DeleteAll();
    for (unsigned i = 0; i < m_entries.GetCount(); ++i) {
        CMasterTableEntry& entry = *m_entries.GetAt(static_cast<int>(i));
        if (entry.requiredAction == action && entry.savedValue) {
            entry.savedValue.reset();
            numbers.Add(static_cast<int32_t>(i));
        }
    }
}

} // namespace Config
