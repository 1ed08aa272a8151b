// The full-window manager's message boxes over its real main window: the
// single-window suppression, the call and sign-out locks, the network box,
// the certificate texts, the box of a logs export that could not start and
// the progress display.
#include "agent/ui/managers/tests/BoxReceiver.h"
#include "agent/ui/managers/tests/UIManagerTesting.h"

#include "agent/ui/callviews/CallPanelContainer.h"
#include "agent/ui/managers/mainwindow/SystemTrayIcon.h"
#include "agent/widgets/MessageBoxKinds.h"
#include "agent/widgets/ProgressBar.h"
#include "testing/TempDir.h"

#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

// Message boxes are opened through the manager's slots over an initialised main window, then
// looked up among that window's children by their text and answered by clicking their buttons. The
// receiver records which answer slots were called and with what value. Error boxes block the
// calling slot in a modal loop, so whatever a test does with an open one has to be queued
// beforehand through WhileModal. The last test initialises the manager itself, because it must
// hand over its texts before that.
constexpr int32_t kShowUserInterface = 724;
using UIManagerTesting::UIManagerTest;

// Starts each test with the main window up and offers lookups for the open boxes and their
// buttons.
class UIManagerBoxesTest : public UIManagerTesting::UIManagerTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because Initialize builds the manager on what it
        // prepares.
        UIManagerTest::SetUp();
        Initialize();
    }
    QList<CCustomMessageBox*> Shown() const
    {
        QList<CCustomMessageBox*> shown;
        for (CCustomMessageBox* box : Window()->findChildren<CCustomMessageBox*>()) {
            // A closed box can remain a child of the window until its deferred deletion runs, so
            // being a child does not mean being open.
            if (box->isVisible())
                shown << box;
        }
        return shown;
    }
    CCustomMessageBox* ShownWithText(const QString& text) const
    {
        for (CCustomMessageBox* box : Shown()) {
            // The whole text must match. For an edit box, text() is the content of its field and
            // not the caption, so such a box can't be found by its caption here.
            if (box->text() == text)
                return box;
        }
        return nullptr;
    }
    static QPushButton* Button(QWidget* box, const QString& text)
    {
        for (QPushButton* button : box->findChildren<QPushButton*>()) {
            if (button->text() == text)
                return button;
        }
        return nullptr;
    }
    // Runs `inside` once the modal error box is up, then closes what is
    // still open, so that a modal loop never outlives the test.
    void WhileModal(const std::function<void()>& inside)
    {
        // The zero timer fires as soon as an event loop runs, which is the modal loop of the box
        // opened next. This must therefore be called before the slot that blocks. With the
        // receiver as context, a timer that never got to run is dropped when the fixture goes, so
        // the captured references are not used after the test.
        QTimer::singleShot(0, &receiver, [this, inside] {
            inside();
            for (CCustomMessageBox* box : Shown())
                box->reject();
        });
    }
    // A single-window question of type 4 without an answer wanted.
    CCustomMessageBox* OpenSingleWindowBox()
    {
        // The last argument makes this a single-window box. Null comes back if it did not open, so
        // callers check the result before going on.
        manager->onShowQuestionMessage("single", MessageType(4), nullptr, nullptr, false, nullptr, false, true);
        return ShownWithText("single");
    }
    BoxReceiver receiver;
};

TEST_F(UIManagerBoxesTest, ASingleWindowBoxHoldsBackOtherBoxes)
{
    // This box stays open for the whole test, and everything below is judged against its type 4.
    ASSERT_NE(OpenSingleWindowBox(), nullptr);
    struct Case {
        const char* caption;
        int type;
        bool useType;
        bool shown;
    };
    // Accept and reject questions: with bUseType only a box of the same type
    // holds them back.
    for (const Case& c : {Case{"other type, by type", 5, true, true}, Case{"same type, by type", 4, true, false},
                          Case{"other type, any", 5, false, false}}) {
        SCOPED_TRACE(c.caption);
        // Type 5 gets past the type 4 box when the type counts, while type 4 does not. With
        // useType false even type 5 is held back.
        manager->onShowQuestionMessage(c.caption, MessageType(c.type), nullptr, nullptr, nullptr, false, nullptr, false,
                                       false, -1, c.useType);
        EXPECT_EQ(ShownWithText(c.caption) != nullptr, c.shown);
    }
    // An error of any type is held back too, logged, and returns at once.
    const AdaptorTesting::LogSince log;
    // Nothing should open here. If the error did open after all, this would close it, and the test
    // would fail instead of hanging in the modal loop.
    WhileModal([] {});
    manager->onShowErrorMessage("held-back error", MessageType(3));
    EXPECT_EQ(ShownWithText("held-back error"), nullptr);
    EXPECT_NE(log.Text().find("Message suppressed: held-back error"), std::string::npos) << log.Text();
}

