#include "manager/message/CoreMsgManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

int CCoreMsgManager::StartDefaultListener()
{
    m_defaultListener.SetName(L"tDefaultListener");
    m_defaultListener.SetPriority(DEFAULT_LISTENER_PRIORITY);
    const int result = m_defaultListener.Start();
    if (result != 0) {
        Utils::CLogger::GetInstance()->LogError(Utils::LOG_CAT_MSGMGR,
            L"Unable to start the default listener.\n");
    }
    return result;
}

void CCoreMsgManager::StopDefaultListener()
{
    m_defaultListener.Stop();
}

void CCoreMsgManager::Shutdown()
{
    m_timerManager.Stop();
    m_defaultListener.Stop();
}

CCoreMsgManager* GetMessageManager()
{
    static CCoreMsgManager* const instance = [] {
        auto* manager = new CCoreMsgManager();
        manager->m_timerManager.SetMessageManager(manager);
        manager->m_timerManager.StartThread();
        return manager;
    }();
    return instance;
}

CMessageListener* GetDefaultListener()
{
    return &GetMessageManager()->GetDefaultListener();
}

void ShutdownMessageBus()
{
    GetMessageManager()->Shutdown();
}
