// The listener's messages: the two timers, and the events and requests of
// the bus that the manager answers.
#include "manager/config/ConfigurationManager.h"


namespace Config {

namespace {

constexpr int kTimerCategory = 18;
constexpr int kUpdateEventTimerId = 0;
constexpr int kAutoSaveTimerId = 1;

} // namespace

void CConfigurationManager::OnMessageReceived(Msg::MessagePtr message)
{
    if (!message)
        return;
    if (message->category == kTimerCategory) {
        if (message->typeId == kUpdateEventTimerId)
            ProcessTimeoutGenerateUpdateEvents();
        else if (message->typeId == kAutoSaveTimerId)
            ProcessTimeoutAutoSave();
        return;
    }
}

} // namespace Config
