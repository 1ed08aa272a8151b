// The full-window manager's contact and history pass-throughs to the
// bridge, the favourite and speed-dial flags, the dialing menus, presence,
// statistics, message waiting, notices and the whole interface's
// visibility.
#include "agent/ui/managers/UIManager.h"

#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/callviews/ContactListDlg.h"
#include "agent/ui/callviews/HistoryDialog.h"
#include "agent/ui/callviews/StatsConsole.h"
#include "agent/ui/managers/docking/DockManager.h"
#include "agent/ui/managers/mainwindow/MainWindow.h"
#include "agent/ui/managers/mainwindow/SettingReads.h"
#include "core/data/FeatureRecords.h"

#include <algorithm>
#include <functional>

namespace {

// The number kinds of the favourite and speed-dial requests.
constexpr int kWorkNumberKind = 2;
constexpr int kMobileNumberKind = 5;
const wchar_t kStatisticsDisplayFeature[] = L"kiv-display";

// Guards the statistics work below that applies under H.323 signaling only: the per-button display
// rows and the pausing of the refresh.
bool isH323()
{
    return WEQConfigurationModule::GetSignaling() == MainWindowSettings::kSignalingH323;
}

} // namespace

// The bridge owns the change to the list; this slot only adds the speed-dial refresh, because a
// new record can carry a speed-dial flag. The refresh runs in each mode, unlike onSaveHistory,
// which adds through the same bridge call without it.
void UIManager::onAddContactListItem(HashMapData& record, ContactListMode mode)
{
    WEQ_TRACE() << "Enter";
    CWEQAdaptor::Instance()->AddContactListItem(record, mode);
    updateCallPanelSpeedDials();
}

void UIManager::onUpdateContactListItem(HashMapData& record, int sourceRow, ContactListMode mode)
{
    WEQ_TRACE() << "Enter";
    CWEQAdaptor::Instance()->UpdateContactListItem(record, sourceRow, mode);
    updateCallPanelSpeedDials();
}

// Takes source rows of the list, not positions in a sorted or filtered view. A row number should
// appear once, as repeats are not dropped here. The sort works on a copy, so the caller's list
// keeps its order.
void UIManager::onRemoveContactListItem(QList<int>& sourceRows, ContactListMode mode)
{
    WEQ_TRACE() << "Enter";
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    // The highest row first, so that the rows still to go keep their places.
    QList<int> rows = sourceRows;
    // Rows 2, 5 and 3 go as 5, 3, 2. In rising order, removing 2 would move the old row 3 to 2,
    // and the next removal would hit a neighbour.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : rows)
        bridge->RemoveContactListItem(row, mode);
    // Refreshed once after the whole loop, not per row.
    updateCallPanelSpeedDials();
}

// Reads the whole record, turns one flag over and writes the whole record back, so the other
// fields pass through as read. It works on the contacts list only. The caller chooses the flag
// pair, one key for the work number and one for the mobile number.
void UIManager::flipContactFlag(int sourceRow, int fieldType, const char* workKey, const char* mobileKey)
{
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    MappedRecord record = bridge->GetContactListItem(sourceRow, ContactListContacts);
    // With the favourite keys, kind 2 gives "favorite_w" and kind 5 gives "favorite_m". Other
    // kinds give null, and no flag changes.
    const char* key = fieldType == kWorkNumberKind ? workKey : fieldType == kMobileNumberKind ? mobileKey : nullptr;
    // A key the record does not hold yet reads as false, so the first flip sets it to true.
    if (key)
        record.insert(QString::fromLatin1(key), !record.value(QString::fromLatin1(key)).toBool());
    // Runs for an unknown kind too, in which case the record goes back unchanged.
    bridge->UpdateContactListItem(record, sourceRow, ContactListContacts);
}

void UIManager::setRemoteContactsEditable(bool editable)
{
    if (m_pContactListDialog)
        m_pContactListDialog->setRemoteContactsEditable(editable);
}

void UIManager::onUpdateContactFavoritism(int sourceRow, int fieldType)
{
    WEQ_TRACE() << "Enter";
    flipContactFlag(sourceRow, fieldType, "favorite_w", "favorite_m");
}

// Unlike the favourite slot, this one must also refresh the call panel, which shows the speed
// dials.
void UIManager::onUpdateContactSpeedDial(int sourceRow, int fieldType)
{
    WEQ_TRACE() << "Enter";
    flipContactFlag(sourceRow, fieldType, "speedDial_w", "speedDial_m");
    updateCallPanelSpeedDials();
}

