// Reading parameters: by number as text, integer or boolean, with or
// without the saved value; by name; as lists, name lists and address lists;
// whole requests (GetParameters); ranges and the definition's attributes.
#include "manager/config/ConfigurationManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/StringTokenizer.h"

namespace Config {

namespace {

using Utils::Log;

} // namespace

int32_t CConfigurationManager::GetParameterIdByName(const Utils::CStringW& name)
{
    int32_t index = -1;
    return m_masterTable.FindParameterIndex(name, index) ? index : -1;
}

Utils::CStringW CConfigurationManager::GetParameterName(int32_t number)
{
    CMasterTableEntry entry;
    return m_masterTable.GetParameterFromMasterTable(number, entry) ? entry.name : Utils::CStringW();
}

bool CConfigurationManager::IsSecretParameter(const Utils::CStringW& name)
{
    ZH_LOCK_SCOPE(m_lock);
    CMasterTableEntry entry;
    int32_t index = -1;
    if (m_masterTable.FindParameterIndex(name, index) && m_masterTable.GetParameterFromMasterTable(index, entry))
        return entry.IsSecret();
    entry.name = name;
    return entry.IsSecret();
}

Utils::CStringW CConfigurationManager::GetParameterScriptName(int32_t number)
{
    CMasterTableEntry entry;
    return m_masterTable.GetParameterFromMasterTable(number, entry) ? entry.scriptName : Utils::CStringW();
}

int CConfigurationManager::GetParameter(int32_t number, Utils::CStringW& value, bool preferSaved)
{
    ZH_LOCK_SCOPE(m_lock);
    if (!m_initialized)
        return CONFIG_NOT_INITIALIZED;
    if (IFeatureConfiguration* features = FeatureFor(number))
        return features->GetStringValue(number, value);
    return m_masterTable.GetParameterValueFromMasterTable(number, value, preferSaved) ? CONFIG_SUCCESS
                                                                                        : CONFIG_FAILED;
}

int CConfigurationManager::ReadTableInt(int32_t number, int32_t& value, bool preferSaved)
{
    bool numeric = false;
    if (!m_masterTable.GetParameterIntFromMasterTable(number, value, preferSaved, numeric))
        return CONFIG_FAILED;
    return numeric ? CONFIG_SUCCESS : CONFIG_TYPE_MISMATCH;
}

int CConfigurationManager::GetParameter(int32_t number, int32_t& value, bool preferSaved)
{
    ZH_LOCK_SCOPE(m_lock);
    if (!m_initialized)
        return CONFIG_NOT_INITIALIZED;
    if (IFeatureConfiguration* features = FeatureFor(number))
        return features->GetIntValue(number, value);
    return ReadTableInt(number, value, preferSaved);
}

int CConfigurationManager::GetParameter(int32_t number, bool& value, bool preferSaved)
{
    ZH_LOCK_SCOPE(m_lock);
    if (!m_initialized)
        return CONFIG_NOT_INITIALIZED;
    if (IFeatureConfiguration* features = FeatureFor(number))
        return features->GetBoolValue(number, value);
    int32_t integer = 0;
    const int result = ReadTableInt(number, integer, preferSaved);
    if (result == CONFIG_SUCCESS)
        value = integer != 0;
    return result;
}

int32_t CConfigurationManager::GetIntValue(int32_t number, int32_t defaultValue)
{
    int32_t value = 0;
    return GetParameter(number, value, true) == CONFIG_SUCCESS ? value : defaultValue;
}

int32_t CConfigurationManager::GetPendingIntValue(int32_t number, int32_t defaultValue)
{
    int32_t value = 0;
    return GetParameter(number, value, false) == CONFIG_SUCCESS ? value : defaultValue;
}

bool CConfigurationManager::GetBoolValue(int32_t number, bool defaultValue)
{
    bool value = false;
    return GetParameter(number, value, true) == CONFIG_SUCCESS ? value : defaultValue;
}

bool CConfigurationManager::GetPendingBoolValue(int32_t number, bool defaultValue)
{
    bool value = false;
    return GetParameter(number, value, false) == CONFIG_SUCCESS ? value : defaultValue;
}

namespace {

Utils::CStringW TextOrDefault(int result, const Utils::CStringW& value, const Utils::CStringW& defaultValue)
{
    if (result == CONFIG_SUCCESS)
        return value;
    Log()->LogInfo(Utils::LOG_CAT_CONFIG, L"Parameter value could not be fetched, so returning default value. \n");
    return defaultValue;
}

} // namespace

Utils::CStringW CConfigurationManager::GetStringValue(int32_t number, const Utils::CStringW& defaultValue)
{
    Utils::CStringW value;
    const int result = GetParameter(number, value, true);
    return TextOrDefault(result, value, defaultValue);
}

Utils::CStringW CConfigurationManager::GetPendingStringValue(int32_t number, const Utils::CStringW& defaultValue)
{
    Utils::CStringW value;
    const int result = GetParameter(number, value, false);
    return TextOrDefault(result, value, defaultValue);
}

int CConfigurationManager::GetParameter(const Utils::CStringW& name, int32_t& type, Utils::CStringW& text,
                                        int32_t& integer, bool preferSaved)
{
    ZH_LOCK_SCOPE(m_lock);
    if (!m_initialized)
        return CONFIG_NOT_INITIALIZED;
    int32_t number = -1;
    if (!m_masterTable.FindParameterIndex(name, number))
        return CONFIG_NOT_FOUND;
    CMasterTableEntry entry;
    if (!m_masterTable.GetParameterFromMasterTable(number, entry))
        return CONFIG_FAILED;
    type = entry.type;
    if (entry.type == PARAMETER_TYPE_INTEGER)
        return GetParameter(number, integer, preferSaved) == CONFIG_SUCCESS ? CONFIG_SUCCESS : CONFIG_FAILED;
    return GetParameter(number, text, preferSaved);
}

int CConfigurationManager::SplitList(const Utils::CStringW& text, Utils::CArray<Utils::CStringW>& list)
{
    list.DeleteAll();
    const Utils::CStringTokenizer items(text, L",");
    for (int i = 0; i < items.GetCount(); ++i) {
        Utils::CStringW item = items.GetToken(i);
        item.Trim();
        // An item of blanks alone is as empty as an empty one.
        if (!item.IsEmpty())
            list.Add(item);
    }
    return CONFIG_SUCCESS;
}

int CConfigurationManager::GetParameterList(int32_t number, Utils::CArray<Utils::CStringW>& list, bool preferSaved)
{
    list.DeleteAll();
    Utils::CStringW text;
    const int result = GetParameter(number, text, preferSaved);
    if (result != CONFIG_SUCCESS)
        return result;
    return SplitList(text, list);
}

int CConfigurationManager::GetParameters(Utils::CArray<CParameterById>& parameters, Utils::CArray<int32_t>& results)
{
    ZH_LOCK_SCOPE(m_lock);
    if (!m_initialized)
        return CONFIG_NOT_INITIALIZED;
    int overall = CONFIG_SUCCESS;
    for (unsigned i = 0; i < parameters.GetCount(); ++i) {
        CParameterById& parameter = *parameters.GetAt(static_cast<int>(i));
        CMasterTableEntry entry;
        int result = CONFIG_FAILED;
        if (m_masterTable.GetParameterFromMasterTable(parameter.id, entry)) {
            CValue& value = parameter.value;
            if (entry.type == PARAMETER_TYPE_TEXT) {
                result = GetParameter(parameter.id, value.stringValue.Value(), true);
                value.stringValue.SetPresent();
            } else if (entry.hasMinimum && entry.minimum == 0 && entry.hasMaximum && entry.maximum == 1) {
                result = GetParameter(parameter.id, value.boolValue.Value(), true);
                value.boolValue.SetPresent();
            } else {
                result = GetParameter(parameter.id, value.intValue.Value(), true);
                value.intValue.SetPresent();
            }
        }
        results.Add(result);
        if (result != CONFIG_SUCCESS)
            overall = CONFIG_FAILED;
    }
    return overall;
}

int CConfigurationManager::GetParameterRange(int32_t number, int32_t& minimum, int32_t& maximum)
{
    ZH_LOCK_SCOPE(m_lock);
    Log()->LogDebug(Utils::LOG_CAT_CONFIG, "GetParameterRange(id= %d).\n", number);
    minimum = -1;
    maximum = -1;
    if (!m_initialized)
        return CONFIG_NOT_INITIALIZED;
    if (IFeatureConfiguration* features = FeatureFor(number))
        return features->GetRange(number, minimum, maximum);
    CMasterTableEntry entry;
    if (!m_masterTable.GetParameterFromMasterTable(number, entry))
        return CONFIG_FAILED;
    if (entry.type == PARAMETER_TYPE_TEXT)
        return CONFIG_TYPE_MISMATCH;
    if (entry.hasMinimum) {
        minimum = entry.minimum;
        if (entry.hasMaximum)
            maximum = entry.maximum;
        return CONFIG_SUCCESS;
    }
    if (entry.hasMaximum) {
        maximum = entry.maximum;
        return CONFIG_SUCCESS;
    }
    return CONFIG_NOT_SUPPORTED;
}

int32_t CConfigurationManager::GetRequiredAction(int32_t number)
{
    ZH_LOCK_SCOPE(m_lock);
    CMasterTableEntry entry;
    if (!m_initialized || !m_masterTable.GetParameterFromMasterTable(number, entry))
        return REQUIRED_ACTION_NONE;
    return entry.requiredAction;
}

etDataSource CConfigurationManager::GetCurrentDataSource(int32_t number)
{
    ZH_LOCK_SCOPE(m_lock);
    CMasterTableEntry entry;
    if (!m_initialized || !m_masterTable.GetParameterFromMasterTable(number, entry))
        return eDEFAULT;
    return entry.currentSource;
}

int CConfigurationManager::GetParameterEntry(int32_t number, CMasterTableEntry& entry)
{
    ZH_LOCK_SCOPE(m_lock);
    if (!m_initialized)
        return CONFIG_NOT_INITIALIZED;
    return m_masterTable.GetParameterFromMasterTable(number, entry) ? CONFIG_SUCCESS : CONFIG_FAILED;
}

int CConfigurationManager::GetParameterMinValue(int32_t number)
{
    ZH_LOCK_SCOPE(m_lock);
    return m_initialized ? m_masterTable.GetParameterMinFromMasterTable(number) : -1;
}

bool CConfigurationManager::GetDefaultValue(int32_t number, Utils::CStringW& value)
{
    value.Empty();
    CMasterTableEntry entry;
    if (!m_masterTable.GetParameterFromMasterTable(number, entry))
        return false;
    value = entry.defaultValue;
    return true;
}

int CConfigurationManager::GetResourceList(int32_t number, Utils::CArray<CResourceInfo>& list)
{
    Utils::CArray<Utils::CStringW> items;
    GetParameterList(number, items, true);
    for (unsigned i = 0; i < items.GetCount(); ++i) {
        const Utils::CStringTokenizer parts(*items.GetAt(static_cast<int>(i)), L"=");
        if (parts.GetCount() != 2)
            continue;
        CResourceInfo info;
        info.name = parts.GetToken(0);
        info.name.Trim();
        info.location = parts.GetToken(1);
        info.location.Trim();
        if (!info.name.IsEmpty() && !info.location.IsEmpty())
            list.Add(info);
    }
    return CONFIG_SUCCESS;
}

int CConfigurationManager::GetHostAddressList(int32_t number, Utils::CArray<Utils::CHostAddress>& list)
{
    Utils::CArray<Utils::CStringW> items;
    GetParameterList(number, items, true);
    for (unsigned i = 0; i < items.GetCount(); ++i)
        list.Add(Utils::CHostAddress(*items.GetAt(static_cast<int>(i))));
    return CONFIG_SUCCESS;
}

bool CConfigurationManager::HasHostAddress(int32_t number)
{
    Utils::CArray<Utils::CHostAddress> list;
    GetHostAddressList(number, list);
    for (unsigned i = 0; i < list.GetCount(); ++i) {
        const Utils::CStringW& host = list.GetAt(static_cast<int>(i))->GetHost();
        if (!host.IsEmpty() && host != L"0.0.0.0")
            return true;
    }
    return false;
}

Utils::CHostAddress CConfigurationManager::GetHostAddress(int32_t number)
{
    Utils::CArray<Utils::CStringW> items;
    GetParameterList(number, items, true);
    return items.GetCount() ? Utils::CHostAddress(*items.GetAt(0)) : Utils::CHostAddress();
}

} // namespace Config
