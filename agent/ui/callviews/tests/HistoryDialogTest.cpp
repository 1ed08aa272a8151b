// The call history window: periods and setting 812, clearing, sorting,
// columns, the call and context menus, deleting and copying.
#include "agent/ui/callviews/tests/HistoryTesting.h"
#include "agent/widgets/FocusButtons.h"
#include "agent/widgets/PlaceHolderLineEdit.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Operates the history window through its actions, menus, keys and close slots, and checks the
// rows shown, the stored setting and the signals sent out. A fixture fills the window with entries
// of kind, name, number and start time, and a settable clock fixes the current day, so the periods
// do not depend on when the tests run. Clearing and deleting take two steps: the window raises a
// question that names a close slot, and the test calls that slot with 0 or 1 in place of the user.
// What is confirmed leaves as a signal with row numbers; the window itself takes no entry out of
// the list in these tests.
constexpr int kHistoryPeriodId = 812;
// A Wednesday.
const QDate kHistoryToday(2026, 3, 11);

// Counts back from the fixed day: StartDaysAgo(1, 9) is 10 March 2026 at 09:00. The default of
// noon keeps entries away from midnight, where a day filter could go either way.
QDateTime StartDaysAgo(int days, int hour = 12)
{
    return QDateTime(kHistoryToday.addDays(-days), QTime(hour, 0));
}

int StoredPeriod()
{
    // Starts with a value that no test stores, so a read that delivers nothing shows up as a
    // mismatch.
    int32_t value = -100;
    WEQConfigurationModule::GetSetting(kHistoryPeriodId, value);
    return value;
}

// Sets the default locale of the whole process for the length of a scope, so one test's first
// weekday does not leak into the next.
class DefaultLocaleScope {
public:
    explicit DefaultLocaleScope(const char* name) { QLocale::setDefault(QLocale(name)); }
    ~DefaultLocaleScope() { QLocale::setDefault(m_previous); }

private:
    // A default constructed QLocale is the current default, and members are initialised before the
    // constructor body runs, so this holds the old locale and not the new one.
    QLocale m_previous;
};

// The message boxes the window asks for: caption and close slot.
struct HistoryMessages {
    // The lambdas write to this object through its own address, so it has to stay in place while
    // the window can raise messages. Both signals are overloaded, hence the full signatures in
    // qOverload.
    explicit HistoryMessages(HistoryDialog& window)
    {
        QObject::connect(&window, qOverload<const QString&, MessageType, const QObject*, const char*, bool, QWidget*,
                                            bool, bool>(&HistoryDialog::raiseShowQuestonMessage),
                         &window, [this](const QString& caption, MessageType type, const QObject*, const char* slot,
                                         bool, QWidget*, bool, bool) {
                             EXPECT_EQ(int(type), 5);
                             questions << caption;
                             // The text made by SLOT() has a leading digit before the name, so the
                             // tests look for the slot with contains and do not compare the whole
                             // string.
                             closeSlots << QString(slot);
                         });
        QObject::connect(&window, qOverload<const QString&, MessageType, const QObject*, const char*, QWidget*, bool,
                                            bool>(&HistoryDialog::raiseShowErrorMessage),
                         &window, [this](const QString& caption, MessageType, const QObject*, const char*, QWidget*,
                                         bool, bool) { errors << caption; });
    }
    QStringList questions;
    QStringList closeSlots;
    QStringList errors;
};

class HistoryDialogTest : public ::testing::Test {
protected:
    // The setting outlives a test, so each one starts from 8, which sets no limit. It has to be
    // stored before the window is built, as the window takes up its saved period then.
    void SetUp() override { WEQConfigurationModule::SetSetting(kHistoryPeriodId, int32_t(8)); }
};

// Turns the two output parameters into a pair that can be compared. Both dates start out null,
// which is also the result for a code without limits.
std::pair<QDate, QDate> PeriodRange(HistoryDialog& window, int code)
{
    QDate first;
    QDate last;
    window.periodDateRange(code, first, last);
    return {first, last};
}

