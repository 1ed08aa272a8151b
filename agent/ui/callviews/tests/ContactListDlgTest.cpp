// The contacts window's list: the directory search after a pause in
// typing, the too-short text, clearing the text, the width modes and the
// column widths, and header sorting.
#include "ContactsWindowTesting.h"

#include "agent/ui/callviews/SearchSpinner.h"
#include "agent/widgets/PlaceHolderLineEdit.h"
#include "testing/AppLogFolder.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

using ContactsTesting::Person;
using ContactListWindow = ContactsTesting::ContactsWindowTest;

// Looks at direct children only, so timers inside the window's child widgets do not count. With no
// timer, value(0) gives null, which is why tests assert on the result before they use it.
QTimer* LdapTimer(ContactListDlg& window)
{
    const auto timers = window.findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
    EXPECT_EQ(timers.size(), 1);
    return timers.value(0);
}

TEST_F(ContactListWindow, TwoCharactersSearchTheDirectoryOnceAfterThePause)
{
    m_local = {Person("Abby", "Stone", "100", "")};
    Refresh();
    CPlaceHolderLineEdit* search = m_window->searchBox();
    // The spy is needed for its wait(), which runs the event loop until the signal arrives.
    QSignalSpy searches(m_window.get(), &ContactListDlg::raiseSearchLDAPContact);
    QElapsedTimer clock;
    clock.start();
    QTest::keyClicks(search, "ab");
    EXPECT_EQ(searches.count(), 0) << "not while typing";
    // Abby matches "ab", so her row stays while the directory search is still pending.
    EXPECT_EQ(Table()->model()->rowCount(), 1) << "the local list is filtered at once";
    ASSERT_NE(LdapTimer(*m_window), nullptr);
    EXPECT_EQ(LdapTimer(*m_window)->interval(), 3000);
    // The sum is an upper limit; wait returns as soon as the signal comes.
    ASSERT_TRUE(searches.wait(3100 + 2000));
    // Five per cent off 3000 ms is 2850, so 2800 leaves a little room below that.
    EXPECT_GE(clock.elapsed(), 2800) << "a coarse timer may fire 5 % early";
    ASSERT_EQ(searches.count(), 1);
    EXPECT_EQ(searches.at(0).at(0), QVariant("ab"));
    // The flag is false for a search from typing and true when startFetchAllContacts asks.
    EXPECT_EQ(searches.at(0).at(1), QVariant(false));
    EXPECT_FALSE(LdapTimer(*m_window)->isActive()) << "no second search is due";
}

TEST_F(ContactListWindow, OneCharacterNeverSearchesTheDirectory)
{
    CPlaceHolderLineEdit* search = m_window->searchBox();
    // The log is shared by the whole program, so the search for the message starts where this test
    // begins.
    const size_t logStart = AppLogFolder::Text().size();
    QTest::keyClicks(search, "ab");
    // Leaves "a" in the box. The timer started at the second character must stop, or it would
    // search for a text that is now too short.
    QTest::keyClick(search, Qt::Key_Backspace);
    ASSERT_NE(LdapTimer(*m_window), nullptr);
    EXPECT_FALSE(LdapTimer(*m_window)->isActive()) << "the pending search is dropped";
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_TRUE(SentNamed("raiseSearchLDAPContact").empty());
    EXPECT_NE(AppLogFolder::Text().find("Search string is too short for LDAP", logStart), std::string::npos);
    // Return with two characters searches at once.
    QTest::keyClicks(search, "b");
    QTest::keyClick(search, Qt::Key_Return);
    ASSERT_EQ(SentNamed("raiseSearchLDAPContact").size(), 1u);
    EXPECT_EQ(SentNamed("raiseSearchLDAPContact")[0].args.at(0), QVariant("ab"));
    // Return has already searched; a timer left running would send the same search a second time.
    EXPECT_FALSE(LdapTimer(*m_window)->isActive());
}