void UIManager::onRemoveRemoteContacts()
{
    WEQ_TRACE() << "Enter";
    CWEQAdaptor::Instance()->RemoveRemotes();
}

void UIManager::onSetContactsHeaderData(const QStringList& labels, ContactListMode mode)
{
    WEQ_TRACE() << "Enter";
    CWEQAdaptor::Instance()->SetContactsHeaderData(labels, mode);
}

void UIManager::onSetContactsModelMapping(const IndexTypeMap& columns, ContactListMode mode)
{
    WEQ_TRACE() << "Enter";
    CWEQAdaptor::Instance()->SetContactsModelMapping(columns, mode);
}

// A record without an "isLDAP" entry counts as a local contact and opens for editing.
void UIManager::onDisplayUpdateContactDialog(int sourceRow)
{
    WEQ_TRACE() << "Enter";
    const MappedRecord record = CWEQAdaptor::Instance()->GetContactListItem(sourceRow, ContactListContacts);
    // Directory contacts are not edited here.
    if (m_pContactListDialog && !record.value(QStringLiteral("isLDAP")).toBool())
        m_pContactListDialog->showUpdateContactDialog(record);
}

void UIManager::onSearchLDAPContact(const QString& searchStr, bool isPageSearch)
{
    WEQ_TRACE() << "Enter";
    CWEQAdaptor::Instance()->SearchContact(searchStr, isPageSearch);
}

void UIManager::onLdapSearchStarted()
{
    WEQ_TRACE() << "Enter";
    if (m_pContactListDialog)
        m_pContactListDialog->ldapSearchStarted();
}

void UIManager::onSearchContactError()
{
    WEQ_TRACE() << "Enter";
    showTrayMessage(tr("Contact search request failed. Please contact your system administrator."));
}

// The bridge is told to stop even when there is no contact dialog; the dialog, if present, then
// leaves its fetching state.
void UIManager::onStopContactsFetch()
{
    WEQ_TRACE() << "Enter";
    CWEQAdaptor::Instance()->StopContactsFetch();
    if (m_pContactListDialog)
        m_pContactListDialog->fetchEnded();
}

// Meant to run just before the menu appears, since the bridge's answers hold for this moment only:
// whether a new call can be made, the service observing state and the active call. The last
// argument is true when the active call has no consult operation, that is, when the bridge reports
// 0. Without a dialog the bridge is not asked.
void UIManager::onContactDialingNumberMenuShow()
{
    WEQ_TRACE() << "Enter";
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    if (m_pContactListDialog)
        m_pContactListDialog->prepareCallMenu(bridge->CanMakeNewCall(), bridge->IsServiceObservingFeatureConfigured(),
                                              bridge->IsServiceObservingAvailable(), bridge->GetActiveCallId(),
                                              bridge->GetConsultOperationForActiveCall() == 0);
}

// The history list's twin of onContactDialingNumberMenuShow. Both pass the same five values in the
// same order, so a change to one menu's rules usually belongs in the other too.
void UIManager::onHistoryDialingNumberMenuShow()
{
    WEQ_TRACE() << "Enter";
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    if (m_pHistoryDialog)
        m_pHistoryDialog->prepareCallMenu(bridge->CanMakeNewCall(), bridge->IsServiceObservingFeatureConfigured(),
                                          bridge->IsServiceObservingAvailable(), bridge->GetActiveCallId(),
                                          bridge->GetConsultOperationForActiveCall() == 0);
}

void UIManager::onSaveHistory(const HashMapData& record, ContactListMode mode)
{
    WEQ_TRACE() << "Enter";
    CWEQAdaptor::Instance()->AddContactListItem(record, mode);
}

// Hands the model to the dialog that shows the list. A model for another list id, or one that
// arrives before its dialog exists, is dropped, because nothing here keeps it for later.
void UIManager::onSetTableModel(int listId, QAbstractItemModel* model)
{
    WEQ_TRACE() << "Enter";
    if (listId == ContactListContacts && m_pContactListDialog)
        m_pContactListDialog->setListModel(model);
    else if (listId == ContactListHistory && m_pHistoryDialog)
        m_pHistoryDialog->setListModel(model);
}

// Showing the view and its dock widget is needed only when it is hidden; bringing it to the front
// happens each time, so a second request raises a view that other windows cover.
void UIManager::onDisplayContacts()
{
    WEQ_TRACE() << "Enter";
    if (!m_pContactListDialog)
        return;
    if (!m_pContactListDialog->isVisible()) {
        m_pContactListDialog->show();
        // The dock widget is looked up by the dialog's object name, so the two names must stay
        // equal.
        if (m_pDockManager)
            m_pDockManager->showDockWidgetByName(m_pContactListDialog->objectName());
    }
    m_pContactListDialog->activateWindow();
    m_pContactListDialog->raise();
    m_pContactListDialog->setFocus();
}