TEST_F(HistoryDialogTest, WeekStartsOnTheLocalesFirstDay)
{
    HistoryWindowFixture fixture;
    HistoryDialog& window = *fixture.window;
    const QDate sunday(2026, 3, 15);
    const QDate saturday(2026, 3, 14);
    struct Case {
        const char* locale;
        QDate today;
        QDate first;
    };
    // From Saturday the 14th a US week reaches back to Sunday the 8th and a German one to Monday
    // the 9th. On Sunday the 15th the US week has just begun, while the German one is on its last
    // day.
    const Case cases[] = {
        {"en_US", sunday, sunday},
        {"en_US", saturday, QDate(2026, 3, 8)},
        {"de_DE", sunday, QDate(2026, 3, 9)},
        {"de_DE", saturday, QDate(2026, 3, 9)},
    };
    for (const Case& c : cases) {
        DefaultLocaleScope locale(c.locale);
        window.setClock([&c] { return c.today; });
        // Code 6 is the current week. Its range ends today and not at the end of the week.
        EXPECT_EQ(PeriodRange(window, 6), std::make_pair(c.first, c.today)) << c.locale << " " << c.today.toString().toStdString();
    }
}

TEST_F(HistoryDialogTest, DayAndMonthPeriodsAtTheirEdges)
{
    HistoryWindowFixture fixture;
    HistoryDialog& window = *fixture.window;
    window.setClock([] { return QDate(2026, 4, 1); });
    // On the first of a month, this month (7) and today (4) are the same single day.
    EXPECT_EQ(PeriodRange(window, 7), std::make_pair(QDate(2026, 4, 1), QDate(2026, 4, 1)));
    EXPECT_EQ(PeriodRange(window, 4), std::make_pair(QDate(2026, 4, 1), QDate(2026, 4, 1)));
    window.setClock([] { return QDate(2026, 1, 1); });
    // Yesterday (5) has to step over the turn of the year, from 1 January 2026 to 31 December
    // 2025.
    EXPECT_EQ(PeriodRange(window, 5), std::make_pair(QDate(2025, 12, 31), QDate(2025, 12, 31)));
    window.setClock([] { return QDate(2026, 1, 20); });
    EXPECT_EQ(PeriodRange(window, 7), std::make_pair(QDate(2026, 1, 1), QDate(2026, 1, 20)));
    // 8 stands for all entries and the other two are no period codes; each of them yields null
    // dates, meaning no limit.
    for (int code : {8, -1, 3}) {
        const auto [first, last] = PeriodRange(window, code);
        EXPECT_TRUE(first.isNull() && last.isNull()) << code;
    }
}

TEST_F(HistoryDialogTest, PeriodsFilterTheListAndAreSaved)
{
    // Today is Wednesday the 11th, so "monday" falls on the 9th, the first day of a German week,
    // and "lastMonth" on 19 February, outside both week and month.
    HistoryWindowFixture fixture({{"I", "today", "1", StartDaysAgo(0)},
                                  {"O", "yesterday", "2", StartDaysAgo(1)},
                                  {"M", "monday", "3", StartDaysAgo(2)},
                                  {"C", "lastMonth", "4", StartDaysAgo(20)}},
                                 kHistoryToday);
    DefaultLocaleScope locale("de_DE");
    HistoryDialog& window = *fixture.window;
    const std::tuple<QAction*, QStringList, const char*> cases[] = {
        {window.form().m_pActToday, {"today"}, "_Today"},
        {window.form().m_pActYesterday, {"yesterday"}, "_Yesterday"},
        {window.form().m_pActWeek, {"today", "yesterday", "monday"}, "_ThisWeek"},
        {window.form().m_pActMonth, {"today", "yesterday", "monday"}, "_ThisMonth"},
        {window.form().m_pActAll, {"today", "yesterday", "monday", "lastMonth"}, "_AllTime"},
    };
    for (const auto& [action, names, suffix] : cases) {
        // A trigger does three things at once: it filters the rows, renames the button by its
        // suffix, and stores the code that the action carries as its data.
        action->trigger();
        EXPECT_EQ(fixture.shownNames(), names) << suffix;
        EXPECT_EQ(window.form().m_pBtnPeriod->objectName(), QString("HistoryDialog_BtnPeriod") + suffix);
        EXPECT_EQ(StoredPeriod(), action->data().toInt());
    }
    // The loop ended with the action for all entries, whose tooltip does without the "Filter: "
    // that the limited periods have.
    EXPECT_EQ(window.form().m_pBtnPeriod->toolTip(), "All");
    window.form().m_pActToday->trigger();
    EXPECT_EQ(window.form().m_pBtnPeriod->toolTip(), "Filter: Today");
    EXPECT_EQ(window.form().m_pBtnPeriod->accessibleName(), "Filter menu button: Current Filter is Today");
    EXPECT_TRUE(window.resultLabel()->isHidden());
    window.form().m_pActYesterday->trigger();
    // The search works on top of the period and ignores surrounding blanks and case: nothing
    // matches "nobody", so the result label appears, while " YESTER " finds "yesterday".
    window.form().m_pSearchTextBox->setText("  nobody ");
    EXPECT_FALSE(window.resultLabel()->isHidden());
    window.form().m_pSearchTextBox->setText(" YESTER ");
    EXPECT_EQ(fixture.shownNames(), QStringList{"yesterday"});
    EXPECT_TRUE(window.resultLabel()->isHidden());
}

