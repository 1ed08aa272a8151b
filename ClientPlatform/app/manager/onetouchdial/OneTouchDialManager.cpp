// OneTouchDial::COneTouchDialManager: the instance, the source, the bus
// side and the lookups.
#include "manager/onetouchdial/OneTouchDialManager.h"

#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageCategory.h"
#include "message/LoginMessages.h"
#include "message/MessageTypeIds.h"
#include "message/PagePersonalMessages.h"

namespace OneTouchDial {

COneTouchDialManager& COneTouchDialManager::GetInstance()
{
    static COneTouchDialManager instance;
    return instance;
}

COneTouchDialManager::~COneTouchDialManager()
{
    {
        ZH_LOCK_SCOPE(m_pendingLock);
        m_pendingChanges.DeleteAll();
    }
    GetDefaultListener()->RemoveObserver(this);
}

bool COneTouchDialManager::Initialize()
{
    Utils::CArray<int> categories;
    categories.Add(Msg::MSG_CATEGORY_ONE_TOUCH_DIAL);
    categories.Add(Msg::MSG_CATEGORY_LOGIN);
    categories.Add(Msg::MSG_CATEGORY_USER_SETTINGS);
    GetDefaultListener()->AddObserverWithCategories(this, categories);
    return true;
}

bool COneTouchDialManager::Terminate()
{
    GetDefaultListener()->RemoveObserver(this);
    return true;
}

void COneTouchDialManager::SetDataSource(IOneTouchDialDataAdaptor* source)
{
    ZH_LOCK_SCOPE(m_listLock);
    if (source == m_dataSource)
        return;
    if (m_dataSource)
        m_dataSource->RemoveOneTouchDialDataObserver(this);
    m_sourceGeneration = m_nextSourceGeneration++;
    m_dataSource = source;
    if (m_dataSource)
        m_dataSource->AddOneTouchDialDataObserver(this);
}

void COneTouchDialManager::OnMessageReceived(Msg::CBaseMessage* message)
{
    if (!message)
        return;
    switch (message->typeId) {
    case Msg::eMSG_LOGIN_STATUS_EVENT:
        if (!static_cast<const Msg::CLoginStatusEvent*>(message)->registered)
            ClearEntries();
        break;
    case Msg::eMSG_SET_ONE_TOUCH_BUTTON_LIST_REQUEST:
        ProcessSetOneTouchButtonListRequest(*static_cast<const Msg::CSetOneTouchButtonListRequest*>(message));
        break;
    case Msg::eMSG_CHANGE_ONE_TOUCH_BUTTON_REQUEST:
        ProcessChangeOneTouchButtonRequest(*static_cast<const Msg::CChangeOneTouchButtonRequest*>(message));
        break;
    default:
        break;
    }
}

void COneTouchDialManager::ProcessChangeOneTouchButtonRequest(const Msg::CChangeOneTouchButtonRequest& request)
{
    Msg::CChangeOneTouchButtonResponse response;
    response.SetRequestInfo(&request);
    response.statusCode = UpdateOneTouchButtonInfo(request.oneTouchButton);
    GetMessageManager()->SendToSender(&response);
}

void COneTouchDialManager::ClearEntries()
{
    // Under the list lock, unlike a lookup's reading of half-cleared entries.
    ZH_LOCK_SCOPE(m_listLock);
    m_entries.DeleteAll();
    SendListUpdatedEvent();
    m_nextLocalButtonId = 1;
}

void COneTouchDialManager::SendListUpdatedEvent()
{
    Msg::COneTouchButtonListUpdatedEvent event;
    GetMessageManager()->SendMessage(&event, 0);
}

int COneTouchDialManager::GetOneTouchButton(COneTouchButton& button)
{
    ZH_LOCK_SCOPE(m_listLock);
    return CopyOut(FindOneTouchButton(button.buttonId), button);
}

int COneTouchDialManager::GetOneTouchButtonByLocation(COneTouchButton& button)
{
    ZH_LOCK_SCOPE(m_listLock);
    if (button.buttonLocation < 0)
        return kFailed;
    return CopyOut(FindOneTouchButtonByLocation(button.buttonLocation), button);
}

int COneTouchDialManager::CopyOut(int index, COneTouchButton& button) const
{
    if (index < 0)
        return kFailed;
    const COneTouchDialContainer& entry = *m_entries.GetAt(index);
    button = entry.button;
    button.buttonId = entry.localButtonId;
    return kOk;
}

Utils::CArray<COneTouchDialContainer> COneTouchDialManager::GetEntries()
{
    ZH_LOCK_SCOPE(m_listLock);
    return m_entries;
}

int COneTouchDialManager::FindOneTouchButton(int32_t localId) const
{
    if (localId <= 0)
        return -1;
    for (unsigned i = 0; i < m_entries.GetCount(); ++i)
        if (m_entries.GetAt(static_cast<int>(i))->localButtonId == localId)
            return static_cast<int>(i);
    return -1;
}

int COneTouchDialManager::FindOneTouchButton(int32_t generation, int32_t sourceId) const
{
    if (generation <= 0 || sourceId <= 0)
        return -1;
    for (unsigned i = 0; i < m_entries.GetCount(); ++i) {
        const COneTouchDialContainer& entry = *m_entries.GetAt(static_cast<int>(i));
        if (entry.sourceGeneration == generation && entry.button.buttonId == sourceId)
            return static_cast<int>(i);
    }
    return -1;
}

int COneTouchDialManager::FindOneTouchButtonByLocation(int32_t location) const
{
    for (unsigned i = 0; i < m_entries.GetCount(); ++i)
        if (m_entries.GetAt(static_cast<int>(i))->button.buttonLocation == location)
            return static_cast<int>(i);
    return -1;
}

} // namespace OneTouchDial
