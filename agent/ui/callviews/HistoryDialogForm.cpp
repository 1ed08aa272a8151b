/*
 * Builds the window's layouts, search box, period button, table and actions in one pass and leaves
 * pointers to them in the form's public members. Everything gets the window as parent, directly or
 * through a layout, so Qt's parent ownership frees it and the form needs no destructor. Captions
 * are translated by small file-local helpers, which also give the actions their names. No signal
 * is connected and no action data is set here: the window's handlers read numbers, period codes
 * and column indexes from action->data(), so that data must be in place before an action is
 * triggered.
 */
#include "agent/ui/callviews/HistoryDialogForm.h"

#include "agent/widgets/FocusButtons.h"
#include "agent/widgets/PlaceHolderLineEdit.h"

#include <QAction>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Looks texts up in the context of the window's class, the one its tr() uses, because the form is
// no QObject and has no tr() of its own.
QString HistoryText(const char* text)
{
    return QCoreApplication::translate("HistoryDialog", text);
}

// The suffix is appended to the window's name, so "_ActCall" gives "HistoryDialog_ActCall". A
// checkable action starts unchecked.
QAction* HistoryAction(QWidget* window, const char* suffix, const char* text, bool checkable = false)
{
    auto* action = new QAction(HistoryText(text), window);
    action->setObjectName(QString("HistoryDialog") + suffix);
    action->setCheckable(checkable);
    return action;
}

// Unlike HistoryAction, it takes the object name as it stands, without the window's prefix. The
// action starts checked, which headerTriggered and copyContact read as "column shown".
QAction* ColumnAction(QWidget* window, const char* name, const char* text)
{
    auto* action = new QAction(HistoryText(text), window);
    action->setObjectName(name);
    action->setCheckable(true);
    action->setChecked(true);
    return action;
}

} // namespace

// Call it once, before anything reads the members: they are null until then, and a second call
// would overwrite the pointers with a second set of widgets.
void HistoryDialogForm::setupUi(QWidget* window)
{
    window->setObjectName("HistoryDialog");
    window->setProperty("name", "HistoryDialog");
    window->resize(666, 235);
    window->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    window->setMinimumWidth(320);
    window->setWindowTitle(HistoryText("Calls History"));
    window->setAccessibleName(HistoryText("History Dialog"));

    // Passing the window installs this as its layout. Zero margins and spacing let the table reach
    // the window's edges.
    mainLayout = new QVBoxLayout(window);
    mainLayout->setObjectName("mainLayout");
    mainLayout->setSpacing(0);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    // Created without a parent; addLayout below hands it to mainLayout, which then owns it. The
    // search row is handed over the same way.
    verticalLayout = new QVBoxLayout;
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->setSpacing(0);
    mainLayout->addLayout(verticalLayout);
    horizontalLayout_3 = new QHBoxLayout;
    horizontalLayout_3->setObjectName("horizontalLayout_3");
    horizontalLayout_3->setSpacing(6);
    horizontalLayout_3->setContentsMargins(8, 4, 8, 4);
    verticalLayout->addLayout(horizontalLayout_3);
    // The expanding spacer takes the spare width and so pushes the search box and period button to
    // the right. The layout owns it.
    horizontalLayout_3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    m_pSearchTextBox = new CPlaceHolderLineEdit(window);
    m_pSearchTextBox->setObjectName("HistoryDialog_SearchTextBox");
    m_pSearchTextBox->setAccessibleName(HistoryText("Search"));
    m_pSearchTextBox->setPlaceholderText(HistoryText("Search"));
    m_pSearchTextBox->setText(QString());
    m_pSearchTextBox->setSearchButtonVisible(true);
    horizontalLayout_3->addWidget(m_pSearchTextBox);

    m_pBtnPeriod = new CToolButtonFocus(window);
    m_pBtnPeriod->setObjectName("HistoryDialog_BtnPeriod");
    // periodTriggered later changes the object name with the period, for example to
    // "HistoryDialog_BtnPeriod_Today", but leaves this property alone.
    m_pBtnPeriod->setProperty("name", "BtnPeriod");
    m_pBtnPeriod->setFocusPolicy(Qt::StrongFocus);
    m_pBtnPeriod->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_pBtnPeriod->setArrowType(Qt::NoArrow);
    // Pressing the button opens its menu at once, without triggering an action of the button's
    // own.
    m_pBtnPeriod->setPopupMode(QToolButton::InstantPopup);
    m_pBtnPeriod->setAccessibleName(HistoryText("Period Button"));
    horizontalLayout_3->addWidget(m_pBtnPeriod);

    m_pHistoryTableView = new QTableView(window);
    m_pHistoryTableView->setObjectName("HistoryDialog_HistoryTableView");
    m_pHistoryTableView->setAccessibleName(HistoryText("History Table"));
    verticalLayout->addWidget(m_pHistoryTableView);

    // The window owns the actions because a menu that shows an action does not take ownership of
    // it.
    m_pActCall = HistoryAction(window, "_ActCall", "New call");
    m_pActServiceObserving = HistoryAction(window, "_ActServiceObserving", "Observe");
    m_pActTransfer = HistoryAction(window, "_ActTransfer", "Transfer to");
    m_pActConference = HistoryAction(window, "_ActConference", "Conference with");
    m_pActNumberCopy = HistoryAction(window, "_ActNumberCopy", "Copy Number");
    m_pActNumberCopy->setToolTip(m_pActNumberCopy->text());
    m_pActDelete = HistoryAction(window, "_ActDelete", "Delete");
    m_pActCopy = HistoryAction(window, "_ActCopy", "Copy");
    m_pActCopy->setToolTip(m_pActCopy->text());
    m_pActSelected = HistoryAction(window, "_ActSelected", "Remove selected...");
    // If one of these reaches clearTriggered, its caption becomes part of the question in lower
    // case, so it has to read as a verb phrase.
    m_pActClrHistory = HistoryAction(window, "_ActClrHistory", "Clear All History");
    m_pActClrLstDay = HistoryAction(window, "_ActClrLstDay", "Clear Last Day History");
    m_pActClrLstWeek = HistoryAction(window, "_ActClrLstWeek", "Clear Last Week History");
    m_pActClrLstMonth = HistoryAction(window, "_ActClrLstMonth", "Clear Last Month History");
    // Checkable so that the current period can be marked. Nothing here makes the five exclusive.
    m_pActToday = HistoryAction(window, "_ActToday", "Today", true);
    m_pActYesterday = HistoryAction(window, "_ActYesterday", "Yesterday", true);
    m_pActWeek = HistoryAction(window, "_ActWeek", "This Week", true);
    m_pActMonth = HistoryAction(window, "_ActMonth", "This Month", true);
    m_pActAll = HistoryAction(window, "_ActAll", "All", true);
    m_pActNameCol = ColumnAction(window, "m_pActNameCol", "Name");
    m_pActNumberCol = ColumnAction(window, "m_pActNumberCol", "Number");
    m_pActTimeCol = ColumnAction(window, "m_pActTimeCol", "Time & Date");
    m_pActDurationCol = ColumnAction(window, "m_pActDurationCol", "Duration");
    m_pActWorkCodesCol = ColumnAction(window, "m_pActWorkCodesCol", "Work Codes");
}
