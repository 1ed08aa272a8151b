#include "agent/ui/managers/OutputVolume.h"

#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/byid/WEQConfigurationModule.h"

#include <algorithm>

namespace OutputVolume {

int32_t Clamp(int32_t volume, int32_t minimum, int32_t maximum)
{
    if (minimum < 0 || maximum < 0 || minimum > maximum) {
        minimum = kSliderMinimum;
        maximum = kSliderMaximum;
    }
    return std::clamp(volume, minimum, maximum);
}

void Store(int32_t volume)
{
    int32_t minimum = -1;
    int32_t maximum = -1;
    // A failed read is logged by the settings and leaves both bounds -1.
    WEQConfigurationModule::GetRange(kVolumeSetting, minimum, maximum);
    const int32_t stored = Clamp(volume, minimum, maximum);
    if (stored != volume)
        WEQ_TRACE().SetLevel(trc::kLevelWarning) << "Audio Output Volume = " << volume << ", set it to " << stored;
    WEQConfigurationModule::SetSetting(kVolumeSetting, stored);
}

} // namespace OutputVolume