TEST_F(HistoryDialogTest, ASavedPeriodOutsideTheCodesSetsNoLimit)
{
    // The period codes run from 4 to 8. A stored 3 is kept as it is but filters nothing, so even
    // an entry 400 days old is listed, and the button has its plain name without a suffix.
    WEQConfigurationModule::SetSetting(kHistoryPeriodId, int32_t(3));
    HistoryWindowFixture fixture({{"I", "today", "1", StartDaysAgo(0)}, {"O", "old", "2", StartDaysAgo(400)}}, kHistoryToday);
    EXPECT_EQ(fixture.window->period(), 3);
    EXPECT_EQ(fixture.shownNames(), (QStringList{"today", "old"}));
    EXPECT_EQ(fixture.window->form().m_pBtnPeriod->objectName(), "HistoryDialog_BtnPeriod");
    EXPECT_EQ(fixture.window->form().m_pBtnPeriod->accessibleName(), "Period Button");
}

TEST_F(HistoryDialogTest, ClearLastDayRemovesOnlyYesterdaysMatchingRows)
{
    WEQConfigurationModule::SetSetting(kHistoryPeriodId, int32_t(6));
    // The rows are picked so that each condition matters: row 2 has the right day but another
    // name, and rows 0 and 4 have the right name but another day.
    HistoryWindowFixture fixture({{"I", "Alice", "1", StartDaysAgo(0)},
                                  {"O", "Alice", "2", StartDaysAgo(1, 9)},
                                  {"O", "Bob", "3", StartDaysAgo(1, 10)},
                                  {"I", "alice", "4", StartDaysAgo(1, 23)},
                                  {"M", "Alice", "5", StartDaysAgo(2)}},
                                 kHistoryToday);
    HistoryDialog& window = *fixture.window;
    window.setClock([] { return kHistoryToday; });
    window.form().m_pActWeek->trigger();
    window.form().m_pSearchTextBox->setText("ALICE");
    QList<int> removed;
    int removals = 0;
    // Notes the rows asked for and removes nothing, so the list stays complete for the checks that
    // follow.
    QObject::connect(&window, &HistoryDialog::raiseRemoveContactListItem, &window, [&](QList<int>& rows, ContactListMode mode) {
        removed = rows;
        ++removals;
        EXPECT_EQ(mode, ContactListHistory);
    });
    HistoryMessages messages(window);
    window.form().m_pActClrLstDay->trigger();
    ASSERT_EQ(messages.questions, QStringList{"Are you sure you want to clear last day history?"});
    EXPECT_TRUE(messages.closeSlots.at(0).contains("onClearConfirmClosed(int)"));
    // While the question is open, the window remembers what is to be cleared: 5, the code for
    // yesterday. An answer of either kind sets it back to -1.
    EXPECT_EQ(window.clearPeriod(), 5);

    // The answer 0 means no: nothing is requested, and the pending period is forgotten.
    window.onClearConfirmClosed(0);
    EXPECT_EQ(removals, 0);
    EXPECT_EQ(window.clearPeriod(), -1);

    window.form().m_pActClrLstDay->trigger();
    // The setting is changed behind the window's back between question and answer, so that finding
    // 6 in it later proves that the window wrote its own period again.
    WEQConfigurationModule::SetSetting(kHistoryPeriodId, int32_t(99));
    window.onClearConfirmClosed(1);
    ASSERT_EQ(removals, 1);
    std::sort(removed.begin(), removed.end());
    // These are positions in the full list, not in the table, where the search and the sorting
    // would put the two entries at rows 1 and 2.
    EXPECT_EQ(removed, (QList<int>{1, 3}));
    EXPECT_EQ(window.clearPeriod(), -1);
    // The stored 99 has been replaced by the week's code. Four rows are shown below because every
    // entry but Bob's matches the search and lies within the week.
    EXPECT_EQ(StoredPeriod(), 6);
    // The week is shown again, still searched.
    EXPECT_EQ(fixture.shownNames().size(), 4);
}

