// The windows the full-window manager opens besides its main window, on a
// display with a window manager (so that frames and title bars are real):
// the sign-in window opened centred, grown at the foot of the screen and
// shown again after a station sign-out where it was, the message box kinds,
// the progress window and the About window, each checked for cut or faint
// texts, a frame off the screen and buttons without an image, under each
// screen size.
#include "agent/ui/managers/tests/ManagerBoxes.h"
#include "agent/ui/managers/tests/UIManagerTesting.h"

#include "agent/ui/dialogs/LoginDialog.h"

#include "testing/qt/LayoutCheck.h"
#include "testing/qt/Screenshot.h"
#include "testing/qt/WindowManager.h"

#include <QFontMetrics>
#include <QScreen>
#include <QTimer>

namespace {

using UIManagerTesting::UIManagerTest;

QWidget* TopLevel(const QString& name)
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == name && window->isVisible())
            return window;
    return nullptr;
}

// Whether the window manager has framed the window (its title bar is
// then part of the frame the check measures) and the window stands where
// the display shows it.
bool Framed(QWidget& window)
{
    return QTest::qWaitFor([&window] { return QeltoTest::FramedAsDisplayed(window); }, 5000);
}

// Framed, as the display shows it, and centred on the screen, title bar
// included: where the sign-in rests once it opened centred.
bool FramedAndCentred(QWidget& window)
{
    return QTest::qWaitFor(
        [&window] { return QeltoTest::FramedAsDisplayed(window) && QeltoTest::OffCentre(window).empty(); }, 5000);
}

// Whether the display shows the whole window painted: after a window
// grows, its new part stays black until the window manager's frame has
// grown with it and the window has painted there.
bool PaintedOnTheDisplay(QWidget& window)
{
    const QImage shown = window.screen()->grabWindow(window.winId()).toImage();
    if (shown.height() < window.height())
        return false;
    const int bottom = shown.height() - 2;
    for (int x = 0; x < shown.width(); x += 8)
        if (shown.pixelColor(x, bottom) == QColor(Qt::black))
            return false;
    return true;
}

// Where the title bar would cut the box's title: openbox's default theme
// draws it in bold beside the window icon and three buttons (about 120 px
// together), whatever the box's hints ask.
std::string TitleRoom(QWidget& box)
{
    QFont bold = QApplication::font();
    bold.setBold(true);
    const int needed = QFontMetrics(bold).horizontalAdvance(box.windowTitle()) + 120;
    const int width = QeltoTest::FrameOnScreen(box).width();
    if (width >= needed)
        return std::string();
    return QString("title \"%1\" needs %2 px, the frame has %3")
        .arg(box.windowTitle())
        .arg(needed)
        .arg(width)
        .toStdString();
}

class ManagerDialogsTest : public UIManagerTest {
protected:
    void Check(QWidget& window, const QString& name)
    {
        SCOPED_TRACE(name.toStdString());
        window.show();
        if (!window.windowFlags().testFlag(Qt::FramelessWindowHint))
            EXPECT_TRUE(Framed(window)) << "no frame from the window manager";
        // A window placed before its frame was known is moved inside the
        // screen once the window manager has framed it.
        EXPECT_TRUE(QTest::qWaitFor([&window] { return QeltoTest::OutsideScreen(window).empty(); }, 5000));
        const QImage shot = QeltoTest::TakeScreenshot(window, name);
        EXPECT_EQ(QeltoTest::CheckScreenshot(shot, QSize(100, 50), true), QString());
        EXPECT_EQ(QeltoTest::LayoutFaults(window, shot), "");
    }

    QeltoTest::WindowManager windowManager;
};

TEST_F(ManagerDialogsTest, TheSignInWindowOpenedCentredStaysOnTheScreen)
{
    ASSERT_TRUE(windowManager.Start());
    UIManager& made = Initialize();
    made.onOpenLoginDialog(true);
    QWidget* dialog = TopLevel("LoginDialog");
    ASSERT_NE(dialog, nullptr);
    Check(*dialog, "manager-login-dialog");
    EXPECT_TRUE(FramedAndCentred(*dialog)) << QeltoTest::OffCentre(*dialog);
}

