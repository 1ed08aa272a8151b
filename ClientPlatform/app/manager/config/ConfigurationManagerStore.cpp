// Storing parameters: the store of one value for a source with its
// feature-control, tracking and announcement rules; the typed and list
// stores built on it; whole requests (SetParameters); restores to defaults.
#include "manager/config/ConfigurationManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"

#include <string>

namespace Config {

namespace {

using Utils::Log;

// The value narrowed byte-wise, as upper-case hexadecimal.
Utils::CStringW BinaryValueForLog(const Utils::CStringW& value)
{
    std::string bytes;
    for (int i = 0; i < value.GetLength(); ++i)
        bytes.push_back(static_cast<char>(value.GetAt(i)));
    return Utils::BytesToHexText(bytes.data(), static_cast<int>(bytes.size()), 32, 4);
}

} // namespace

int CConfigurationManager::SetParameter(int32_t number, const Utils::CStringW& value, int source, bool quiet,
                                        bool applyAtOnce)
{
    ZH_LOCK_SCOPE(m_lock);
    CMasterTableEntry entry;
    const bool known = number >= 0 && number < m_masterTable.GetCount() &&
                       m_masterTable.GetParameterFromMasterTable(number, entry);
    // A value is shown only when the parameter is known not to be secret.
    if (quiet || !known || entry.IsSecret())
        Log()->LogDebug(Utils::LOG_CAT_CONFIG, L"SetParameter(value for id= %d have been set).\n", number);
    else if (number == Param::LLDPTransmitContent)
        Log()->LogDebug(Utils::LOG_CAT_CONFIG, L"SetParameter(id= %d, value=<binary data:\n%ls>).\n", number,
                        BinaryValueForLog(value).GetString());
    else
        Log()->LogDebug(Utils::LOG_CAT_CONFIG, L"SetParameter(id= %d, value= %ls).\n", number, value.GetString());

    if (known && entry.featureControlled && m_features)
        return CONFIG_SUCCESS;
    if (!m_initialized)
        return CONFIG_NOT_INITIALIZED;
    if (known && entry.featureControlled)
        return CONFIG_INVALID_PERMISSION;

    const bool changed = !known || value != entry.currentValue;
    const bool track = !applyAtOnce && known &&
                       (entry.requiredAction == REQUIRED_ACTION_REBOOT ||
                        (entry.requiredAction == REQUIRED_ACTION_LOGOFF && m_registered));
    if (!m_masterTable.SetParameterToMasterTable(number, value, track, source, false))
        return CONFIG_FAILED;
    if (changed) {
        if (!track)
            TrackUpdateEventCategories(number);
        if (!(entry.categories & CATEGORY_INTERNAL_ONLY))
            ArmAutoSaveTimer();
    }
    return CONFIG_SUCCESS;
}

int CConfigurationManager::SetParameter(int32_t number, const Utils::CStringW& value, bool quiet, bool applyAtOnce)
{
    return SetParameter(number, value, eINTERNAL_FORCED, quiet, applyAtOnce);
}

int CConfigurationManager::SetBoolParameter(int32_t number, bool value)
{
    return SetParameter(number, Utils::CStringW(value ? L"1" : L"0"), false, false);
}

int CConfigurationManager::SetIntParameter(int32_t number, int32_t value)
{
    return SetParameter(number, Utils::CStringW(value), false, false);
}

int CConfigurationManager::ClearParameterSource(int32_t number, etDataSource source)
{
    return SetParameter(number, Utils::CStringW(), source, false, false);
}

int CConfigurationManager::SetParameters(const Utils::CArray<CParameterById>& parameters,
                                         Utils::CArray<int32_t>& results)
{
    ZH_LOCK_SCOPE(m_lock);
    if (!m_initialized)
        return CONFIG_NOT_INITIALIZED;
    int overall = CONFIG_SUCCESS;
    for (unsigned i = 0; i < parameters.GetCount(); ++i) {
        const CParameterById& parameter = *parameters.GetAt(static_cast<int>(i));
        const CValue& value = parameter.value;
        int result;
        if (value.boolValue.IsSet())
            result = SetBoolParameter(parameter.id, value.boolValue.Get());
        else if (value.intValue.IsSet())
            result = SetIntParameter(parameter.id, value.intValue.Get());
        else
            result = SetParameter(parameter.id, value.stringValue.Get(), false, false);
        results.Add(result);
        if (result != CONFIG_SUCCESS)
            overall = CONFIG_FAILED;
    }
    return overall;
}

int CConfigurationManager::SetResourceList(int32_t number, const Utils::CArray<CResourceInfo>& list)
{
    Utils::CStringW text;
    for (unsigned i = 0; i < list.GetCount(); ++i) {
        const CResourceInfo& info = *list.GetAt(static_cast<int>(i));
        if (i)
            text += L',';
        text += info.name + L"=" + info.location;
    }
    return SetParameter(number, text, false, false);
}

int CConfigurationManager::SetHostAddressList(int32_t number, const Utils::CArray<Utils::CHostAddress>& list)
{
    Utils::CStringW text;
    for (unsigned i = 0; i < list.GetCount(); ++i) {
        if (i)
            text += L',';
        text += list.GetAt(static_cast<int>(i))->GetHost();
    }
    return SetParameter(number, text, false, false);
}

int CConfigurationManager::RestoreDefaultParameterValue(int32_t number)
{
    ZH_LOCK_SCOPE(m_lock);
    Log()->LogDebug(Utils::LOG_CAT_CONFIG, "RestoreDefaultParameterValue(id= %d).\n", number);
    if (!m_initialized)
        return CONFIG_NOT_INITIALIZED;
    CMasterTableEntry entry;
    if (!m_masterTable.GetParameterFromMasterTable(number, entry))
        return CONFIG_FAILED;
    return SetParameter(number, entry.defaultValue, false, false);
}

int CConfigurationManager::RestoreUserPrefParameterToDefault()
{
    ZH_LOCK_SCOPE(m_lock);
    if (!m_initialized)
        return CONFIG_NOT_INITIALIZED;
    const int count = m_masterTable.GetCount();
    for (int32_t index = 0; index < count; ++index) {
        CMasterTableEntry entry;
        if (!m_masterTable.GetParameterFromMasterTable(index, entry) || !(entry.categories & CATEGORY_USER_PREFERENCE))
            continue;
        const int32_t number = GetParameterIdByName(entry.name);
        if (number < 0 || entry.currentValue.IsEmpty() || entry.currentValue == entry.defaultValue)
            continue;
        if (SetParameter(number, entry.defaultValue, false, false) != CONFIG_SUCCESS) {
            Log()->LogError(Utils::LOG_CAT_CONFIG, L"RestoreUserPrefParameterToDefault(): SetParameters (%d) -- FAILED\n",
                            number);
            return CONFIG_INVALID_PERMISSION;
        }
    }
    return CONFIG_SUCCESS;
}

} // namespace Config