TEST_F(ContactListWindow, ClearingTheTextRemovesTheDirectoryRowsAndTheOverlay)
{
    CPlaceHolderLineEdit* search = m_window->searchBox();
    QTest::keyClicks(search, "ab");
    // Stands for a full fetch in progress, which puts up the spinner and the stop button that
    // clearing must take away.
    m_window->startFetchAllContacts();
    EXPECT_EQ(SentNamed("raiseSearchLDAPContact").back().args.at(1), QVariant(true));
    EXPECT_EQ(m_window->findChildren<CSearchSpinner*>().size(), 1);
    auto* stop = m_window->findChild<QToolButton*>("m_pBtnStopFetch");
    EXPECT_TRUE(stop->isVisible());
    // Forgets the signals of typing and fetching, so the count below covers clearText alone.
    m_sent.clear();
    search->clearText();
    EXPECT_EQ(SentNamed("raiseRemoveRemoteContacts").size(), 1u);
    // No event loop runs in between, so the spinner has to be gone from the window's children by
    // the time clearText returns.
    EXPECT_TRUE(m_window->findChildren<CSearchSpinner*>().empty());
    EXPECT_FALSE(stop->isVisible());
    EXPECT_FALSE(m_window->findChild<QToolButton*>("m_pBtnShow")->isVisible());
    EXPECT_FALSE(LdapTimer(*m_window)->isActive());
}

TEST_F(ContactListWindow, WidthModesAtTheNarrowBound)
{
    m_local = {Person("Ann", "Lee", "100", "200")};
    Refresh();
    // 320 is the last narrow width and 321 the first wide one. Narrow also swaps the search box
    // for a search button.
    m_window->resize(320, 300);
    EXPECT_EQ(m_window->widthMode(), 1);
    EXPECT_TRUE(Table()->isColumnHidden(2)) << "narrow hides the mobile column";
    EXPECT_FALSE(Table()->isColumnHidden(1));
    EXPECT_FALSE(m_window->searchBox()->isVisible());
    EXPECT_TRUE(m_window->findChild<QToolButton*>("m_pBtnSearch")->isVisible());
    m_window->resize(321, 300);
    EXPECT_EQ(m_window->widthMode(), 2);
    EXPECT_FALSE(Table()->isColumnHidden(2)) << "wide shows it again";
    EXPECT_TRUE(m_window->searchBox()->isVisible());
    EXPECT_FALSE(m_window->findChild<QToolButton*>("m_pBtnSearch")->isVisible());

    // With the columns menu's Mobile Phone unchecked it stays hidden.
    auto* mobile = m_window->findChild<QAction*>("m_pActMobilePhoneColumn");
    mobile->trigger();
    EXPECT_TRUE(Table()->isColumnHidden(2));
    // Crosses the bound in both directions. Going wide must not bring back a column the user has
    // switched off.
    m_window->resize(300, 300);
    m_window->resize(400, 300);
    EXPECT_TRUE(Table()->isColumnHidden(2));
}

TEST_F(ContactListWindow, HidingBothNumberColumnsStretchesTheName)
{
    m_local = {Person("Ann", "Lee", "100", "200")};
    Refresh();
    QHeaderView* header = Table()->horizontalHeader();
    EXPECT_EQ(header->sectionResizeMode(0), QHeaderView::Interactive);
    // Some column has to take up the spare width: mobile while it is shown, work when mobile is
    // hidden, and the name once both are gone. The menu column keeps its 26 pixels.
    EXPECT_EQ(header->sectionResizeMode(2), QHeaderView::Stretch);
    EXPECT_EQ(header->sectionSize(3), 26);
    m_window->findChild<QAction*>("m_pActWorkPhoneColumn")->trigger();
    EXPECT_EQ(header->sectionResizeMode(0), QHeaderView::Interactive);
    m_window->findChild<QAction*>("m_pActMobilePhoneColumn")->trigger();
    EXPECT_TRUE(Table()->isColumnHidden(1));
    EXPECT_TRUE(Table()->isColumnHidden(2));
    EXPECT_EQ(header->sectionResizeMode(0), QHeaderView::Stretch);
    EXPECT_GT(header->sectionSize(0), 140);
    // One number column back: the name returns to the default width.
    m_window->findChild<QAction*>("m_pActWorkPhoneColumn")->trigger();
    EXPECT_EQ(header->sectionResizeMode(0), QHeaderView::Interactive);
    // The stretched width is not kept as the name's own width; it goes back to 140.
    EXPECT_EQ(header->sectionSize(0), 140);
    EXPECT_EQ(header->sectionResizeMode(1), QHeaderView::Stretch);
    EXPECT_EQ(header->sectionSize(3), 26);
}