TEST_F(ManagerDialogsTest, TheSignInWindowGrowingAtTheFootOfTheScreenMovesUpIntoIt)
{
    ASSERT_TRUE(windowManager.Start());
    UIManager& made = Initialize();
    made.onOpenLoginDialog(true);
    auto* dialog = qobject_cast<LoginDialog*>(TopLevel("LoginDialog"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog, 5000));
    ASSERT_TRUE(Framed(*dialog));
    // Smaller than it wants and resting on the foot of the screen, as the
    // agent may leave it; the server section then makes it grow downwards.
    const QRect available = dialog->screen()->availableGeometry();
    dialog->resize(dialog->width(), 300);
    ASSERT_TRUE(QTest::qWaitFor([dialog] { return dialog->height() == 300; }, 5000));
    dialog->move(dialog->x(), dialog->y() + available.bottom() - QeltoTest::FrameOnScreen(*dialog).bottom());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return QeltoTest::FrameOnScreen(*dialog).bottom() == available.bottom(); }, 5000));
    dialog->setServerSignInType(2);
    EXPECT_TRUE(QTest::qWaitFor([dialog] { return dialog->height() > 300; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([dialog] { return QeltoTest::OutsideScreen(*dialog).empty(); }, 5000))
        << QeltoTest::OutsideScreen(*dialog);
    EXPECT_TRUE(QTest::qWaitFor([dialog] { return PaintedOnTheDisplay(*dialog); }, 5000));
    Check(*dialog, "manager-login-dialog-grown");
}

// Made smaller by the agent, hidden as the station signs in, sized again
// meanwhile (a server notice after settings were saved), shown again as
// the station signs out: the sign-in comes back where it was, each time.
TEST_F(ManagerDialogsTest, TheSignInWindowComesBackWhereItWasAfterAStationSignOut)
{
    ASSERT_TRUE(windowManager.Start());
    UIManager& made = Initialize();
    made.onOpenLoginDialog(true);
    auto* dialog = qobject_cast<LoginDialog*>(TopLevel("LoginDialog"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog, 5000));
    // Where a person sees it: the window manager's frame around it, centred.
    ASSERT_TRUE(FramedAndCentred(*dialog)) << QeltoTest::OffCentre(*dialog);
    const QPoint place = dialog->geometry().topLeft();
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        // Made smaller by the agent, which its next sizing undoes.
        const int wanted = dialog->height();
        QeltoTest::RunTool("xdotool", {"windowsize", QString::number(dialog->winId()), QString::number(dialog->width()),
                                       QString::number(wanted - 100)});
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->height() == wanted - 100; }, 5000));
        dialog->hide();
        // The window manager lets go of it (and moves it by its frame).
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !QeltoTest::StackingOrder().contains(static_cast<unsigned long>(dialog->winId())); }, 5000));
        QCoreApplication::processEvents();
        dialog->setServerNotice(round % 2 ? QStringLiteral("The server changed.") : QString());
        // Sized to its content, which may ask for another height than
        // before (the notice).
        ASSERT_GT(dialog->height(), wanted - 100) << "not sized again";
        made.onStationLogoutCompleted(true);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog, 5000));
        ASSERT_TRUE(Framed(*dialog));
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->geometry().topLeft() == place; }, 2000))
            << "at " << dialog->geometry().x() << "," << dialog->geometry().y() << ", was at " << place.x() << ","
            << place.y();
    }
}

TEST_F(ManagerDialogsTest, AnErrorBoxAndTheQuitQuestionShowTheirTitlesAndTexts)
{
    ASSERT_TRUE(windowManager.Start());
    UIManager& made = Initialize();
    // An error box runs modally: it is checked from inside its own loop.
    bool checked = false;
    QTimer::singleShot(0, [&] {
        CCustomMessageBox* error = ManagerBoxes::OpenBox(Window());
        if (!error)
            return;
        Check(*error, "error-box");
        EXPECT_EQ(TitleRoom(*error), "");
        checked = true;
        error->reject();
    });
    made.onShowErrorMessage("Error loading data. Please contact your system administrator.", MessageType(4), nullptr,
                            nullptr, Window());
    EXPECT_TRUE(checked) << "no error box was open";
    made.onOpenConfirmQuitDialog();
    CCustomMessageBox* question = ManagerBoxes::OpenBox(Window());
    ASSERT_NE(question, nullptr);
    Check(*question, "quit-question");
    EXPECT_EQ(TitleRoom(*question), "");
    question->reject();
}

TEST_F(ManagerDialogsTest, TheOtherBoxKindsAndTheProgressWindow)
{
    ASSERT_TRUE(windowManager.Start());
    UIManager& made = Initialize();
    made.onShowNetworkMessageBox("The network connection was lost. Qelto Agent tries to reconnect.", "Network Error");
    ASSERT_NE(made.networkMessageBox(), nullptr);
    Check(*made.networkMessageBox(), "network-box");
    made.networkMessageBox()->reject();

    made.onShowQuestionWithAlwaysOptionMessage("The SSL certificate is not trusted. Do you want to proceed anyway?",
                                               MessageType(1), nullptr, nullptr);
    CCustomMessageBox* always = ManagerBoxes::OpenBox(Window());
    ASSERT_NE(always, nullptr);
    Check(*always, "three-answers-box");
    EXPECT_EQ(TitleRoom(*always), "");
    always->reject();

    made.showEditMessage("Please, enter new workspace name", MessageType(0), "Extended", nullptr, nullptr, false,
                         Window(), false, false);
    CCustomMessageBox* edit = ManagerBoxes::OpenBox(Window());
    ASSERT_NE(edit, nullptr);
    Check(*edit, "edit-box");
    edit->reject();

    made.onShowProgress("Signing in to Device Services configuration server...");
    QWidget* progress = Window()->findChild<QWidget*>("ProgressDialog");
    ASSERT_NE(progress, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return progress->isVisible(); }, 10 * kProgressOpenDelayMs));
    Check(*progress, "progress-window");
    made.resetProgress();
}

TEST_F(ManagerDialogsTest, TheAboutWindow)
{
    ASSERT_TRUE(windowManager.Start());
    UIManager& made = Initialize();
    made.onDisplayAboutDialog();
    QWidget* about = TopLevel("AboutDialog");
    ASSERT_NE(about, nullptr);
    Check(*about, "manager-about-dialog");
}

} // namespace
