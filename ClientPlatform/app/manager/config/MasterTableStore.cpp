// Storing a source's value into the master table: the number and source
// checks, the address checks of the server and address parameters, the
// integer and range checks, and the precedence decision.
#include "manager/config/MasterTable.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/StringTokenizer.h"
#include "manager/config/ParameterFacts.h"

namespace Config {

namespace {

using Utils::Log;

bool PassesAddressCheck(int32_t number, const Utils::CStringW& value)
{
    const CParameterFacts* facts = FindParameterFacts(number);
    if (!facts)
        return true;
    switch (facts->addressCheck) {
    case ADDRESS_CHECK_ONE:
        return CMasterTable::IsValidAddress(value);
    case ADDRESS_CHECK_LIST:
        return CMasterTable::IsValidAddressList(value);
    case ADDRESS_CHECK_NONE:
        break;
    }
    return true;
}

bool IsDecimalDigits(const Utils::CStringW& text)
{
    if (text.IsEmpty())
        return false;
    for (int i = 0; i < text.GetLength(); ++i) {
        const wchar_t ch = text.GetAt(i);
        if (ch < L'0' || ch > L'9')
            return false;
    }
    return true;
}

} // namespace

bool CMasterTable::IsValidAddress(const Utils::CStringW& text)
{
    if (!text.IsNumeric())
        return true;
    // A numeric text is taken as an IPv4 address. Each part must be plain
    // digits: a minus sign makes no address.
    const Utils::CStringTokenizer parts(text, L".");
    if (parts.GetCount() != 4)
        return false;
    for (int i = 0; i < 4; ++i) {
        const Utils::CStringW part = parts.GetToken(i);
        if (!IsDecimalDigits(part) || part.ToInt() > 255)
            return false;
    }
    return true;
}

bool CMasterTable::IsValidAddressList(const Utils::CStringW& text)
{
    Utils::CStringW list(text);
    list.Replace(L';', L',');
    const Utils::CStringTokenizer items(list, L",");
    for (int i = 0; i < items.GetCount(); ++i) {
        if (!IsValidAddress(items.GetToken(i)))
            return false;
    }
    return true;
}

void CMasterTable::StoreAlternativeValue(CMasterTableEntry& entry, int source, const Utils::CStringW& value,
                                         bool stale)
{
    const int at = entry.FindAltValue(source);
    if (at >= 0) {
        CMasterTableEntry::AltValue* alt = entry.altValues.GetAt(at);
        alt->value = value;
        alt->stale = stale;
        return;
    }
    CMasterTableEntry::AltValue alt;
    alt.source = static_cast<etDataSource>(source);
    alt.value = value;
    alt.stale = stale;
    entry.altValues.Add(alt);
}

bool CMasterTable::CheckIntegerValue(const CMasterTableEntry& entry, int32_t number, const Utils::CStringW& value)
{
    if (!value.IsNumeric()) {
        Log()->LogError(Utils::LOG_CAT_CONFIG,
                        L"SetParameterToMasterTable: (nId: %d)  Numeric value to set is empty or invalid, aborting!\n",
                        number);
        return false;
    }
    if (value.Find(L'.') >= 0) {
        Log()->LogError(Utils::LOG_CAT_CONFIG,
                        L"SetParameterToMasterTable: (nId: %d)  Numeric value is a decimal value, aborting!\n", number);
        return false;
    }
    const int32_t integer = value.ToInt();
    // The refused value is shown unless the parameter is secret.
    const Utils::CStringW shown = entry.ValueForLog(Utils::CStringW(integer));
    if (entry.hasMinimum && integer < entry.minimum) {
        Log()->LogError(Utils::LOG_CAT_CONFIG,
                        L"SetParameterToMasterTable: (nId: %d)  Value to set = %ls < minimum value field = %d, aborting!\n",
                        number, shown.GetString(), entry.minimum);
        return false;
    }
    if (entry.hasMaximum && integer > entry.maximum) {
        Log()->LogError(Utils::LOG_CAT_CONFIG,
                        L"SetParameterToMasterTable: (nId: %d) Value to set = %ls > maximum value field = %d, aborting!\n",
                        number, shown.GetString(), entry.maximum);
        return false;
    }
    return true;
}

bool CMasterTable::SetParameterToMasterTable(int32_t number, const Utils::CStringW& value, bool track, int source,
                                             bool stale)
{
    ZH_LOCK_SCOPE(m_lock);
    if (number < 0) {
        Log()->LogWarning(Utils::LOG_CAT_CONFIG, L"SetParameterToMasterTable: nId (%d) less than zero, aborting!\n",
                          number);
        return false;
    }
    CMasterTableEntry* entry = m_entries.GetAt(number);
    if (!entry) {
        Log()->LogError(Utils::LOG_CAT_CONFIG,
                        L"SetParameterToMasterTable: nId (%d) greater than table size (%d), aborting!\n", number,
                        static_cast<int>(m_entries.GetCount()));
        return false;
    }
    if (source < eDEFAULT || source > eINTERNAL_FORCED) {
        Log()->LogError(Utils::LOG_CAT_CONFIG, L"SetParameterToMasterTable: (nId: %d) Invalid data source, aborting!\n",
                        number);
        return false;
    }
    if (!PassesAddressCheck(number, value)) {
        Log()->LogError(Utils::LOG_CAT_CONFIG, L"SetParameterToMasterTable: (nId: %d), %ls has invalid value %ls, aborting!\n",
                        number, entry->name.GetString(), entry->ValueForLog(value).GetString());
        return false;
    }
    if (entry->type == PARAMETER_TYPE_INTEGER && !CheckIntegerValue(*entry, number, value))
        return false;

    int32_t precedence;
    if (source == eINTERNAL_FORCED) {
        source = eINTERNAL;
        precedence = entry->precedence[eINTERNAL] < 0 ? 9 : entry->precedence[eINTERNAL];
    } else {
        // A negative cell (-1, or any other a document gave) means the source
        // may not set the parameter.
        precedence = entry->precedence[source];
        if (precedence < 0) {
            Log()->LogInfo(Utils::LOG_CAT_CONFIG,
                           L"SetParameterToMasterTable: (nId: %d) No precedence setting for source %d for parameter %ls - source not valid\n",
                           number, source, entry->name.GetString());
            return false;
        }
        if (precedence < entry->currentPrecedence) {
            Log()->LogInfo(Utils::LOG_CAT_CONFIG,
                           L"SetParameterToMasterTable:(nId: %d) Precedence of data source not high enough to allow data update %ls %d<%d\n",
                           number, entry->name.GetString(), precedence, entry->currentPrecedence);
            StoreAlternativeValue(*entry, source, value, stale);
            return true;
        }
    }

    if (track && value != entry->currentValue)
        KeepSavedValue(*entry);
    if (entry->currentSource != source && entry->currentSource != eDEFAULT)
        StoreAlternativeValue(*entry, entry->currentSource, entry->currentValue, entry->stale);
    entry->currentValue = value;
    entry->currentSource = static_cast<etDataSource>(source);
    entry->stale = stale;
    entry->currentPrecedence = precedence;
    entry->UpdateDiffersFromDefault();
    return true;
}

} // namespace Config
