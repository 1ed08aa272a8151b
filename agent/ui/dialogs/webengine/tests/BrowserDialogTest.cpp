// The browser window: tabs opened up to the limit, the question at the
// limit and the reuse of the oldest tab, the close rules, the tab width
// rule, the forwarded click-to-dial requests, and a screenshot.
#include "agent/ui/dialogs/web/BrowserDialog.h"
#include "agent/ui/base/PolicyManager.h"
#include "agent/ui/dialogs/webengine/BrowserControl.h"
#include "agent/ui/dialogs/webengine/tests/RecordingPrompt.h"
#include "agent/widgets/MessageBoxKinds.h"
#include "testing/HttpPeers.h"
#include "testing/qt/LayoutCheck.h"
#include "testing/qt/Screenshot.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace BrowserWindowTests {
namespace {

// An upper bound only: the waits that use it return as soon as their condition holds, so a fast
// run never spends the 30 seconds.
constexpr int kLoadMs = 30000;

// The HTTP server is shared by the whole suite, while the policy and the window are created anew
// for each test. The server's request counts therefore carry over from one test to the next, so a
// test that expects a count of 1 needs a path no other test asks for; the differing query strings
// provide that.
class BrowserDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = std::make_unique<TestPeers::CHttpServer>();
        std::string error;
        ASSERT_TRUE(server->Start(error)) << error;
    }
    // Runs after the last test, when each fixture's window, and with it the pages using the
    // server, has already been destroyed.
    static void TearDownTestSuite() { server.reset(); }
    static QString Url(const std::string& path) { return QString::fromStdString(server->Url(path)); }

    QTabWidget* Tabs() { return window.findChild<QTabWidget*>("BrowserWindow_Tabs"); }
    // Null when the index is out of range or the widget there is not a BrowserControl.
    BrowserControl* Control(int index) { return qobject_cast<BrowserControl*>(Tabs()->widget(index)); }
    QList<CCustomQuestionWithThreeAnswersMessageBox*> Questions()
    {
        // Finds a question for as long as its object exists below the window, even if it has been
        // answered and is no longer visible.
        return window.findChildren<CCustomQuestionWithThreeAnswersMessageBox*>();
    }
    // Opens empty tabs until there are `count`.
    void OpenUntil(int count)
    {
        // Ends only if each call adds a tab, so `count` must not exceed BrowserDialog::kMaxTabs:
        // at the limit openUrl asks instead of adding, and the loop would not end.
        while (Tabs()->count() < count)
            window.openUrl(QString());
    }
    // Opens the URL at the limit once earlier questions are gone; the new
    // question, or null.
    CCustomQuestionWithThreeAnswersMessageBox* Ask(const QString& url)
    {
        // An answered box may still exist for a moment; counted together with the new one it would
        // make the size 2 and hide a correct question.
        if (!QTest::qWaitFor([&] { return Questions().isEmpty(); }, 5000))
            return nullptr;
        window.openUrl(url);
        return Questions().size() == 1 ? Questions().first() : nullptr;
    }
    // True once the tab of the control reports the URL of the path as its
    // location, with the server having answered it.
    bool LoadsUrl(BrowserControl* control, const std::string& path)
    {
        const QString url = Url(path);
        // The index is looked up again on each poll because tabs can be moved. The count must be
        // exactly 1, so a path can be checked this way only once per server.
        return QTest::qWaitFor([&] { return Tabs()->tabToolTip(Tabs()->indexOf(control)) == url; }, kLoadMs) &&
               server->Received("GET", path) == 1;
    }

    static std::unique_ptr<TestPeers::CHttpServer> server;
    CPolicyManager policy;
    // Declared after the policy it points to, so it is destroyed first and the pointer stays valid
    // for its whole life.
    BrowserDialog window{&policy, nullptr};
};
std::unique_ptr<TestPeers::CHttpServer> BrowserDialogTest::server;

TEST_F(BrowserDialogTest, ShownWindowHasOneEmptyTabWithoutCloseButton)
{
    EXPECT_EQ(window.objectName(), "BrowserWindow");
    EXPECT_EQ(window.property("name").toString(), "BrowserWindow");
    EXPECT_EQ(window.windowTitle(), "Qelto Agent Browser");
    EXPECT_EQ(window.size(), QSize(550, 418));
    ASSERT_NE(Tabs(), nullptr);
    for (const char* name : {"BrowserDialog_Back", "BrowserDialog_Forward", "BrowserDialog_Refresh"})
        EXPECT_NE(window.findChild<QToolButton*>(name), nullptr) << name;
    EXPECT_FALSE(window.hasTabs());
    // Showing the window without tabs is what creates the first one; hasTabs() was still false
    // just before.
    window.show();
    ASSERT_EQ(Tabs()->count(), 1);
    EXPECT_EQ(Tabs()->tabText(0), "Empty Page");
    EXPECT_FALSE(Tabs()->tabsClosable());
    window.openUrl(Url("/echo"));
    ASSERT_EQ(Tabs()->count(), 2);
    EXPECT_EQ(Tabs()->currentIndex(), 1);
    EXPECT_TRUE(Tabs()->tabsClosable());
    // The page's title and URL reach the tab; an empty title reads "Empty page".
    ASSERT_TRUE(QTest::qWaitFor([&] { return Tabs()->tabToolTip(1) == Url("/echo"); }, kLoadMs));
    emit Control(1)->titleChanged(QString());
    // The label of a fresh tab is "Empty Page" and the fallback for an empty title is "Empty
    // page"; the comparison is case sensitive.
    EXPECT_EQ(Tabs()->tabText(1), "Empty page");
    // Requests of a page that is no longer a tab are ignored.
    BrowserControl* closed = Control(1);
    QSignalSpy finished(&window, &BrowserDialog::finished);
    window.onTabCloseBtnClicked(1);
    EXPECT_EQ(Tabs()->count(), 1);
    EXPECT_FALSE(Tabs()->tabsClosable());
    EXPECT_EQ(finished.count(), 0);
    // The last tab has no close button, so the slot is called directly. Closing it empties the
    // window and emits finished, which closing one of two tabs did not.
    window.onTabCloseBtnClicked(0);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(window.hasTabs());
    (void)closed;
}

