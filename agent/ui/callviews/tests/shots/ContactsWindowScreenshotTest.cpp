// Checked screenshots, under a real display server, of the contacts window:
// wide with local contacts (marks and presence) and directory rows of a
// search below them, and narrow with the mobile column hidden.
#include "agent/ui/callviews/tests/ContactsWindowTesting.h"

#include "agent/widgets/PlaceHolderLineEdit.h"
#include "agent/widgets/WidgetResources.h"
#include "testing/qt/ImageCheck.h"
#include "testing/qt/Screenshot.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

using ContactsTesting::Person;

// Fills the contacts window of the shared fixture with three local people and photographs it at
// two widths. Fill only sets the data and the style sheet; the table's rows are checked or drawn
// after Refresh. The wide test adds directory people and a search text before it refreshes, while
// the narrow one shows the local people alone.
constexpr const char* kPresenceIcons = ":/Icons/Resources/skins/default/icons/presence/";

class ContactsWindowShots : public ContactsTesting::ContactsWindowTest {
protected:
    void Fill()
    {
        m_local = {Person("Ann", "Lee", "2001", "07700 900001"), Person("Bob", "Ray", "2002", ""),
                   Person("Cara", "Abbot", "2003", "07700 900003")};
        // The marks and icons differ from row to row, so one image shows a favourite, a speed dial
        // and three presence states.
        m_local[0]["favorite_w"] = true;
        m_local[0]["presence"] = QString(kPresenceIcons) + "online.svg";
        m_local[1]["speedDial_w"] = true;
        m_local[1]["presence"] = QString(kPresenceIcons) + "away.svg";
        m_local[2]["presence"] = QString(kPresenceIcons) + "unknown.svg";
        m_window->setStyleSheet(QeltoWidgets::StyleSheet());
    }
};

TEST_F(ContactsWindowShots, WideWithDirectoryRows)
{
    Fill();
    m_remote = {Person("Abby", "Stone", "5001", "", true), Person("Gabe", "Abrams", "5002", "07700 900500", true)};
    m_window->resize(520, 320);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->searchBox()->setText("ab");
    Refresh();
    // The search "ab" drops Ann Lee and Bob Ray, whose names don't contain it. It keeps Cara
    // Abbot, and Abby Stone and Gabe Abrams follow from the directory.
    ASSERT_EQ(Table()->model()->rowCount(), 3) << "Cara Abbot and the two directory rows";
    EXPECT_EQ(m_window->widthMode(), 2);
    const QImage shot = QeltoTest::TakeScreenshot(*m_window, "contacts-window");
    EXPECT_EQ(QeltoTest::CheckScreenshot(shot, QSize(520, 320)), "");
    EXPECT_EQ(QeltoTest::WidgetsWithoutImage(*m_window, QeltoWidgets::StyleSheet()), "");
    EXPECT_NE(QeltoTest::FindWidgetWithText(*m_window, "Add contact"), nullptr);
    EXPECT_FALSE(Table()->isColumnHidden(2));
    EXPECT_EQ(Table()->model()->headerData(2, Qt::Horizontal).toString(), "Mobile Phone");
}

TEST_F(ContactsWindowShots, Narrow)
{
    Fill();
    Refresh();
    m_window->resize(300, 320);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    // At a width of 300 the mode is 1 and column 2, the mobile number, is hidden; at 520 the other
    // test expects mode 2 with that column shown.
    EXPECT_EQ(m_window->widthMode(), 1);
    EXPECT_TRUE(Table()->isColumnHidden(2));
    const QImage shot = QeltoTest::TakeScreenshot(*m_window, "contacts-window-narrow");
    EXPECT_EQ(QeltoTest::CheckScreenshot(shot, QSize(300, 320)), "");
    EXPECT_EQ(QeltoTest::WidgetsWithoutImage(*m_window, QeltoWidgets::StyleSheet()), "");
    EXPECT_NE(QeltoTest::FindWidgetWithText(*m_window, "Add contact"), nullptr);
}

} // namespace
