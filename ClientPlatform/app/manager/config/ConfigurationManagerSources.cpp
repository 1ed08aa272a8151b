// Values per data source: the value one source holds, the values of all
// sources ranked by precedence, the application of a data adaptor's values
// and the withdrawal of a source's values.
#include "manager/config/ConfigurationManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"

#include <algorithm>
#include <vector>

namespace Config {

namespace {

using Utils::Log;

// The interface status that asks for gigabit Ethernet.
constexpr int32_t kGigabitInterfaceStatus = 6;
constexpr unsigned kMaxMediaEncryptionOptions = 9;
constexpr int kMaxAdminCodeLength = 7;

// The numeric-text test, then decimal conversion; -1 when the test fails.
int32_t IntegerOf(const Utils::CStringW& text) { return text.IsNumeric() ? text.ToInt() : -1; }

bool IsValidAdminCode(const Utils::CStringW& code)
{
    return code.GetLength() <= kMaxAdminCodeLength && (code.IsEmpty() || IntegerOf(code) >= 0);
}

} // namespace

bool CConfigurationManager::GetParameterValueFromSource(int32_t number, etDataSource source, Utils::CStringW& value)
{
    CMasterTableEntry entry;
    if (!m_masterTable.GetParameterFromMasterTable(number, entry))
        return false;
    if (source == eDEFAULT) {
        value = entry.defaultValue;
        return true;
    }
    if (source == entry.currentSource) {
        value = entry.currentValue;
        return true;
    }
    const int at = entry.FindAltValue(source);
    if (at < 0)
        return false;
    value = entry.altValues.GetAt(at)->value;
    return true;
}

int CConfigurationManager::GetParameterAggregate(int32_t number, Utils::CArray<Utils::CStringW>& values,
                                                 Utils::CArray<etDataSource>& sources)
{
    ZH_LOCK_SCOPE(m_lock);
    values.DeleteAll();
    sources.DeleteAll();
    CMasterTableEntry entry;
    const bool known = m_masterTable.GetParameterFromMasterTable(number, entry);
    struct Ranked {
        int32_t rank;
        etDataSource source;
        Utils::CStringW value;
    };
    std::vector<Ranked> ranked;
    for (int source = eDEFAULT; source < kPrecedenceSourceCount; ++source) {
        Utils::CStringW value;
        if (!GetParameterValueFromSource(number, static_cast<etDataSource>(source), value) || value.IsEmpty())
            continue;
        int32_t rank = -1;
        if (known && source == eDEFAULT)
            rank = entry.precedence[eINTERNAL] < 0 ? 9 : entry.precedence[eINTERNAL];
        else if (known)
            rank = entry.precedence[source];
        ranked.push_back({rank, static_cast<etDataSource>(source), value});
    }
    // Highest rank first; equal ranks stay in source order.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const Ranked& a, const Ranked& b) { return a.rank > b.rank; });
    for (const Ranked& item : ranked) {
        values.Add(item.value);
        sources.Add(item.source);
    }
    return CONFIG_SUCCESS;
}

void CConfigurationManager::SetConfigDataToMasterTable(CConfigData& data, int source, bool stale)
{
    Log()->LogInfo(Utils::LOG_CAT_CONFIG, "CConfigurationManager::SetConfigDataToMasterTable: %d parameters processed\n",
                   static_cast<int>(data.parameters.GetCount()));
    for (unsigned i = 0; i < data.parameters.GetCount(); ++i) {
        CStringParameter& parameter = *data.parameters.GetAt(static_cast<int>(i));
        parameter.name.Trim();
        const int32_t number = m_masterTable.GetParameterIndex(parameter.name);
        CMasterTableEntry entry;
        if (number < 0 || !m_masterTable.GetParameterFromMasterTable(number, entry)) {
            Log()->LogWarning(Utils::LOG_CAT_CONFIG, L"SetConfigDataToMasterTable: Parameter %ls not found in master table\n",
                              parameter.name.GetString());
            continue;
        }
        Utils::CStringW value = parameter.value;
        if (number == Param::PersonalLabels && m_sameUserLogin) {
            UpdatePhoneFeatureLabels();
            m_sameUserLogin = false;
        } else if (number == Param::Ethernet1InterfaceStatus || number == Param::Ethernet2InterfaceStatus) {
            const int32_t status = value.ToInt();
            if (status == kGigabitInterfaceStatus && !GetBoolValue(Param::SupportGigabit, false)) {
                Log()->LogWarning(Utils::LOG_CAT_CONFIG,
                                  L"SetConfigDataToMasterTable: No gigabit ethernet support. %ls value not set to %d\n",
                                  parameter.name.GetString(), status);
                continue;
            }
        } else if (number == Param::MediaEncryptionParameters) {
            Utils::CArray<Utils::CStringW> options;
            SplitList(value, options);
            if (options.GetCount() > kMaxMediaEncryptionOptions) {
                Utils::CStringW limited;
                for (unsigned k = 0; k < kMaxMediaEncryptionOptions; ++k) {
                    if (k)
                        limited += L',';
                    limited += *options.GetAt(static_cast<int>(k));
                }
                Log()->LogWarning(Utils::LOG_CAT_CONFIG,
                                  L"SetConfigDataToMasterTable:Media Encryption Parameters shouldn't be more than %d.\n Old value is %ls.\n New value is %ls.\n",
                                  static_cast<int>(kMaxMediaEncryptionOptions), value.GetString(),
                                  limited.GetString());
                value = limited;
            }
        } else if (number == Param::AdminUserPassword && !IsValidAdminCode(value)) {
            // There is no built-in code to fall back to: the stored code stays.
            Log()->LogWarning(Utils::LOG_CAT_CONFIG,
                              L"SetConfigDataToMasterTable: invalid %ls refused, the stored value is kept\n",
                              parameter.name.GetString());
            continue;
        }
        if (entry.secure && !value.IsEmpty() && !DecryptString(value)) {
            Log()->LogWarning(Utils::LOG_CAT_CONFIG,
                              L"SetConfigDataToMasterTable: %ls could not be decrypted and is not set\n",
                              parameter.name.GetString());
            continue;
        }
        const bool track = entry.requiredAction == REQUIRED_ACTION_LOGOFF && m_registered;
        const bool same = value == entry.currentValue;
        if (!m_masterTable.SetParameterToMasterTable(number, value, track, source, stale)) {
            Log()->LogWarning(Utils::LOG_CAT_CONFIG,
                              L"SetConfigDataToMasterTable: Could not set parameter %ls into master table!\n",
                              parameter.name.GetString());
            continue;
        }
        if ((!same && !track) || source == eDHCP)
            TrackUpdateEventCategories(number);
    }
}

void CConfigurationManager::RemoveSourceData(int source, int mode, const Utils::CArray<int32_t>& numbers)
{
    Utils::CArray<int32_t> changed;
    m_masterTable.RemoveSourceValues(source, changed, mode, numbers);
    for (unsigned i = 0; i < changed.GetCount(); ++i)
        TrackUpdateEventCategories(*changed.GetAt(static_cast<int>(i)));
}

} // namespace Config