TEST_F(UIManagerBoxesTest, AHeldBackBoxWithAnAnswerWantedIsShownOnceTheSingleWindowBoxCloses)
{
    CCustomMessageBox* single = OpenSingleWindowBox();
    ASSERT_NE(single, nullptr);
    // The receiver and its slots make this question wanted, so it is kept for later. The next one
    // has no receiver and is dropped for good.
    manager->onShowQuestionMessage("continue?", MessageType(4), &receiver, "1onAccepted()", "1onRejected()", false,
                                   nullptr, false, false, -1, false);
    manager->onShowQuestionMessage("no answer wanted", MessageType(4), nullptr, nullptr, nullptr, false, nullptr, false,
                                   false, -1, false);
    EXPECT_EQ(ShownWithText("continue?"), nullptr);

    single->reject();
    QTest::qWait(0);
    // Deferred deletions are flushed by hand, so that the closed box is really gone and can't hold
    // back the waiting question.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The kept question need not appear within the close itself, so the test lets events run for
    // up to 5 s.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ShownWithText("continue?") != nullptr; }, 5000));
    EXPECT_EQ(ShownWithText("no answer wanted"), nullptr);
    QPushButton* yes = Button(ShownWithText("continue?"), "Yes");
    ASSERT_NE(yes, nullptr);
    yes->click();
    // The late box still has its slots: its Yes reaches the receiver just as if it had been shown
    // at once.
    EXPECT_EQ(receiver.accepted, 1);
}

TEST_F(UIManagerBoxesTest, ACallErrorDisablesTheCallPanelsUntilOk)
{
    auto* panels = Window()->findChild<CallPanelContainer*>();
    ASSERT_NE(panels, nullptr);
    bool disabledWhileOpen = false;
    bool boxShown = false;
    // The lambda runs while the slot below is still blocked, so it notes what it sees in locals
    // that are checked after the slot has returned.
    WhileModal([&] {
        disabledWhileOpen = !panels->isEnabled();
        CCustomMessageBox* box = ShownWithText("call failed");
        boxShown = box != nullptr;
        // If the box is missing, nothing is clicked, WhileModal closes what is open and the check
        // of boxShown fails.
        if (QPushButton* ok = box ? Button(box, "OK") : nullptr)
            ok->click();
    });
    manager->onShowErrorMessage("call failed", MessageType(3), &receiver, "1onFinished(int)");
    EXPECT_TRUE(boxShown);
    EXPECT_TRUE(disabledWhileOpen);
    EXPECT_TRUE(panels->isEnabled());
    // OK on an error box finishes with 0, whereas Yes on the edit box finishes with 1.
    EXPECT_EQ(receiver.finished, std::vector<int>{0});
}

TEST_F(UIManagerBoxesTest, ASignOutQuestionDisablesTheWindowUntilAnswered)
{
    manager->onShowQuestionMessage("sign out?", MessageType(2), &receiver, "1onAccepted()", "1onRejected()");
    CCustomMessageBox* box = ShownWithText("sign out?");
    ASSERT_NE(box, nullptr);
    // Type 2 locks the whole main window, while the type 3 error above locks just the call panels.
    EXPECT_FALSE(Window()->isEnabled());
    // The box is a child of the disabled window. Were it disabled too, nobody could answer it and
    // the window would stay locked.
    EXPECT_TRUE(box->isEnabled());
    QPushButton* no = Button(box, "No");
    ASSERT_NE(no, nullptr);
    no->click();
    EXPECT_TRUE(Window()->isEnabled());
    EXPECT_EQ(receiver.rejected, 1);
}

TEST_F(UIManagerBoxesTest, TheThreeAnswerBoxDeliversTheChoice)
{
    manager->onShowQuestionWithAlwaysOptionMessage("trust?", MessageType(1), &receiver, "1onChoice(int)");
    CCustomMessageBox* box = ShownWithText("trust?");
    ASSERT_NE(box, nullptr);
    QPushButton* always = Button(box, "Always");
    ASSERT_NE(always, nullptr);
    always->click();
    // One slot takes all the answers of this box as a number, and Always arrives as 2.
    EXPECT_EQ(receiver.choices, std::vector<int>{2});
}