TEST_F(HistoryDialogTest, HeaderClicksSortAndTheTypeColumnNever)
{
    HistoryWindowFixture fixture({{"I", "bert", "1", StartDaysAgo(0, 9)},
                                  {"O", "Anna", "2", StartDaysAgo(0, 10)},
                                  {"M", "carl", "3", StartDaysAgo(0, 8)}},
                                 kHistoryToday);
    HistoryDialog& window = *fixture.window;
    // The header needs its real geometry, since the clicks below are aimed at section positions.
    window.show();
    QHeaderView* header = fixture.table()->horizontalHeader();
    const auto click = [&](int column) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    };
    EXPECT_EQ(fixture.shownNames(), (QStringList{"Anna", "bert", "carl"})); // newest first
    click(0);
    EXPECT_FALSE(header->isSortIndicatorShown());
    // A click on the type column leaves the sorting by start time, column 3, as it was and shows
    // no indicator.
    EXPECT_EQ(window.sortColumn(), 3);
    EXPECT_EQ(fixture.shownNames(), (QStringList{"Anna", "bert", "carl"}));
    click(1);
    // By name the order happens to equal newest first, so the indicator is what tells that the
    // click took effect.
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(fixture.shownNames(), (QStringList{"Anna", "bert", "carl"}));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    click(1);
    EXPECT_EQ(fixture.shownNames(), (QStringList{"carl", "bert", "Anna"}));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    // Moving to another column starts ascending again, although the name column was descending.
    // The start times 8, 9 and 10 o'clock give carl, bert, Anna.
    click(3);
    EXPECT_EQ(fixture.shownNames(), (QStringList{"carl", "bert", "Anna"})); // oldest first
}

TEST_F(HistoryDialogTest, ShowingAHiddenColumnHalvesTheWidest)
{
    HistoryWindowFixture fixture;
    HistoryDialog& window = *fixture.window;
    QHeaderView* header = fixture.table()->horizontalHeader();
    QAction* number = window.form().m_pActNumberCol;
    EXPECT_EQ(number->data().toInt(), 2);
    EXPECT_EQ(header->sectionResizeMode(6), QHeaderView::Fixed);
    EXPECT_EQ(header->sectionSize(6), 26);
    // One column takes up the spare width. When column 5 is hidden, column 4, the next visible one
    // to the left, takes over that part.
    EXPECT_EQ(header->sectionResizeMode(5), QHeaderView::Stretch);
    window.form().m_pActWorkCodesCol->trigger();
    EXPECT_TRUE(header->isSectionHidden(5));
    EXPECT_EQ(header->sectionResizeMode(4), QHeaderView::Stretch);
    // A stretching column would change its size along with the others, so it is fixed in place
    // before widths are measured.
    header->setSectionResizeMode(4, QHeaderView::Interactive);
    // Column 3 becomes the widest at 300. When the number column returns, it gets half of that,
    // and both end up at 150.
    header->resizeSection(3, 300);
    number->trigger();
    ASSERT_TRUE(header->isSectionHidden(2));
    number->trigger();
    EXPECT_FALSE(header->isSectionHidden(2));
    EXPECT_EQ(header->sectionSize(2), 150);
    EXPECT_EQ(header->sectionSize(3), 150);
}

