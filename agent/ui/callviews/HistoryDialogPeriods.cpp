// The call history window's periods (setting 812) and the clearing of a
// period's rows.
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/callviews/HistoryDialog.h"
#include "agent/ui/callviews/HistoryDialogForm.h"
#include "agent/ui/callviews/HistorySortFilterProxyModel.h"
#include "agent/widgets/FocusButtons.h"

#include <QAction>
#include <QLocale>

namespace {

// These codes are written to setting 812 and expected in the period actions' data, so renumbering
// one would change the meaning of stored settings.
constexpr int kPeriodToday = 4;
constexpr int kPeriodYesterday = 5;
constexpr int kPeriodThisWeek = 6;
constexpr int kPeriodThisMonth = 7;
constexpr int kPeriodAll = 8;
constexpr MessageType kHistoryMessageKind = MessageType(5);

} // namespace

QString HistoryDialog::periodNameSuffix(int code)
{
    switch (code) {
    case kPeriodToday:
        return "_Today";
    case kPeriodYesterday:
        return "_Yesterday";
    case kPeriodThisWeek:
        return "_ThisWeek";
    case kPeriodThisMonth:
        return "_ThisMonth";
    case kPeriodAll:
        return "_AllTime";
    default:
        return QString();
    }
}

// Tool tip and accessible name come from the action's caption, but the object name comes from
// m_period, so it is set after applyPeriod has stored the new code.
void HistoryDialog::periodTriggered(QAction* action)
{
    WEQ_TRACE() << "Enter";
    CToolButtonFocus* button = ui->m_pBtnPeriod;
    // All narrows nothing, so its tool tip goes without the "Filter: " prefix.
    button->setToolTip(action == ui->m_pActAll ? action->text() : tr("Filter: ") + action->text());
    button->setAccessibleName(tr("Filter menu button: Current Filter is ") + action->text());
    applyPeriod(action->data().toInt());
    button->setObjectName(objectName() + "_BtnPeriod" + periodNameSuffix(m_period));
}

void HistoryDialog::applyPeriod(int code)
{
    WEQ_TRACE() << "Enter";
    m_period = code;
    WEQConfigurationModule::SetSetting(kHistoryPeriodSetting, int32_t(code));
    m_pProxyModel->setFilterColumn(-1);
    // periodDateRange leaves both dates null for All, and they are passed on that way.
    QDate first;
    QDate last;
    periodDateRange(code, first, last);
    m_pProxyModel->setDateRange(first, last);
    // Also applies the search text again and updates the result label for the new range.
    applySort();
}

void HistoryDialog::periodDateRange(int code, QDate& first, QDate& last) const
{
    const QDate today = m_clock();
    const int weekStart = QLocale().firstDayOfWeek();
    const int dow = today.dayOfWeek();
    switch (code) {
    case kPeriodToday:
        first = last = today;
        break;
    case kPeriodYesterday:
        first = last = today.addDays(-1);
        break;
    case kPeriodThisWeek:
        // Qt numbers days from Monday 1 to Sunday 7. On a Wednesday with weeks starting on Sunday,
        // (3 - 7 + 7) % 7 = 3 days back; with a Monday start it is 2. Adding 7 keeps the remainder
        // from going negative.
        first = today.addDays(-((dow - weekStart + 7) % 7));
        last = today;
        break;
    case kPeriodThisMonth:
        // On the 15th this goes back 14 days to the 1st.
        first = today.addDays(-(today.day() - 1));
        last = today;
        break;
    default:
        break;
    }
}

// The code is kept in m_clearPeriod because the answer arrives later in onClearConfirmClosed. The
// caption completes the question: "Clear All History" gives "Are you sure you want to clear all
// history?".
void HistoryDialog::clearTriggered(QAction* action)
{
    WEQ_TRACE() << "Enter";
    m_clearPeriod = action->data().toInt();
    const QString question = tr("Are you sure you want to %1?").arg(action->text().toLower());
    emit raiseShowQuestonMessage(question, kHistoryMessageKind, this, SLOT(onClearConfirmClosed(int)), false, this,
                                 true, false);
}

// On a yes, the proxy's date range is switched to the period to clear, the rows it then lists are
// sent for removal as source rows, and the range of m_period is put back. m_period itself does not
// change.
void HistoryDialog::onClearConfirmClosed(int res)
{
    WEQ_TRACE() << "Enter";
    if (res == 1) {
        QDate first;
        QDate last;
        periodDateRange(m_clearPeriod, first, last);
        m_pProxyModel->setDateRange(first, last);
        QList<int> rows;
        // All rows are gathered before the emit, since a removal during the loop would move the
        // rows still to be read.
        for (int row = 0; row < m_pProxyModel->rowCount(); ++row)
            rows << m_pProxyModel->mapToSource(m_pProxyModel->index(row, 0)).row();
        emit raiseRemoveContactListItem(rows, ContactListHistory);
        WEQConfigurationModule::SetSetting(kHistoryPeriodSetting, int32_t(m_period));
        m_pProxyModel->setFilterColumn(-1);
        QDate periodFirst;
        QDate periodLast;
        periodDateRange(m_period, periodFirst, periodLast);
        m_pProxyModel->setDateRange(periodFirst, periodLast);
        applySort();
    }
    // Reset on a refusal too, so no period stays pending.
    m_clearPeriod = -1;
}
