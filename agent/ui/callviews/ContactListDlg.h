#pragma once
// ContactListDlg: the contacts window. It lists the agent's contacts (name
// with presence icon, work number, mobile number, menu cell) through its
// proxy and delegate, with the directory's matches below them while a
// search runs. It owns no contact data: adding, changing, removing and
// flipping marks, directory searches, message boxes and telephony actions
// leave as signals that the UI manager carries out.
//
// Directory rows (role 257 not 0) are no local contacts: they are never
// edited, deleted or flipped. An add or
// edit while the editor is open only raises it; an edit is written to the
// row that still holds the edited record, and becomes an add when that
// record is gone.
//
// The window's members are in ContactListDlg.cpp (construction, set-up),
// ContactListDlgForm.cpp (widgets, actions, menus), ContactListDlgList.cpp
// (search, width modes, columns, sorting, filter) and
// ContactListDlgOperations.cpp / ContactListDlgKeys.cpp (menus, telephony,
// marks, add, edit, delete, copy, mouse and keyboard). GUI thread only.
#include "agent/bridge/TelephonyAction.h"
#include "agent/ui/base/UiRecords.h"
#include "agent/ui/callviews/ContactListDelegate.h"
#include "agent/ui/callviews/models/AbstractMappedTableModel.h"
#include "agent/ui/callviews/models/ContactNumberInfo.h"
#include "agent/widgets/CustomFrame.h"

#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QStringList>

class CLockManager;
class CPlaceHolderLineEdit;
class CPushButtonFocus;
class CSearchSpinner;
class CToolButtonFocus;
class ContactListSortFilterProxyModel;
class QAbstractItemModel;
class QAction;
class QActionGroup;
class QHeaderView;
class QLabel;
class QMenu;
class QScrollBar;
class QTableView;
class QTimer;
class UpdateContact;

class ContactListDlg : public CCustomFrame {
    Q_OBJECT
public:
    using HashMapData = MappedRecord;

    ContactListDlg(CLockManager* lockManager, QWidget* parent = nullptr);
    ~ContactListDlg() override;

    // Operations of the UI manager.
    void setListModel(QAbstractItemModel* model);
    void setupModelMapping();
    void prepareCallMenu(bool canCall, bool soVisible, bool soEnabled, int activeCallId, bool consultAllowed);
    void disableNewCallDialing(bool disabled) { m_dialingDisabled = disabled; }
    // Opens the editor on a local contact's record.
    void showUpdateContactDialog(const HashMapData& record);
    // Whether directory rows may be deleted and have their marks flipped
    // (initially yes); editing them is never offered.
    void setRemoteContactsEditable(bool editable) { m_remoteContactsEditable = editable; }
    bool remoteContactsEditable() const { return m_remoteContactsEditable; }
    void adjustWindowSize();
    // With a selection: the current row's work number becomes the dial
    // number and the slot runs; nothing without one.
    void runWithCurrentNumber(void (ContactListDlg::*slot)());

    // For the tests and the screenshots.
    QTableView* tableView() const { return m_pTableView; }
    CPlaceHolderLineEdit* searchBox() const { return m_pSearchTextBox; }
    QMenu* callMenu() const { return m_pCallMenu; }
    QMenu* editMenu() const { return m_pEditMenu; }
    UpdateContact* updateContactDialog() const { return m_pUpdateContactDialog; }
    int widthMode() const { return m_widthMode; }
    QPoint menuPosition();

signals:
    void contacts(bool checked);
    void finished();
    void dialNumberMenuShow();
    void raiseSetContactsHeaderData(const QStringList& labels, ContactListMode mode);
    void raiseSetContactsModelMapping(const IndexTypeMap& columns, ContactListMode mode);
    void raiseDisplayUpdateContactDialog(int sourceRow);
    void raiseAddContactListItem(HashMapData& record, ContactListMode mode);
    void raiseUpdateContactListItem(HashMapData& record, int sourceRow, ContactListMode mode);
    void raiseUpdateContactFavoritism(int sourceRow, int fieldType);
    void raiseUpdateContactSpeedDial(int sourceRow, int fieldType);
    void raiseRemoveContactListItem(QList<int>& sourceRows, ContactListMode mode);
    void raiseRemoveRemoteContacts();
    void raiseSearchLDAPContact(const QString& text, bool fetchAll);
    void raiseStopContactsFetch();
    void raiseShowQuestonMessage(const QString& caption, MessageType type, const QObject* closeReceiver,
                                 const char* closeFunction, bool screenCentred = false, QWidget* parent = nullptr,
                                 bool modality = true, bool singleShowing = false);
    void raiseShowErrorMessage(const QString& caption, MessageType type, const QObject* closeReceiver = nullptr,
                               const char* closeFunction = nullptr, QWidget* parent = nullptr, bool modality = true,
                               bool singleShowing = false);
    void raisePerformTelephonyAction(int sessionId, int otherId, TelephonyAction action, const QString& number,
                                     bool applyDialingRules);
    void raisePerformTelephonyActionWithActiveCall(int otherId, TelephonyAction action, const QString& number,
                                                   bool applyDialingRules);
    void raiseCreateSOSession(const QString& number);
    void raiseInitiateNoHoldConference(const QString& number, bool fromContacts);

public slots:
    void handlePhoneHover(const QModelIndex& index);
    void handleDoubleClick(const QModelIndex& index);
    void handleSectionSingleClick(int logicalIndex);
    void handlePressOnIcon(const QModelIndex& index, ContactListButtons button);
    void handlePressOnNumber(const QModelIndex& index);
    void showEditMenu();
    void handlePhoneLeave();
    void headerContextPopup(const QPoint& point);
    void addContact();
    void deleteContact();
    void editContact();
    void copyContact();
    void onUpdateContactClosed(int result);
    void onDeleteConfirmClosed(int result);
    void setFilterString(const QString& filterString);
    void lookLDAP(bool isPageSearch);
    void lookLDAP();
    void makeCall();
    void onMakeCall(const QModelIndex& index);
    void onCallActionTriggered();
    void onSOActionTriggered();
    void onConferenceActionTriggered();
    void onTransferActionTriggered();
    void updateSearchResultLabel();
    void sortTriggered(QAction* action);
    void filterTriggered(QAction* action);
    void columnTriggered(QAction* action);
    void ldapSearchStarted();
    void startFetchAllContacts();
    void stopFetchContacts();
    void fetchEnded();
    void searchCanceled();
    void onSearchClicked();

private slots:
    void onSpeedDialActionToogled(bool checked);
    void onFavoriteActionToogled(bool checked);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // ContactListDlgForm.cpp
    void buildForm();
    void buildActions();
    void buildMenus();
    void registerShortcuts();
    // ContactListDlg.cpp
    void setupUIWidgets();
    void setupTableView();
    // ContactListDlgList.cpp
    void applySort();
    void applyWidthMode();
    void adjustColumnWidths();
    void setFilterButtonTexts(QAction* action);
    void closeSearchSpinner();
    int columnOfType(int type) const;
    // ContactListDlgOperations.cpp
    bool remoteContactSelected() const;
    bool isRemote(const QModelIndex& index) const;
    bool locked(const char* name) const;
    QString numberAt(const QModelIndex& index) const;
    int fieldTypeOf(const QModelIndex& index) const;
    void openUpdateContactDialog(const HashMapData& record);
    void startEdit(const QModelIndex& index);
    void showMenuAtPosition(QMenu* menu);
    // ContactListDlgKeys.cpp
    bool tableKeyPress(QKeyEvent* event);

