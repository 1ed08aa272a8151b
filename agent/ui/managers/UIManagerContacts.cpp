// Placeholders for the slots of this job that the wiring and Initialize
// reach, until UIManagerContacts.cpp defines them: each only traces "Enter". Delete a
// placeholder (and this file once empty) when its own body lands.
#include "agent/ui/managers/UIManager.h"

#include "agent/main/logger/trace/Trace.h"

void UIManager::onContactDialingNumberMenuShow()
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onHistoryDialingNumberMenuShow()
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onSetContactsHeaderData(const QStringList&, ContactListMode)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onSetContactsModelMapping(const IndexTypeMap&, ContactListMode)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onDisplayUpdateContactDialog(int)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onAddContactListItem(HashMapData&, ContactListMode)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onUpdateContactListItem(HashMapData&, int, ContactListMode)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onUpdateContactFavoritism(int, int)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onUpdateContactSpeedDial(int, int)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onRemoveContactListItem(QList<int>&, ContactListMode)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onRemoveRemoteContacts()
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onSearchLDAPContact(const QString&, bool)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onSaveHistory(const HashMapData&, ContactListMode)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onDisplayContacts()
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onRefreshStatsButtons(const QList<int>&)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onShowNotification(const QString&)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onHideInterface(bool)
{
    WEQ_TRACE() << "Enter";
}

void UIManager::onLdapSearchStarted()
{
    WEQ_TRACE() << "Enter";
}