TEST_F(HistoryDialogTest, CallMenuStatesAndOneOpening)
{
    HistoryWindowFixture fixture({{"O", "Anna", "200@host", StartDaysAgo(0)}}, kHistoryToday);
    HistoryDialog& window = *fixture.window;
    window.show();
    int openings = 0;
    QObject::connect(window.callMenu(), &QMenu::aboutToShow, [&] { ++openings; });
    // Plays the receiver that the window asks for the state of the menu. It answers from within
    // the signal, so the menu is ready when showCallMenu returns.
    QObject::connect(&window, &HistoryDialog::dialNumberMenuShow, &window,
                     [&] { window.prepareCallMenu(true, true, true, 7, true); });
    const HistoryDialogForm& form = window.form();

    // Without a number there is nothing to dial, observe or copy, so the menu still opens but with
    // these entries disabled.
    window.showCallMenu(QPoint(20, 20), QString());
    EXPECT_EQ(openings, 1);
    EXPECT_TRUE(window.callMenu()->isVisible());
    EXPECT_FALSE(form.m_pActCall->isEnabled());
    EXPECT_FALSE(form.m_pActServiceObserving->isEnabled());
    EXPECT_FALSE(form.m_pActNumberCopy->isEnabled());
    EXPECT_FALSE(form.m_pActTransfer->isEnabled());
    window.callMenu()->hide();

    // Dialling starts out disabled in a new window, so it has to be released before Call can
    // become enabled.
    window.disableNewCallDialing(false);
    window.showCallMenu(QPoint(20, 20), "200@host");
    EXPECT_EQ(openings, 2);
    EXPECT_TRUE(form.m_pActCall->isEnabled());
    EXPECT_TRUE(form.m_pActServiceObserving->isEnabled());
    EXPECT_TRUE(form.m_pActNumberCopy->isEnabled());
    EXPECT_TRUE(form.m_pActTransfer->isEnabled());
    EXPECT_TRUE(form.m_pActConference->isEnabled());
    // Asked again while it shows, it stays the one menu.
    emit window.dialNumberMenuShow();
    // The request raised while the menu is open runs prepareCallMenu once more, yet aboutToShow
    // must not fire a second time.
    EXPECT_EQ(openings, 2);
    window.callMenu()->hide();

    QSignalSpy calls(&window, &HistoryDialog::raisePerformTelephonyAction);
    QSignalSpy observe(&window, &HistoryDialog::raiseCreateSOSession);
    QSignalSpy withActive(&window, &HistoryDialog::raisePerformTelephonyActionWithActiveCall);
    // The menu is already hidden; the actions use the number left from the last showCallMenu.
    form.m_pActCall->trigger();
    form.m_pActServiceObserving->trigger();
    form.m_pActTransfer->trigger();
    ASSERT_EQ(calls.count(), 1);
    EXPECT_EQ(calls.at(0).at(2).value<TelephonyAction>(), TA_MAKE_CALL);
    EXPECT_EQ(calls.at(0).at(3).toString(), "200@host");
    EXPECT_TRUE(calls.at(0).at(4).toBool());
    ASSERT_EQ(observe.count(), 1);
    // Observing gets the part before the "@", "200", while the call above keeps the full
    // "200@host".
    EXPECT_EQ(observe.at(0).at(0).toString(), "200");
    ASSERT_EQ(withActive.count(), 1);
    EXPECT_EQ(withActive.at(0).at(1).value<TelephonyAction>(), TA_BLIND_TRANSFER);
    EXPECT_FALSE(withActive.at(0).at(3).toBool());

    // With dialling disabled again, a valid number is not enough: both Call and Transfer are off.
    window.disableNewCallDialing(true);
    window.showCallMenu(QPoint(20, 20), "200@host");
    EXPECT_FALSE(form.m_pActCall->isEnabled());
    EXPECT_FALSE(form.m_pActTransfer->isEnabled());
    window.callMenu()->hide();
}

TEST_F(HistoryDialogTest, TransferAndConferenceFollowTheConsultSettingsWithoutDialingRules)
{
    HistoryWindowFixture fixture({{"O", "Anna", "200", StartDaysAgo(0)}}, kHistoryToday);
    HistoryDialog& window = *fixture.window;
    window.disableNewCallDialing(false);
    window.showCallMenu(QPoint(20, 20), "200");
    // Nothing is connected to dialNumberMenuShow here, so the test gives the answer itself.
    window.prepareCallMenu(true, false, false, 3, true);
    window.callMenu()->hide();
    QSignalSpy requests(&window, &HistoryDialog::raisePerformTelephonyActionWithActiveCall);
    const std::tuple<int32_t, QAction*, TelephonyAction> cases[] = {
        {0, window.form().m_pActTransfer, TA_BLIND_TRANSFER},
        {1, window.form().m_pActTransfer, TA_CONSULT_TRANSFER},
        {0, window.form().m_pActConference, TA_BLIND_CONFERENCE},
        {1, window.form().m_pActConference, TA_CONSULT_CONFERENCE},
    };
    for (const auto& [consult, action, expected] : cases) {
        // Setting 738 governs transfers and 739 conferences; 0 asks for the blind form and 1 for
        // the consulting one.
        const int32_t setting = action == window.form().m_pActTransfer ? 738 : 739;
        // The setting changes after the menu was prepared, so it has to be read when the action is
        // triggered.
        WEQConfigurationModule::SetSetting(setting, consult);
        requests.clear();
        action->trigger();
        ASSERT_EQ(requests.count(), 1) << setting << " " << consult;
        EXPECT_EQ(requests.at(0).at(1).value<TelephonyAction>(), expected) << setting << " " << consult;
        EXPECT_EQ(requests.at(0).at(2).toString(), "200");
        EXPECT_FALSE(requests.at(0).at(3).toBool());
        // Set back to 0 because the setting outlives this test.
        WEQConfigurationModule::SetSetting(setting, int32_t(0));
    }
}

