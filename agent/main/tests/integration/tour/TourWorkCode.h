#pragma once
// The tour's work code: during a call the agent enters a work code on the
// call's panel (its menu's "Work code" entry, the code typed and sent);
// once the call has ended, the history's row of that call shows the code
// in its "Work Codes" column.
#include "agent/main/tests/integration/tour/TourWindows.h"

#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/ui/callviews/CallPanel.h"
#include "agent/ui/callviews/CallPanelContainer.h"
#include "agent/ui/callviews/HistoryDialog.h"
#include "agent/ui/callviews/HistorySortFilterProxyModel.h"
#include "core/base/TextConversion.h"

#include <QAbstractItemModel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <string>

namespace TourSteps {

// Sends the work code from the panel's work-code entry.
inline void EnterWorkCode(CallPanel& panel, const char* code)
{
    auto* entryAction = panel.findChild<QAction*>("m_pActEnableCWC");
    ASSERT_NE(entryAction, nullptr);
    entryAction->trigger();
    QWidget* entry = panel.findChild<QWidget*>("m_pWorkCodeInputBox");
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(FirstCallTest::Until([&] { return entry->isVisible(); }));
    QLineEdit* edit = entry->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->clear();
    QTest::keyClicks(edit, code);
    QToolButton* send = nullptr;
    for (QToolButton* button : entry->findChildren<QToolButton*>())
        if (button->property("name").toString() == "CompleteWorkCode")
            send = button;
    ASSERT_NO_FATAL_FAILURE(FirstCallTest::Click(send));
}

// The history view's rows with the number: the text of each one's "Work
// Codes" column, in the view's order.
inline QStringList HistoryWorkCodes(const HistoryDialog& history, const QString& number)
{
    const QAbstractItemModel* rows = history.proxyModel();
    int codes = -1;
    for (int column = 0; column < rows->columnCount(); ++column)
        if (rows->headerData(column, Qt::Horizontal).toString() == "Work Codes")
            codes = column;
    QStringList found;
    for (int row = 0; codes >= 0 && row < rows->rowCount(); ++row) {
        bool withNumber = false;
        for (int column = 0; column < rows->columnCount(); ++column)
            withNumber = withNumber || rows->index(row, column).data().toString() == number;
        if (withNumber)
            found << rows->index(row, codes).data().toString().trimmed();
    }
    return found;
}

// A call to the number with the work code entered on its panel, ended by
// the agent; the history view (opened from the additional tools) shows the
// code on a row of a call to the number (the tour's earlier calls to it have
// none).
inline void CallWithAWorkCode(CWEQMainWindow& window, const FirstCallTest::FirstCallHome& home, const QString& number,
                              const char* code)
{
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    auto* container = FirstCallTest::Find<CallPanelContainer>();
    ASSERT_NE(container, nullptr);
    bridge->PerformTelephonyAction(-1, -1, TA_MAKE_CALL, number, true);
    // The panel of the call itself (the line's reservation comes first).
    CallPanel* panel = nullptr;
    int call = -1;
    ASSERT_TRUE(FirstCallTest::Until([&] {
        call = bridge->GetActiveCallId();
        panel = call == -1 ? nullptr : container->getCallPanelBySessionId(call);
        return panel && panel->getCallerDetails().callId == call &&
               QeltoTest::FindWidgetWithText(*panel, "Active Call") != nullptr;
    })) << FirstCallTest::ClientLogs(home);
    ASSERT_NO_FATAL_FAILURE(EnterWorkCode(*panel, code));
    // Recorded with the call once the server took it.
    EXPECT_TRUE(FirstCallTest::Until([&] { return bridge->GetSessionDetails(call).workCodes.contains(Utils::NarrowToWide(code)); }))
        << FirstCallTest::ClientLogs(home);
    bridge->PerformTelephonyAction(call, -1, TA_END_CALL, QString(), false);
    ASSERT_TRUE(FirstCallTest::Until([&] { return bridge->GetActiveCallId() == -1; }));

    ASSERT_NO_FATAL_FAILURE(FirstCallTest::Click(window.findChild<QToolButton*>("m_pChkHideDock")));
    ASSERT_NO_FATAL_FAILURE(Use(TourControl(window, "BtnHistory")));
    HistoryDialog* history = nullptr;
    ASSERT_TRUE(FirstCallTest::Until([&] { return (history = FirstCallTest::Find<HistoryDialog>()) != nullptr; }));
    EXPECT_TRUE(FirstCallTest::Until([&] { return HistoryWorkCodes(*history, number).contains(code); }))
        << HistoryWorkCodes(*history, number).join('|').toStdString();
    ASSERT_NO_FATAL_FAILURE(FirstCallTest::Click(window.findChild<QToolButton*>("m_pChkHideDock")));
}

} // namespace TourSteps
