#include "manager/config/MasterTable.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

namespace Config {

namespace {

using Utils::Log;

} // namespace

CMasterTable::CMasterTable() : m_entries(10, 10) {}

CMasterTable::~CMasterTable() { Clear(); }

void CMasterTable::Clear()
{
    ZH_LOCK_SCOPE(m_lock);
    for (unsigned i = 0; i < m_entries.GetCount(); ++i)
        m_entries.GetAt(static_cast<int>(i))->savedValue.reset();
    m_entries.DeleteAll();
}

int CMasterTable::GetCount()
{
    ZH_LOCK_SCOPE(m_lock);
    return static_cast<int>(m_entries.GetCount());
}

void CMasterTable::KeepSavedValue(CMasterTableEntry& entry)
{
    if (!entry.savedValue)
        entry.savedValue = std::make_shared<const Utils::CStringW>(entry.currentValue);
}

CMasterTableEntry* CMasterTable::EntryForLookup(int32_t number, int belowZeroLevel)
{
    if (number < 0) {
        const wchar_t* const format = L"GetParameterFromMasterTable: nId (%d) less than zero, aborting!\n";
        if (belowZeroLevel == Utils::LOG_WARNING)
            Log()->LogWarning(Utils::LOG_CAT_CONFIG, format, number);
        else
            Log()->LogError(Utils::LOG_CAT_CONFIG, format, number);
        return nullptr;
    }
    CMasterTableEntry* entry = m_entries.GetAt(number);
    if (!entry) {
        Log()->LogError(Utils::LOG_CAT_CONFIG,
                        L"GetParameterFromMasterTable: nId (%d) greater than table size (%d), aborting!\n", number,
                        static_cast<int>(m_entries.GetCount()));
    }
    return entry;
}

bool CMasterTable::GetParameterFromMasterTable(int32_t number, CMasterTableEntry& entry)
{
    ZH_LOCK_SCOPE(m_lock);
    const CMasterTableEntry* found = EntryForLookup(number, Utils::LOG_WARNING);
    if (!found)
        return false;
    entry = *found;
    return true;
}

bool CMasterTable::GetParameterValueFromMasterTable(int32_t number, Utils::CStringW& value, bool preferSaved)
{
    ZH_LOCK_SCOPE(m_lock);
    const CMasterTableEntry* found = EntryForLookup(number, Utils::LOG_ERROR);
    if (!found)
        return false;
    value = preferSaved && found->savedValue ? *found->savedValue : found->currentValue;
    return true;
}

bool CMasterTable::GetParameterIntFromMasterTable(int32_t number, int32_t& value, bool preferSaved, bool& numeric)
{
    ZH_LOCK_SCOPE(m_lock);
    const CMasterTableEntry* found = EntryForLookup(number, Utils::LOG_ERROR);
    if (!found)
        return false;
    const Utils::CStringW& text = preferSaved && found->savedValue ? *found->savedValue : found->currentValue;
    numeric = text.IsNumeric();
    if (numeric)
        value = text.ToInt();
    return true;
}

int CMasterTable::GetParameterMinFromMasterTable(int32_t number)
{
    ZH_LOCK_SCOPE(m_lock);
    const CMasterTableEntry* found = EntryForLookup(number, Utils::LOG_WARNING);
    if (!found) {
        Log()->LogInfo(Utils::LOG_CAT_CONFIG,
                       L"CMasterTable::GetParameterMinFromMasterTable: Parameter value could not be fetched \n");
        return -1;
    }
    return found->type == PARAMETER_TYPE_INTEGER ? found->minimum : -1;
}

bool CMasterTable::FindParameterIndex(const Utils::CStringW& text, int32_t& index)
{
    if (text.IsEmpty()) {
        Log()->LogError(Utils::LOG_CAT_CONFIG, L"GetParameterFromMasterTable: Name to search empty, aborting!\n");
        return false;
    }
    ZH_LOCK_SCOPE(m_lock);
    for (unsigned i = 0; i < m_entries.GetCount(); ++i) {
        const CMasterTableEntry& entry = *m_entries.GetAt(static_cast<int>(i));
        if (entry.name == text || entry.scriptName == text) {
            index = static_cast<int32_t>(i);
            return true;
        }
    }
    // A current name always wins over a former one.
    for (unsigned i = 0; i < m_entries.GetCount(); ++i) {
        if (m_entries.GetAt(static_cast<int>(i))->formerName == text) {
            index = static_cast<int32_t>(i);
            return true;
        }
    }
    return false;
}

int32_t CMasterTable::GetParameterIndex(const Utils::CStringW& text)
{
    int32_t index = -1;
    return FindParameterIndex(text, index) ? index : -1;
}

bool CMasterTable::IsFeatureControlled(int32_t number)
{
    ZH_LOCK_SCOPE(m_lock);
    const CMasterTableEntry* entry = m_entries.GetAt(number);
    return entry && entry->featureControlled;
}

void CMasterTable::SetFeatureControlled(const Utils::CArray<int32_t>& numbers, bool controlled)
{
    ZH_LOCK_SCOPE(m_lock);
    for (unsigned i = 0; i < numbers.GetCount(); ++i) {
        if (CMasterTableEntry* entry = m_entries.GetAt(*numbers.GetAt(static_cast<int>(i))))
            entry->featureControlled = controlled;
    }
}

} // namespace Config