TEST_F(HistoryDialogTest, ClickAndKeysOnANumber)
{
    HistoryWindowFixture fixture({{"O", "Anna", "200", StartDaysAgo(0)}}, kHistoryToday);
    HistoryDialog& window = *fixture.window;
    window.show();
    QTableView* table = fixture.table();
    QSignalSpy calls(&window, &HistoryDialog::raisePerformTelephonyAction);
    // Column 2 holds the number. A single click on it dials, but not while dialling is disabled.
    const QModelIndex number = window.proxyModel()->index(0, 2);
    const QPoint centre = table->visualRect(number).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(calls.count(), 0); // dialling disabled
    window.disableNewCallDialing(false);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, centre);
    ASSERT_EQ(calls.count(), 1);
    EXPECT_EQ(calls.at(0).at(3).toString(), "200");
    table->setCurrentIndex(number);
    // With the number as the current cell, Return dials like a click, whereas Space asks for the
    // call menu.
    QTest::keyClick(table, Qt::Key_Return);
    EXPECT_EQ(calls.count(), 2);
    QSignalSpy menuAsked(&window, &HistoryDialog::dialNumberMenuShow);
    QTest::keyClick(table, Qt::Key_Space);
    EXPECT_EQ(menuAsked.count(), 1);
    // On the name in column 1 neither the click nor Return dials, so the count stays at 2.
    table->setCurrentIndex(window.proxyModel()->index(0, 1));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(window.proxyModel()->index(0, 1)).center());
    QTest::keyClick(table, Qt::Key_Return);
    EXPECT_EQ(calls.count(), 2);
}

TEST_F(HistoryDialogTest, ContextMenuHonoursItsLocks)
{
    HistoryWindowFixture fixture({{"O", "Anna", "200", StartDaysAgo(0)}}, kHistoryToday);
    HistoryDialog& window = *fixture.window;
    window.show();
    const HistoryDialogForm& form = window.form();
    // With no row selected the context menu still opens, but Delete is disabled.
    window.showContextMenu(QPoint());
    EXPECT_TRUE(window.contextMenu()->isVisible());
    EXPECT_FALSE(form.m_pActDelete->isEnabled());
    window.contextMenu()->hide();
    // Column 6 is the menu column; Return there opens the context menu for that row, with Delete
    // and Copy enabled.
    fixture.table()->setCurrentIndex(window.proxyModel()->index(0, 6));
    QTest::keyClick(fixture.table(), Qt::Key_Return);
    EXPECT_TRUE(window.contextMenu()->isVisible());
    EXPECT_TRUE(form.m_pActDelete->isEnabled());
    EXPECT_TRUE(form.m_pActCopy->isEnabled());
    window.contextMenu()->hide();
    const QList<QAction*> entries = window.contextMenu()->actions();
    ASSERT_EQ(entries.size(), 7);
    EXPECT_EQ(entries.at(0), form.m_pActDelete);
    EXPECT_EQ(entries.at(1), form.m_pActCopy);
    EXPECT_TRUE(entries.at(2)->isSeparator());
    // The clear entries are the same QAction objects as in the clear menu, so enabling or
    // disabling one shows in both places.
    EXPECT_EQ(entries.mid(3), window.clearMenu()->actions());
    EXPECT_TRUE(form.m_pActClrLstDay->isEnabled());
    // This lock covers removal, so Delete and the clear entries go while Copy stays. It takes
    // effect on a window that is already open.
    fixture.locks.onPRVDisabledContolAdded({"HistoryDialog_BtnEmpty"});
    window.showContextMenu(QPoint());
    EXPECT_FALSE(form.m_pActDelete->isEnabled());
    EXPECT_TRUE(form.m_pActCopy->isEnabled());
    EXPECT_FALSE(form.m_pActClrLstDay->isEnabled());
    window.contextMenu()->hide();
    // Locking the menu by its own name keeps it from opening at all.
    fixture.locks.onPRVDisabledContolAdded({"HistoryDialog_ContextMenu"});
    window.showContextMenu(QPoint());
    EXPECT_FALSE(window.contextMenu()->isVisible());
}

