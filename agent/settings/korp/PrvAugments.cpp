#include "agent/settings/korp/PrvAugments.h"

#include "agent/settings/byid/SettingsLog.h"
#include "agent/settings/korp/KorpLists.h"
#include "core/base/TextConversion.h"
#include "core/data/ConfigRecords.h"

#include <map>
#include <vector>

namespace WEQConfigurationModule {

namespace {

constexpr int kAugmentScreenPops = 0;
const wchar_t* const kAugmentNames[] = {L"AUGMENT_PRV_SCREENPOPS"};
// No augment parameter maps to a setting of its own.
const std::map<int, int> kAugmentSettings = {{kAugmentScreenPops, -1}};

bool IsMappedAugment(int id)
{
    const auto entry = kAugmentSettings.find(id);
    return id >= 0 && entry != kAugmentSettings.end() && entry->second >= 0;
}

void HandleUnmappedPRVAugmentParameters(const std::vector<const CStringParameter*>& unmapped)
{
    for (const CStringParameter* parameter : unmapped) {
        if (FindPRVAugmentParameterId(parameter->name) == kAugmentScreenPops) {
            SetPRVAugmentScreenPops(parameter->value);
            continue;
        }
        WriteSettingsLog("BREXNAccessor::HandleUnmappedPRVAugmentParameters", kLogInfo,
                         "PRV Augment Parameter " + std::string(Utils::WideToUtf8(parameter->name).GetString()) +
                             " is not supported on Tumk ");
    }
}

} // namespace

int FindPRVAugmentParameterId(const Utils::CStringW& name)
{
    for (size_t i = 0; i < std::size(kAugmentNames); ++i) {
        if (name == kAugmentNames[i])
            return static_cast<int>(i);
    }
    return -1;
}

void SetPRVAugmentSettings(const CConfigData& data)
{
    std::vector<const CStringParameter*> unmapped;
    for (unsigned i = 0; i < data.parameters.GetSize(); ++i) {
        const CStringParameter* parameter = data.parameters.GetAt(static_cast<int>(i));
        WriteSettingsLog("BREXNAccessor::SetPRVAugmentSettings", kLogDebug,
                         "PRV Augment Parameter " + std::string(Utils::WideToUtf8(parameter->name).GetString()));
        if (!IsMappedAugment(FindPRVAugmentParameterId(parameter->name)))
            unmapped.push_back(parameter);
    }
    if (!unmapped.empty())
        HandleUnmappedPRVAugmentParameters(unmapped);
}

} // namespace WEQConfigurationModule
