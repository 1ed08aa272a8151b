// OneTouchDial::COneTouchDialManager: delivered lists merged into the
// entries, and the user's changes. A change the source accepts while a
// delivered list still waits on the bus is held back and applied after that
// list's merge, so the older list cannot undo it.
#include "manager/onetouchdial/OneTouchDialManager.h"

#include "manager/message/CoreMsgManager.h"
#include "message/PagePersonalMessages.h"

namespace OneTouchDial {

void COneTouchDialManager::OnOneTouchDialListUpdated(const Utils::CArray<COneTouchButton>& list)
{
    ZH_LOCK_SCOPE(m_pendingLock);
    Msg::CSetOneTouchButtonListRequest request;
    request.list = list;
    if (GetMessageManager()->SendMessage(&request, 0))
        ++m_pendingListUpdates;
}

namespace {

bool ListHoldsSourceId(const Utils::CArray<COneTouchButton>& list, int32_t sourceId)
{
    for (unsigned i = 0; i < list.GetCount(); ++i)
        if (list.GetAt(static_cast<int>(i))->buttonId == sourceId)
            return true;
    return false;
}

} // namespace

void COneTouchDialManager::ProcessSetOneTouchButtonListRequest(const Msg::CSetOneTouchButtonListRequest& request)
{
    ZH_LOCK_SCOPE(m_listLock);
    for (unsigned i = 0; i < request.list.GetCount(); ++i) {
        const COneTouchButton& button = *request.list.GetAt(static_cast<int>(i));
        bool found = false;
        for (unsigned e = 0; e < m_entries.GetCount() && !found; ++e) {
            const COneTouchDialContainer& entry = *m_entries.GetAt(static_cast<int>(e));
            if (entry.sourceGeneration != m_sourceGeneration || entry.button.buttonId != button.buttonId)
                continue;
            found = true;
            if (entry.button != button)
                UpdateOneTouchButton(m_sourceGeneration, button);
        }
        if (!found)
            AddOneTouchButton(button);
    }
    for (unsigned e = 0; e < m_entries.GetCount();) {
        const COneTouchDialContainer& entry = *m_entries.GetAt(static_cast<int>(e));
        if (entry.sourceGeneration == m_sourceGeneration && ListHoldsSourceId(request.list, entry.button.buttonId))
            ++e;
        else
            m_entries.RemoveAt(static_cast<int>(e));
    }
    {
        ZH_LOCK_SCOPE(m_pendingLock);
        if (m_pendingListUpdates > 0)
            --m_pendingListUpdates;
        for (unsigned i = 0; i < m_pendingChanges.GetCount(); ++i)
            UpdateOneTouchButton(m_sourceGeneration, *m_pendingChanges.GetAt(static_cast<int>(i)));
        m_pendingChanges.DeleteAll();
    }
    SendListUpdatedEvent();
}

void COneTouchDialManager::AddOneTouchButton(const COneTouchButton& button)
{
    COneTouchDialContainer entry;
    entry.localButtonId = m_nextLocalButtonId++;
    entry.sourceGeneration = m_sourceGeneration;
    entry.button = button;
    m_entries.Add(entry);
}

int COneTouchDialManager::UpdateOneTouchButton(int32_t generation, const COneTouchButton& button)
{
    ZH_LOCK_SCOPE(m_listLock);
    const int index = FindOneTouchButton(generation, button.buttonId);
    if (index < 0)
        return kFailed;
    m_entries.GetAt(index)->button = button;
    return kOk;
}

int COneTouchDialManager::UpdateOneTouchButtonInfo(const COneTouchButton& button)
{
    ZH_LOCK_SCOPE(m_listLock);
    if (!m_dataSource)
        return kNoSource;
    const int index = FindOneTouchButton(button.buttonId);
    if (index < 0)
        return kFailed;
    // The user changes the address, the label and the type only.
    const COneTouchButton& stored = m_entries.GetAt(index)->button;
    COneTouchButton copy = button;
    copy.buttonId = stored.buttonId;
    copy.buttonLocation = stored.buttonLocation;
    copy.readOnly = stored.readOnly;
    const int result = m_dataSource->UpdateOneTouchButtonInfo(copy);
    if (result == kOk && copy.buttonId > 0) {
        ZH_LOCK_SCOPE(m_pendingLock);
        if (m_pendingListUpdates > 0) {
            m_pendingChanges.Add(copy);
        } else {
            UpdateOneTouchButton(m_sourceGeneration, copy);
            SendListUpdatedEvent();
        }
    }
    return result;
}

} // namespace OneTouchDial
