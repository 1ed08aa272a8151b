// A checked screenshot, under a real display server, of the call history
// window with one call of every kind.
#include "agent/ui/callviews/tests/HistoryTesting.h"
#include "agent/widgets/WidgetResources.h"
#include "testing/qt/ImageCheck.h"
#include "testing/qt/Screenshot.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// The check covers two things: how the window looks, and the order in which the proxy model hands
// out its rows.
TEST(CallViewsScreenshots, HistoryWindow)
{
    QeltoWidgets::InitResources();
    WEQConfigurationModule::SetSetting(812, int32_t(8));
    const QDateTime now = QDateTime::currentDateTime();
    // The times step back ten minutes per entry, so the list runs from newest to oldest, and the
    // kinds compared at the end keep this same order.
    HistoryWindowFixture fixture({{"I", "Anna Berg", "2001", now.addSecs(-600), 75},
                                  {"O", "Carl Dahl", "2002", now.addSecs(-1200), 3600 + 125},
                                  {"M", "Eva Fors", "2003", now.addSecs(-1800), 0},
                                  {"C", "Conference", "2004", now.addSecs(-2400), 610},
                                  {"S", "Gustav Holm", "2005@host", now.addSecs(-3000), 42}});
    HistoryDialog& window = *fixture.window;
    window.setStyleSheet(QeltoWidgets::StyleSheet());
    window.resize(720, 260);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QImage shot = QeltoTest::TakeScreenshot(window, "history-window");
    // The expected size repeats the one given to resize above, so the two have to change together.
    EXPECT_EQ(QeltoTest::CheckScreenshot(shot, QSize(720, 260)), "");
    EXPECT_EQ(QeltoTest::WidgetsWithoutImage(window, QeltoWidgets::StyleSheet()), "");
    // This one stops the test on failure, because the lookups below read rows 0 to 4 and would
    // return empty data for missing ones.
    ASSERT_EQ(window.proxyModel()->rowCount(), 5);
    EXPECT_EQ(window.proxyModel()->index(0, 2).data().toString(), "2001");
    QStringList kinds;
    for (int row = 0; row < 5; ++row)
        kinds << window.proxyModel()->index(row, 0).data().toString();
    EXPECT_EQ(kinds, (QStringList{"I", "O", "M", "C", "S"}));
}

} // namespace