void UIManager::onPresenceConnectionStatusChanged(bool connected)
{
    WEQ_TRACE() << "Enter";
    if (m_pMainWindow)
        m_pMainWindow->setPresenceConnected(connected);
}

void UIManager::onUpdatePresenceInfo(const PresenceInfo& info)
{
    WEQ_TRACE() << "Enter";
    if (m_pCallPanelContainer)
        m_pCallPanelContainer->updatePresenceInfo(info);
}

// The agent's own presence takes the same path to the call panels as other people's, and then the
// main window refreshes the agent state it shows.
void UIManager::onUpdateSelfPresenceInfo(const PresenceInfo& info)
{
    WEQ_TRACE() << "Enter";
    onUpdatePresenceInfo(info);
    if (m_pMainWindow)
        m_pMainWindow->updateAgentState();
}

void UIManager::onQStatsReceived(const CAgentQStatsInfo& info)
{
    WEQ_TRACE() << "Enter";
    if (m_pStatsConsole)
        m_pStatsConsole->updateQStats(info);
}

void UIManager::onKivmetrReceived(const CAgentKivmetrInfo& info)
{
    WEQ_TRACE() << "Enter";
    if (m_pStatsConsole)
        m_pStatsConsole->updateKivmetr(info);
}

// The text goes to the console under any signaling. Under H.323 it may also be the answer to a
// statistics button, so it is then matched to the console's current button and written into that
// button's row.
void UIManager::onShowPhoneDisplayMessage(const QString& displayString)
{
    WEQ_TRACE() << "Enter";
    if (!m_pStatsConsole)
        return;
    m_pStatsConsole->processDisplayText(displayString);
    if (!isH323())
        return;
    const int location = m_pStatsConsole->currentH323Button();
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    // A location of -1 means that no button is current. An inactive button is skipped too, so an
    // unrelated display text does not land in its row.
    if (location == -1 || !bridge->IsFeatureActiveByLocation(location))
        return;
    const CFeature* feature = bridge->GetFeatureByLocation(location);
    // The location can hold another feature or none. Either name field may identify the statistics
    // display, so both are compared before the row is updated under the button's secondary label.
    if (feature && (feature->fnu == kStatisticsDisplayFeature || feature->pubType.Get() == kStatisticsDisplayFeature))
        m_pStatsConsole->updateKivmetrRow(location, ToQString(feature->secondaryLabel.Get()), displayString);
}

void UIManager::onRefreshStatsButtons(const QList<int>& buttonList)
{
    WEQ_TRACE() << "Enter";
    CWEQAdaptor::Instance()->RefreshStatsButtons(buttonList);
}

// Holds the console's refresh while the screen pop parameters are worked out. Each pause relies on
// onProcessScreenPopParameterFinished to end it.
void UIManager::onProcessScreenPopParameterStart()
{
    WEQ_TRACE() << "Enter";
    if (m_pStatsConsole && isH323())
        m_pStatsConsole->pauseRefresh();
}

// Tests the same conditions as the start slot, so that a refresh paused there is resumed here.
void UIManager::onProcessScreenPopParameterFinished()
{
    WEQ_TRACE() << "Enter";
    if (m_pStatsConsole && isH323())
        m_pStatsConsole->resumeRefresh();
}

// Passes on whether a message waits; onMWIShow decides separately whether the indicator is shown
// at all.
void UIManager::onMWIUpdate(bool bMessageWaiting)
{
    WEQ_TRACE() << "Enter";
    if (m_pMainWindow)
        m_pMainWindow->updateMWI(bMessageWaiting);
}

void UIManager::onMWIShow(bool bShow)
{
    WEQ_TRACE() << "Enter";
    if (m_pMainWindow)
        m_pMainWindow->showMWI(bShow);
}

void UIManager::onShowNotification(const QString& text)
{
    WEQ_TRACE() << "Enter";
    showTrayMessage(text);
}

// Floating dock widgets are windows of their own, so they are switched apart from the main window,
// and even when there is none.
void UIManager::onHideInterface(bool hide)
{
    WEQ_TRACE() << "Enter";
    if (m_pDockManager)
        m_pDockManager->setFloatingWidgetsVisible(!hide);
    if (!m_pMainWindow)
        return;
    m_pMainWindow->setVisible(!hide);
    // Activation is for the return only; a window that was just hidden must not ask for the focus.
    if (!hide)
        m_pMainWindow->activateWindow();
}
