#pragma once
// HistoryDialog: the call history window. It lists the station's calls,
// newest first, through HistorySortFilterProxyModel and HistoryDelegate,
// narrowed to a period (setting 812: 4 today, 5 yesterday, 6 this week,
// 7 this month, 8 all) and to a search text. From it the agent dials a
// listed number, transfers or conferences the active call to it, observes
// it, copies names and numbers, deletes rows and clears a period. The
// window owns no data: every request leaves as one of its signals for the
// UI manager. Sources by job: HistoryDialog.cpp (construction, table set-up,
// keys), HistoryDialogForm (the widget tree and actions),
// HistoryDialogPeriods.cpp (periods and clearing), HistoryDialogTable.cpp
// (sorting, search, columns, mouse), HistoryDialogMenus.cpp (call and
// context menus, telephony requests, delete and copy). GUI thread only.
#include "agent/bridge/TelephonyAction.h"
#include "agent/ui/base/UiRecords.h"
#include "agent/ui/callviews/models/ContactNumberInfo.h"
#include "agent/widgets/CustomFrame.h"

#include <QDate>
#include <QModelIndex>
#include <QStringList>

#include <functional>
#include <memory>

class CLockManager;
class HistoryDelegate;
class HistoryDialogForm;
class HistorySortFilterProxyModel;
class QAbstractItemModel;
class QAction;
class QActionGroup;
class QHeaderView;
class QLabel;
class QMenu;
class QScrollBar;

class HistoryDialog : public CCustomFrame {
    Q_OBJECT
public:
    // Today's date for the periods; the local current date unless replaced.
    using DateClock = std::function<QDate()>;

    HistoryDialog(CLockManager* lockManager, QWidget* parent = nullptr);
    ~HistoryDialog() override;

    void setListModel(QAbstractItemModel* model);
    void setupModelMapping();
    void prepareCallMenu(bool canCall, bool soVisible, bool soEnabled, int activeCallId, bool consultAllowed);
    void disableNewCallDialing(bool disabled);
    void adjustWindowSize();

    // The days a period code covers, as of the clock's today. Codes other
    // than 4 to 7 leave first and last as they are.
    void periodDateRange(int code, QDate& first, QDate& last) const;
    // Test seam: the system's today unless set; agent_callviews_tests give a
    // fixed day.
    void setClock(DateClock clock);

    // For the window's owner and its tests.
    HistorySortFilterProxyModel* proxyModel() const { return m_pProxyModel; }
    const HistoryDialogForm& form() const { return *ui; }
    QLabel* resultLabel() const { return m_pResultLabel; }
    QMenu* contextMenu() const { return m_pContextMenu; }
    QMenu* headerMenu() const { return m_pHeaderMenu; }
    QMenu* periodMenu() const { return m_pPeriodMenu; }
    QMenu* callMenu() const { return m_pCallMenu; }
    QMenu* clearMenu() const { return m_pClearMenu; }
    HistoryDelegate* delegate() const { return m_pDelegate; }
    int period() const { return m_period; }
    int clearPeriod() const { return m_clearPeriod; }
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    bool copyNumbersOnly() const { return m_copyNumbersOnly; }
    const QString& dialNumber() const { return m_dialNumber; }

signals:
    void finished();
    void dialNumberMenuShow();
    void raiseSetContactsHeaderData(const QStringList& labels, ContactListMode mode);
    void raiseSetContactsModelMapping(const IndexTypeMap& columns, ContactListMode mode);
    void raiseDisplayUpdateContactDialog(int sourceRow);
    void raiseRemoveContactListItem(QList<int>& sourceRows, ContactListMode mode);
    void raiseRemoveRemoteContacts();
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
    void handlePhoneLeave();
    void handleSpeedDial();
    void handleSingleClick(const QModelIndex& index);
    void handleSectionSingleClick(int logicalIndex);
    void headerContextPopup(const QPoint& point);
    void tableContextPopup(const QPoint& point);
    void deleteContact();
    void onDeleteConfirmClosed(int result);
    void copyContact();
    void setFilterString(const QString& filterString);
    void headerTriggered(QAction* action);
    void periodTriggered(QAction* action);
    void clearTriggered(QAction* action);
    void onClearConfirmClosed(int res);
    void makeCall();
    void showCallMenu(const QPoint& pos, const QString& string);
    void showContextMenu(const QPoint& point);
    void onCallActionTriggered();
    void onSOActionTriggered();
    void onConferenceActionTriggered();
    void onTransferActionTriggered();
    void updateSearchResultLabel();
    void handlePressOnMenu(const QModelIndex& index);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr int kHistoryPeriodSetting = 812;
    // Log levels of the trace logger's scale.
    static constexpr int kTraceCritical = 2;
    static constexpr int kTraceError = 3;

    void setupUIWidgets();
    void setupTableView();
    void applyPeriod(int code);
    void applySort();
    // The result label shown exactly while no row is, rows fitted.
    void refreshResults();
    // The last visible column before the menu cell; -1 when none is.
    int lastVisibleDataColumn() const;
    // The first column with the field type; -1 when none has it.
    int columnOfType(int type) const;
    int fieldTypeOf(const QModelIndex& index) const;
    int headerHeight() const;
    QPoint cellMenuPoint(const QModelIndex& index) const;
    int readIntSetting(int id, int fallback) const;
    static QString periodNameSuffix(int code);

    HistorySortFilterProxyModel* m_pProxyModel = nullptr;
    std::unique_ptr<HistoryDialogForm> ui;
    QLabel* m_pResultLabel = nullptr;
    QHeaderView* m_pHeader = nullptr;
    QMenu* m_pContextMenu = nullptr;
    QMenu* m_pHeaderMenu = nullptr;
    QMenu* m_pPeriodMenu = nullptr;
    QMenu* m_pCallMenu = nullptr;
    QMenu* m_pClearMenu = nullptr;
    QActionGroup* m_pPeriodGroup = nullptr;
    QScrollBar* m_pHScrollBar = nullptr;
    HistoryDelegate* m_pDelegate = nullptr;
    int m_hoverColumn = -1;
    int m_speedDialRow = -1;
    QString m_dialNumber;
    int m_sortColumn = 3;
    Qt::SortOrder m_sortOrder = Qt::DescendingOrder;
    int m_clearPeriod = -1;
    int m_period = -1;
    bool m_dialingDisabled = true;
    IndexTypeMap m_columnTypes;
    QStringList m_headerLabels;
    CLockManager* m_pLockManager = nullptr;
    bool m_copyNumbersOnly = false;
    // True while the call menu's aboutToShow runs: the menu is opening.
    bool m_callMenuOpening = false;
    DateClock m_clock;
};