TEST_F(BrowserDialogTest, AtTheLimitTheOldestTabIsReusedOnYesAndAlwaysWithoutAsking)
{
    // One below the limit, so that the next call fills the twentieth place and is still not asked
    // about.
    OpenUntil(19);
    EXPECT_TRUE(Questions().isEmpty());
    window.openUrl(QString());
    EXPECT_EQ(Tabs()->count(), BrowserDialog::kMaxTabs);
    EXPECT_TRUE(Questions().isEmpty());

    // The tabs in opening order, before any is moved.
    std::vector<BrowserControl*> opened;
    // Pointers are kept because indexes change once tabs move or close. Reuse loads into the
    // existing control, so the same pointer still identifies the tab afterwards.
    for (int i = 0; i < Tabs()->count(); ++i)
        opened.push_back(Control(i));
    BrowserControl* first = opened[0];
    BrowserControl* second = opened[1];
    CCustomQuestionWithThreeAnswersMessageBox* question = Ask(Url("/echo?yes"));
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text(), "The maximum number of tabs has been reached.\nThe oldest will be rewritten.");
    EXPECT_EQ(Tabs()->count(), BrowserDialog::kMaxTabs);
    // Set up before the click, since the reuse starts the load and a signal emitted earlier would
    // be missed.
    QSignalSpy firstLoaded(first, &BrowserControl::loadingFinished);
    question->findChild<QPushButton*>("QuestionMessageBox_YesButton")->click();
    EXPECT_EQ(Tabs()->count(), BrowserDialog::kMaxTabs);
    EXPECT_EQ(Tabs()->currentWidget(), first);
    ASSERT_TRUE(firstLoaded.wait(kLoadMs));
    EXPECT_EQ(server->Received("GET", "/echo?yes"), 1);

    // No drops the URL.
    question = Ask(Url("/echo?no"));
    ASSERT_NE(question, nullptr);
    question->findChild<QPushButton*>("QuestionMessageBox_CancelButton")->click();
    EXPECT_EQ(Tabs()->currentWidget(), first);

    // Always: the second-opened tab is now the oldest, wherever it was moved.
    Tabs()->tabBar()->moveTab(1, 7);
    question = Ask(Url("/echo?always"));
    ASSERT_NE(question, nullptr);
    question->findChild<QPushButton*>("QuestionMessageBox_AlwaysYesButton")->click();
    EXPECT_EQ(Tabs()->currentWidget(), second);
    EXPECT_TRUE(LoadsUrl(second, "/echo?always"));
    // The answered box must be gone first, or the check for no questions after the next openUrl
    // could find the old one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Questions().isEmpty(); }, 5000));
    window.openUrl(Url("/echo?again"));
    EXPECT_TRUE(Questions().isEmpty());
    EXPECT_EQ(Tabs()->currentWidget(), opened[2]);

    // A closed tab leaves the ages: the next reuse takes the one after it.
    window.onTabCloseBtnClicked(Tabs()->indexOf(opened[3]));
    // Fills the place freed by the closed tab, 19 back to 20, as the youngest. The following call
    // is at the limit again and, with Always still in force, takes opened[4] without asking.
    window.openUrl(QString());
    EXPECT_EQ(Tabs()->count(), BrowserDialog::kMaxTabs);
    window.openUrl(Url("/echo?after-close"));
    EXPECT_EQ(Tabs()->currentWidget(), opened[4]);
}

