// A window hidden by the program comes back where it was, though the window
// manager moved it while it was hidden; a move of the program's own while
// it is hidden is kept.
#include "agent/widgets/HiddenPlace.h"

#include <QDialog>
#include <QEvent>
#include <QHideEvent>
#include <QMoveEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

namespace {

// What a window manager does when it lets go of a hidden window: it moves
// it to where its frame stood, a spontaneous move the program does not make.
void MovedByTheWindowManager(QWidget& window, const QPoint& to)
{
    const QPoint from = window.geometry().topLeft();
    window.setGeometry(QRect(to, window.size()));
    QMoveEvent moved(to, from);
    QSpontaneKeyEvent::setSpontaneous(&moved);
    QObject* keeper = window.findChild<QObject*>(QStringLiteral("PlaceKeeper"), Qt::FindDirectChildrenOnly);
    ASSERT_NE(keeper, nullptr);
    keeper->eventFilter(&window, &moved);
}

// What the window system does when it hides a window by itself: the window
// is hidden without the program's hide, and the keeper sees a spontaneous
// hide event.
void HiddenByTheWindowSystem(QWidget& window)
{
    QObject* keeper = window.findChild<QObject*>(QStringLiteral("PlaceKeeper"), Qt::FindDirectChildrenOnly);
    ASSERT_NE(keeper, nullptr);
    window.removeEventFilter(keeper);
    window.hide();
    window.installEventFilter(keeper);
    QHideEvent hidden;
    QSpontaneKeyEvent::setSpontaneous(&hidden);
    keeper->eventFilter(&window, &hidden);
}

// Once shown again, a window holds no place of an earlier hide: hidden and
// moved by the window system later, it is shown where the window system
// put it, not where the program last hid it.
TEST(HiddenPlace, AWindowShownAgainKeepsNoPlaceForTheWindowSystemsNextHide)
{
    QWidget window;
    QeltoWidgets::KeepPlaceWhenHidden(window);
    window.setGeometry(QRect(QPoint(120, 200), QSize(300, 150)));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.hide();
    window.show();
    ASSERT_EQ(window.geometry().topLeft(), QPoint(120, 200));
    window.move(400, 300);
    ASSERT_NO_FATAL_FAILURE(HiddenByTheWindowSystem(window));
    ASSERT_NO_FATAL_FAILURE(MovedByTheWindowManager(window, QPoint(400, 270)));
    window.show();
    EXPECT_EQ(window.geometry().topLeft(), QPoint(400, 270));
}

// A dialog the program never placed centres itself over its parent as it
// is shown; hidden by the program and shown again after its parent moved,
// it comes back where it was, not centred anew.
TEST(HiddenPlace, ADialogShownAgainDoesNotCentreItselfAnew)
{
    QWidget parent;
    parent.setGeometry(QRect(QPoint(100, 100), QSize(600, 400)));
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    QDialog dialog(&parent);
    dialog.resize(200, 100);
    QeltoWidgets::KeepPlaceWhenHidden(dialog);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QPoint place = dialog.geometry().topLeft();
    dialog.hide();
    parent.move(300, 250);
    dialog.show();
    EXPECT_EQ(dialog.geometry().topLeft(), place);
}

TEST(HiddenPlace, AWindowShownAgainComesBackWhereItWasUnlessTheProgramMovedIt)
{
    const QPoint place(120, 200);
    const QPoint titleBarHigher(120, 170);
    const struct {
        const char* what;
        std::function<void(QWidget&)> whileHidden;
        QRect shown;
    } cases[] = {
        {"moved by the window manager", [&](QWidget& w) { MovedByTheWindowManager(w, titleBarHigher); },
         QRect(place, QSize(300, 150))},
        {"moved by the window manager, then sized by the program",
         [&](QWidget& w) {
             MovedByTheWindowManager(w, titleBarHigher);
             w.resize(340, 180);
         },
         QRect(place, QSize(340, 180))},
        {"moved by the window manager, then centred by the program",
         [&](QWidget& w) {
             MovedByTheWindowManager(w, titleBarHigher);
             w.setGeometry(QRect(QPoint(400, 300), w.size()));
         },
         QRect(QPoint(400, 300), QSize(300, 150))},
        {"left alone", [](QWidget&) {}, QRect(place, QSize(300, 150))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        QeltoWidgets::KeepPlaceWhenHidden(window);
        QeltoWidgets::KeepPlaceWhenHidden(window);
        EXPECT_EQ(window.findChildren<QObject*>(QStringLiteral("PlaceKeeper")).size(), 1);
        window.setGeometry(QRect(place, QSize(300, 150)));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Twice: each hide starts anew from where the window then is.
        for (int round = 0; round < 2; ++round) {
            window.hide();
            c.whileHidden(window);
            window.show();
            EXPECT_EQ(window.geometry(), c.shown) << "round " << round;
            window.setGeometry(QRect(place, QSize(300, 150)));
        }
    }
}

} // namespace
