/*
 * Gives the window direct access to its widgets and actions through plain public pointers that
 * setupUi fills. The pointers own nothing, since the objects belong to the window. A const form
 * still allows changes to the widgets, because only the pointers become const.
 */
#pragma once
// The call history window's widget tree and its actions, built once on the
// window (object names "HistoryDialog_..."); the window adds menus,
// delegate and connections.
class CPlaceHolderLineEdit;
class CToolButtonFocus;
class QAction;
class QHBoxLayout;
class QTableView;
class QVBoxLayout;
class QWidget;

class HistoryDialogForm {
public:
    // The window must not have a layout yet, since mainLayout is installed on it.
    void setupUi(QWidget* window);

    QVBoxLayout* mainLayout = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    CPlaceHolderLineEdit* m_pSearchTextBox = nullptr;
    CToolButtonFocus* m_pBtnPeriod = nullptr;
    QTableView* m_pHistoryTableView = nullptr;

    // Its data holds the number to dial: cell clicks and showCallMenu write it, makeCall and
    // prepareCallMenu read it.
    QAction* m_pActCall = nullptr;
    QAction* m_pActServiceObserving = nullptr;
    QAction* m_pActTransfer = nullptr;
    QAction* m_pActConference = nullptr;
    QAction* m_pActNumberCopy = nullptr;
    QAction* m_pActDelete = nullptr;
    QAction* m_pActCopy = nullptr;
    QAction* m_pActSelected = nullptr;
    QAction* m_pActClrHistory = nullptr;
    QAction* m_pActClrLstDay = nullptr;
    QAction* m_pActClrLstWeek = nullptr;
    QAction* m_pActClrLstMonth = nullptr;
    QAction* m_pActToday = nullptr;
    QAction* m_pActYesterday = nullptr;
    QAction* m_pActWeek = nullptr;
    QAction* m_pActMonth = nullptr;
    QAction* m_pActAll = nullptr;
    QAction* m_pActNameCol = nullptr;
    QAction* m_pActNumberCol = nullptr;
    QAction* m_pActTimeCol = nullptr;
    QAction* m_pActDurationCol = nullptr;
    QAction* m_pActWorkCodesCol = nullptr;
};
