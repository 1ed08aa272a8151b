#include "agent/main/AgentMain.h"

#include "agent/ui/managers/HeadlessManager.h"
#include "agent/ui/managers/UIManager.h"

std::unique_ptr<BaseUIManager> createUiManagerForStartMode(int startMode)
{
    if (startMode == 0 || startMode == 3)
        return std::make_unique<HeadlessManager>();
    return std::make_unique<UIManager>();
}
