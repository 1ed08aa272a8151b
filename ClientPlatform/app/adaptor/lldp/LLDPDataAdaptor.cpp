#include "adaptor/lldp/LLDPDataAdaptor.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/message/CoreMsgManager.h"
#include "message/NetworkMessages.h"

void CLLDPDataAdaptor::SetConfigDataObserver(IConfigDataObserver* observer)
{
    std::lock_guard<std::mutex> lock(m_observerLock);
    m_observer = observer;
}

void CLLDPDataAdaptor::ClearConfigDataObserver(IConfigDataObserver*)
{
    std::lock_guard<std::mutex> lock(m_observerLock);
    m_observer = nullptr;
}

bool CLLDPDataAdaptor::ReadData(const CConfigData& values)
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_LLDP, "CLLDPDataAdaptor::ReadData()");
    Msg::CLLDPEvent event;
    bool handed = false;
    {
        std::lock_guard<std::mutex> lock(m_observerLock);
        if (m_observer != nullptr && values.parameters.GetSize() > 0) {
            CConfigData copy = values;
            m_observer->OnConfigDataRead(CAdaptorInfo(this), 0, &copy);
            handed = true;
        }
    }
    if (handed) {
        event.eventType = 0;
        event.statusCode = 0;
    } else {
        event.statusCode = 1;
    }
    GetMessageManager()->SendMessage(&event, 0);
    return handed;
}