TEST_F(UIManagerBoxesTest, TheEditBoxStartsWithItsTextAndReportsItsEnd)
{
    manager->showEditMessage("Workspace name", MessageType(4), "Mine", &receiver, "1onFinished(int)", false,
                             nullptr, true, false);
    // The box is taken by position, as the first one shown. value(0) gives null on an empty list,
    // and the cast passes that on to the check below.
    auto* box = qobject_cast<CCustomEditMessageBox*>(Shown().value(0));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Mine");
    QPushButton* yes = Button(box, "Yes");
    ASSERT_NE(yes, nullptr);
    yes->click();
    EXPECT_EQ(receiver.finished, std::vector<int>{1});
}

TEST_F(UIManagerBoxesTest, ASecondNetworkMessageReplacesTheBoxEvenFromInsideItsClose)
{
    manager->onShowNetworkMessageBox("first", "Heading 1");
    // A QPointer turns null when its box is deleted, which lets the test tell a replaced box from
    // one that is only hidden.
    QPointer<CCustomNetworkMessageBox> first = manager->networkMessageBox();
    ASSERT_NE(first, nullptr);
    manager->onShowNetworkMessageBox("second", "Heading 2");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(manager->networkMessageBox(), nullptr);
    // The new box must take the place of the old one, so exactly one may be left under the window
    // once the deletions have run.
    EXPECT_EQ(Window()->findChildren<CCustomNetworkMessageBox*>().size(), 1);
    EXPECT_EQ(manager->networkMessageBox()->text(), "second");

    // The box's close asks for the next network message, which replaces the
    // box whose close is still being delivered.
    QObject::connect(&receiver, SIGNAL(showNetworkMessage(QString, QString, int, const char*)), manager.get(),
                     SLOT(onShowNetworkMessage(QString, QString, int, const char*)));
    // This box names the receiver's reshow slot for its close, and the connection above carries
    // the receiver's next request straight back to the manager.
    emit receiver.showNetworkMessage("closing", "Heading 3", 1, "1reshow()");
    QPointer<CCustomNetworkMessageBox> closing = manager->networkMessageBox();
    ASSERT_NE(closing, nullptr);
    // The new request arrives while this call is still running. The closing box may be deleted
    // only afterwards, so both pointers are checked after the deletions were flushed.
    closing->done(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closing.isNull());
    ASSERT_NE(manager->networkMessageBox(), nullptr);
    EXPECT_EQ(manager->networkMessageBox()->text(), "again");
    EXPECT_TRUE(manager->networkMessageBox()->isVisible());
}

TEST_F(UIManagerBoxesTest, NetworkMessageFlagsChooseTheBoxAndTheToolTip)
{
    struct Case {
        int flags;
        bool box;
        QString toolTip;
    };
    // Flags 0 give only a balloon and leave the tool tip alone, while 3 opens the box and sets the
    // tool tip. The row with 0 has to come first, because the box and the tool tip of the other
    // row would still be there.
    for (const Case& c : {Case{0, false, "Qelto Agent"}, Case{3, true, "Heading\nmessage"}}) {
        SCOPED_TRACE(c.flags);
        manager->onShowNetworkMessage("message", "Heading", c.flags);
        EXPECT_EQ(manager->networkMessageBox() != nullptr, c.box);
        EXPECT_EQ(Window()->trayIcon()->toolTip(), c.toolTip);
        if (!c.box) {
            // The balloon's title is the program's name, so the heading moves into the text, on a
            // line above the message.
            EXPECT_EQ(Window()->lastTrayMessage(), (QStringList{"Qelto Agent", "Heading\nmessage"}));
        }
    }
}

TEST_F(UIManagerBoxesTest, ACertificateErrorGivesItsText)
{
    QString text;
    QString title;
    WhileModal([&] {
        // The text and title are copied while the box is open, because it is closed again by the
        // time the slot returns.
        if (CCustomMessageBox* box = Shown().value(0)) {
            text = box->text();
            title = box->windowTitle();
        }
    });
    manager->onShowCertificateErrorMessage(11);
    EXPECT_EQ(text, "Certificate Error: SSL connection error\nQelto Agent cannot be logged in");
    // The title is that of message type 1, the type also used when an agent's sign-in fails.
    EXPECT_EQ(title, CCustomMessageBox::TitleFor(1));
}

