#pragma once
// The control manager's augment parameters (its local settings file, once
// the core parsed it): the parameters that map to no setting are handled
// one by one; the screen pops among them add to the agent's list.
#include "core/base/StringW.h"

class CConfigData;

namespace WEQConfigurationModule {

// The augment name's id; -1 for a name not in the table.
int FindPRVAugmentParameterId(const Utils::CStringW& name);
void SetPRVAugmentSettings(const CConfigData& data);

} // namespace WEQConfigurationModule