    ContactListSortFilterProxyModel* m_pProxyModel = nullptr;
    CSearchSpinner* m_pSearchSpinner = nullptr;
    QLabel* m_pResultLabel = nullptr;
    QTimer* m_pLdapTimer = nullptr;
    UpdateContact* m_pUpdateContactDialog = nullptr;
    QHeaderView* m_pHeader = nullptr;
    QScrollBar* m_pVScrollBar = nullptr;
    QMenu* m_pEditMenu = nullptr;
    QMenu* m_pSortMenu = nullptr;
    QMenu* m_pFilterMenu = nullptr;
    QMenu* m_pColumnsMenu = nullptr;
    QMenu* m_pHeaderMenu = nullptr;
    QMenu* m_pCallMenu = nullptr;
    QScrollBar* m_pHScrollBar = nullptr;
    int m_copyColumn = -1;
    int m_currentRow = -1;
    QString m_dialNumber;
    bool m_dialingDisabled = true;
    bool m_menuByKeyboard = false;
    bool m_remoteContactsEditable = true;
    int m_editMode = 0;
    int m_sortColumn = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    int m_filterType = 0;
    bool m_workColumnHidden = true;
    bool m_mobileColumnHidden = true;
    IndexTypeMap m_columnTypes;
    qint16 m_widthMode = -1;
    CLockManager* m_pLockManager;
    // The source cell of the contact being edited; the model moves it with
    // its record and drops it when the record is gone.
    QPersistentModelIndex m_editedContact;

    // The form.
    CPushButtonFocus* m_pBtnAddContact = nullptr;
    CToolButtonFocus* m_pBtnSearch = nullptr;
    CPlaceHolderLineEdit* m_pSearchTextBox = nullptr;
    CToolButtonFocus* m_pBtnStopFetch = nullptr;
    CToolButtonFocus* m_pBtnShow = nullptr;
    CToolButtonFocus* m_pBtnFilter = nullptr;
    QTableView* m_pTableView = nullptr;
    ContactListDelegate* m_pDelegate = nullptr;

    // The actions.
    QAction* m_pActCall = nullptr;
    QAction* m_pActServiceObserving = nullptr;
    QAction* m_pActTransfer = nullptr;
    QAction* m_pActConference = nullptr;
    QAction* m_pActContactSpeedDial = nullptr;
    QAction* m_pActContactFavorite = nullptr;
    QAction* m_pActContactEdit = nullptr;
    QAction* m_pActContactDelete = nullptr;
    QAction* m_pActNumberCopy = nullptr;
    QAction* m_pActCopy = nullptr;
    QAction* m_pActEdit = nullptr;
    QAction* m_pActDelete = nullptr;
    QAction* m_pActAllContacts = nullptr;
    QAction* m_pActFavorites = nullptr;
    QAction* m_pActSpeedDial = nullptr;
    QAction* m_pActSortByName = nullptr;
    QAction* m_pActSortByWorkPhone = nullptr;
    QAction* m_pActSortByMobilePhone = nullptr;
    QAction* m_pActWorkPhoneColumn = nullptr;
    QAction* m_pActMobilePhoneColumn = nullptr;
};