TEST_F(HistoryDialogTest, DeleteAsksThenRemovesTheSelectedRows)
{
    HistoryWindowFixture fixture({{"O", "Anna", "200", StartDaysAgo(0, 9)},
                                  {"I", "Bert", "201", StartDaysAgo(0, 10)},
                                  {"I", "Carl", "202", StartDaysAgo(0, 11)}},
                                 kHistoryToday);
    HistoryDialog& window = *fixture.window;
    HistoryMessages messages(window);
    QList<int> removed;
    QObject::connect(&window, &HistoryDialog::raiseRemoveContactListItem, &window,
                     [&](QList<int>& rows, ContactListMode) { removed = rows; });
    // With nothing selected the user gets an error and no question.
    window.deleteContact();
    EXPECT_EQ(messages.errors, QStringList{"Please select a record(s) to delete"});
    QItemSelectionModel* selection = fixture.table()->selectionModel();
    // The table shows the newest first, so table row 0 is Carl, entry 2 of the list, and table row
    // 2 is Anna, entry 0.
    selection->select(window.proxyModel()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection->select(window.proxyModel()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    window.deleteContact();
    ASSERT_EQ(messages.questions, QStringList{"Are you sure you want to delete this record(s)?"});
    EXPECT_TRUE(messages.closeSlots.at(0).contains("onDeleteConfirmClosed(int)"));
    // The answer 0 must leave the entries alone and the selection in place, since the next call
    // confirms the same rows.
    window.onDeleteConfirmClosed(0);
    EXPECT_TRUE(removed.isEmpty());
    window.onDeleteConfirmClosed(1);
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, (QList<int>{0, 2})); // Carl (newest) and Anna
    EXPECT_FALSE(selection->hasSelection());
    // Now the list is empty and nothing is selected; the message about the empty list takes
    // precedence.
    window.form().m_pSearchTextBox->setText("nobody");
    window.deleteContact();
    EXPECT_EQ(messages.errors, (QStringList{"Please select a record(s) to delete", "No record(s) to delete"}));
}

TEST_F(HistoryDialogTest, CopyFollowsTheColumnsAndTheCallMenu)
{
    HistoryWindowFixture fixture({{"O", "Anna", "200", StartDaysAgo(0, 9)}, {"I", "Bert", "201", StartDaysAgo(0, 10)}},
                                 kHistoryToday);
    HistoryDialog& window = *fixture.window;
    QTableView* table = fixture.table();
    QClipboard* clipboard = QGuiApplication::clipboard();
    table->selectAll();
    // Puts a known text on the clipboard first, so a key press that copies nothing can be told
    // from one that copies the same text again.
    const auto copied = [&](Qt::KeyboardModifiers modifiers) {
        clipboard->setText("untouched");
        QTest::keyClick(table, Qt::Key_C, modifiers);
        return clipboard->text();
    };
    // Each selected row gives one line in the order shown, with name and number parted by a tab.
    // The start time is not included.
    EXPECT_EQ(copied(Qt::ControlModifier), "Bert\t201\nAnna\t200\n");
    EXPECT_EQ(copied(Qt::ControlModifier | Qt::ShiftModifier), "untouched");
    // Once the call menu has been prepared, the next copy takes the numbers alone. This holds for
    // one copy; the one after it has both columns again.
    window.prepareCallMenu(true, false, false, -1, true);
    window.callMenu()->hide();
    EXPECT_EQ(copied(Qt::ControlModifier), "201\n200\n");
    EXPECT_EQ(copied(Qt::ControlModifier), "Bert\t201\nAnna\t200\n");
    // Hiding the number column takes it out of the copied text as well, together with its tab.
    window.form().m_pActNumberCol->trigger();
    EXPECT_EQ(copied(Qt::ControlModifier), "Bert\nAnna\n");
}

} // namespace