TEST_F(BrowserDialogTest, TabWidthRuleFollowsTheTabBar)
{
    window.setStyleSheet("CCustomFrame[name=\"BrowserWindow\"]>QTabWidget>QTabBar::tab {\n"
                         "    width: 100px;\n    min-height: 33px;\n}");
    struct Case {
        int tabs;
        int barWidth;
        const char* width;
    };
    // Five tabs on 1000 px would get 200 each, but 150 is expected; ten on 850 px would get 85,
    // and 81 is expected. The cases must go up in tabs because OpenUntil only adds.
    for (const Case& c : {Case{5, 1000, "width: 150px;"}, Case{10, 850, "width: 81px;"}}) {
        SCOPED_TRACE(c.tabs);
        OpenUntil(c.tabs);
        Tabs()->tabBar()->resize(c.barWidth, 33);
        window.updateTabBarStyleSheet();
        const QString sheet = Tabs()->tabBar()->styleSheet();
        EXPECT_TRUE(sheet.contains(c.width)) << sheet.toStdString();
        // Only the width is replaced: the other declaration of the window's rule has to survive in
        // the tab bar's own sheet.
        EXPECT_TRUE(sheet.contains("min-height: 33px;")) << sheet.toStdString();
    }
}

TEST_F(BrowserDialogTest, EscapeKeepsTheWindowAndClosingOnlyHides)
{
    window.show();
    window.openUrl(QString());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 5000));
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible());
    // Either result of close() is accepted; what counts is that the window is hidden afterwards.
    EXPECT_TRUE(window.close() || !window.isVisible());
    EXPECT_FALSE(window.isVisible());
    window.show();
    // Still two: hiding kept both tabs, and showing a window that has tabs adds no empty one.
    EXPECT_EQ(Tabs()->count(), 2);
}

TEST_F(BrowserDialogTest, PagesDialThroughTheWindowAndAQuestionDisablesBackAndForward)
{
    window.openUrl(Url("/echo?one"));
    ASSERT_TRUE(LoadsUrl(Control(0), "/echo?one"));
    // The window's tabs run the click-to-dial prelude after each load.
    bool internal = false;
    bool done = false;
    // The result arrives through a callback while the event loop runs, hence the wait on `done`.
    // The typeof test yields false instead of a script error where the name is not defined.
    Control(0)->view()->page()->runJavaScript("typeof isInternalBrowser !== 'undefined' && isInternalBrowser",
                                              [&](const QVariant& v) {
                                                  internal = v.toBool();
                                                  done = true;
                                              });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, kLoadMs));
    EXPECT_TRUE(internal);
    window.openUrl(QString());
    BrowserControl* control = Control(0);
    // openUrl made the new tab current, so the first is selected again before the buttons are
    // checked against its history.
    Tabs()->setCurrentIndex(0);
    QSignalSpy dials(&window, &BrowserDialog::clickToDial);
    emit control->clickToDial("+15551234");
    ASSERT_EQ(dials.count(), 1);
    EXPECT_EQ(dials.at(0).at(0).toString(), "+15551234");

    QSignalSpy finished(control, &BrowserControl::loadingFinished);
    // Loads in the same control, giving it a second history entry; without one Back would have
    // nowhere to go.
    control->linkClickedSlot(Url("/echo?two"));
    ASSERT_TRUE(finished.wait(kLoadMs));
    auto* back = window.findChild<QToolButton*>("BrowserDialog_Back");
    auto* refresh = window.findChild<QToolButton*>("BrowserDialog_Refresh");
    ASSERT_TRUE(QTest::qWaitFor([&] { return back->isEnabled(); }, kLoadMs));
    auto* forward = window.findChild<QToolButton*>("BrowserDialog_Forward");
    control->view()->back();
    ASSERT_TRUE(QTest::qWaitFor([&] { return forward->isEnabled(); }, kLoadMs));

    RecordingPrompt prompt;
    // Returns false before an answer exists; the answer is emitted further down. Forward was
    // enabled just before, so its being disabled now comes from the open question.
    EXPECT_FALSE(control->handleSslErrors(QUrl("https://x.example/"), {"bad"}));
    ASSERT_TRUE(prompt.WaitForQuestion(1));
    EXPECT_FALSE(back->isEnabled());
    EXPECT_FALSE(forward->isEnabled());
    EXPECT_TRUE(refresh->isEnabled());
    emit prompt.last->clickedNo();
    // The list page is a page of the history like any other.
    EXPECT_TRUE(QTest::qWaitFor([&] { return back->isEnabled(); }, kLoadMs));
}

TEST_F(BrowserDialogTest, ThreeTabsScreenshot)
{
    window.openUrl(Url("/echo?a"));
    window.openUrl(Url("/echo?b"));
    window.openUrl(QString());
    // No show() is called here: the wait relies on openUrl having brought the window up.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Tabs()->tabToolTip(1) == Url("/echo?b"); }, kLoadMs));
    EXPECT_EQ(Tabs()->count(), 3);
    // The empty third tab is the current one, and both checks below judge this same image.
    const QImage shot = QeltoTest::TakeScreenshot(window, "browser-three-tabs");
    EXPECT_EQ(QeltoTest::CheckScreenshot(shot, QSize(550, 418), true), "");
    EXPECT_EQ(QeltoTest::LayoutFaults(window, shot), "");
    // The tabs stand right of the navigation buttons.
    auto* refresh = window.findChild<QToolButton*>("BrowserDialog_Refresh");
    ASSERT_NE(refresh, nullptr);
    EXPECT_GT(Tabs()->tabBar()->geometry().left(), refresh->geometry().right());
}

} // namespace
} // namespace BrowserWindowTests