// Logs > Save As with no exporter beside the program tells the person so.
TEST_F(UIManagerBoxesTest, ALogsExportWhoseExporterDoesNotStartSaysSoInABox)
{
    TempDir folder;
    // The folder is new and empty, so there is no such program in it and the start has to fail.
    manager->setExporterProgram(QString::fromStdString(folder.Path()) + "/CrashReporter");
    // With no flush steps the export goes straight on to starting the exporter, the part under
    // test.
    manager->setLogFlushSteps({});
    auto* saveAs = Find<QAction>("MainWindow_ActLogsSaveAs");
    ASSERT_NE(saveAs, nullptr);
    QString title;
    // The box is modal and opens inside trigger(), so its reader is queued first. The title stays
    // empty if no box with this text appears, which fails the comparison.
    WhileModal([&] {
        if (CCustomMessageBox* box =
                ShownWithText("The logs could not be exported: the log exporter could not be started."))
            title = box->windowTitle();
    });
    saveAs->trigger();
    EXPECT_EQ(title.toStdString(), CCustomMessageBox::TitleFor(0).toStdString());
}

TEST_F(UIManagerBoxesTest, ProgressGoesToTheDialogOrWithSetting724OffToTheToolTip)
{
    auto* progress = Window()->findChild<CProgressBar*>();
    ASSERT_NE(progress, nullptr);
    // An operation that ends at once never opens it; one that lasts does,
    // once it has lasted kProgressOpenDelayMs.
    manager->onShowProgress("Creating conference...");
    EXPECT_FALSE(progress->isVisible());
    manager->resetProgress();
    // Waiting twice the delay gives a timer that was not stopped by the reset enough time to show
    // itself.
    QTest::qWait(2 * kProgressOpenDelayMs);
    EXPECT_FALSE(progress->isVisible()) << "opened after its operation ended";
    manager->onShowProgress("Signing in...", &receiver, "1onAccepted()");
    EXPECT_FALSE(progress->isVisible());
    // The dialog opens some time after the delay, so the wait allows ten times as long and ends as
    // soon as it is visible.
    EXPECT_TRUE(QTest::qWaitFor([&] { return progress->isVisible(); }, 10 * kProgressOpenDelayMs));
    // Closed by its own done(), it stays closed: the delay opens it once.
    progress->done(0);
    QTest::qWait(2 * kProgressOpenDelayMs);
    EXPECT_FALSE(progress->isVisible()) << "a closed progress dialog opened again";
    manager->resetProgress();
    EXPECT_FALSE(progress->isVisible());

    // With the setting off the text goes to the tray's tool tip and the dialog stays hidden.
    Set(kShowUserInterface, false);
    manager->onShowProgress("Signing out...");
    EXPECT_FALSE(progress->isVisible());
    EXPECT_EQ(Window()->trayIcon()->toolTip(), "Signing out...");
    // The settings outlive the test: the later ones start with the interface shown.
    Set(kShowUserInterface, true);
}

// The certificate texts stored before the initialisation are its tray
// balloons, expired first; one name or several set the heading.
TEST_F(UIManagerTest, ExpiredCertificateTextsAreTrayBalloonsOfTheInitialisation)
{
    struct Case {
        QString expired, soon, expiredText, soonText;
    };
    // The names are separated by line breaks. "ca-one" alone follows a singular heading on the
    // same line, while "ca-two" and "ca-three" go under a plural heading, one to a line. The
    // second row swaps the counts, so each list is tried with one name and with two.
    for (const Case& c : {Case{"ca-one", "ca-two\nca-three", "Certificate expired: ca-one",
                               "These certificates will expire soon:\nca-two\nca-three"},
                          Case{"ca-one\nca-two", "ca-three", "These certificates expired:\nca-one\nca-two",
                               "Certificate will expire soon: ca-three"}}) {
        SCOPED_TRACE(c.expiredText.toStdString());
        // The texts are handed over before Initialize, which is when they are shown; the log is
        // watched from after this call.
        Make().onShowExpiredCerts(c.expired, c.soon);
        const AdaptorTesting::LogSince log;
        Initialize();
        const std::string text = log.Text();
        const size_t expired = text.find(("ShowMessage: Qelto Agent, " + c.expiredText).toStdString());
        const size_t soon = text.find(("ShowMessage: Qelto Agent, " + c.soonText).toStdString());
        ASSERT_NE(expired, std::string::npos) << text;
        ASSERT_NE(soon, std::string::npos) << text;
        // Both balloons come from one initialisation, so their places in the log give the order in
        // which they were shown.
        EXPECT_LT(expired, soon);
        // The next round needs a manager that was not yet initialised. The old one goes first,
        // then the objects it left for deferred deletion, then the shared key stroke instance.
        manager.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        KeyStrokes::destroyInstance();
    }
}

} // namespace