TEST_F(ContactListWindow, HeaderClicksSortAndTheMenuColumnNever)
{
    m_local = {Person("Bea", "", "2", ""), Person("Al", "", "1", ""), Person("Cy", "", "3", "")};
    Refresh();
    QHeaderView* header = Table()->horizontalHeader();
    // Reads the rows in the order shown. Trimming is needed because a contact without a last name
    // displays as "Al " with a trailing space.
    auto names = [&] {
        QStringList list;
        for (int row = 0; row < Table()->model()->rowCount(); ++row)
            list << Cell(row, 0).data().toString().trimmed();
        return list;
    };
    EXPECT_EQ(names(), QStringList({"Al", "Bea", "Cy"}));
    m_window->handleSectionSingleClick(0);
    EXPECT_EQ(names(), QStringList({"Cy", "Bea", "Al"})) << "the sort column again flips the order";
    // The menu column cannot be sorted: the click hides the indicator and leaves the rows as they
    // were.
    m_window->handleSectionSingleClick(3);
    EXPECT_FALSE(header->isSortIndicatorShown());
    EXPECT_EQ(names(), QStringList({"Cy", "Bea", "Al"}));
    // Name is still the sort column after the click on column 3, so choosing it flips descending
    // back to ascending.
    m_window->findChild<QAction*>("m_pActSortByName")->trigger();
    EXPECT_EQ(names(), QStringList({"Al", "Bea", "Cy"})) << "the sort menu's current column flips it too";
    EXPECT_TRUE(header->isSortIndicatorShown());
}

TEST_F(ContactListWindow, FilterTypesAndTheResultLabel)
{
    m_local = {Person("Ann", "", "1", "2"), Person("Bob", "", "3", "4")};
    // One mark is on a mobile number and the other on a work number; a mark on either number is
    // enough for its filter.
    m_local[0]["favorite_m"] = true;
    m_local[1]["speedDial_w"] = true;
    Refresh();
    auto* filterButton = m_window->findChild<QToolButton*>("m_pBtnFilter");
    EXPECT_EQ(filterButton->accessibleName(), "Filter");
    m_window->findChild<QAction*>("m_pActFavorites")->trigger();
    ASSERT_EQ(Table()->model()->rowCount(), 1);
    EXPECT_EQ(Cell(0, 0).data().toString(), "Ann ");
    EXPECT_EQ(filterButton->toolTip(), "Filter: Favorites");
    EXPECT_EQ(filterButton->accessibleName(), "Filter menu button: Current Filter is Favorites");
    m_window->findChild<QAction*>("m_pActSpeedDial")->trigger();
    ASSERT_EQ(Table()->model()->rowCount(), 1);
    EXPECT_EQ(Cell(0, 0).data().toString(), "Bob ");
    // Finds the label by its text among the table's children. A label that is missing and one that
    // is hidden both give false.
    auto noResults = [&] {
        for (QLabel* label : Table()->findChildren<QLabel*>())
            if (label->text() == "No results found")
                return label->isVisible();
        return false;
    };
    EXPECT_FALSE(noResults());
    QTest::keyClicks(m_window->searchBox(), "zz");
    EXPECT_TRUE(noResults());
    m_window->findChild<QAction*>("m_pActAllContacts")->trigger();
    // Both the filter type and the text limit the rows, so both must be reset before the two
    // contacts are back.
    m_window->searchBox()->clearText();
    EXPECT_EQ(Table()->model()->rowCount(), 2);
    EXPECT_FALSE(noResults());
    EXPECT_EQ(filterButton->toolTip(), "All Contacts");
}

} // namespace
